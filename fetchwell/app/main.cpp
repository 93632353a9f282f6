// Fetchwell starts and ends here; its dialog comes with the query/retrieve work.

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
