// Fetchwell's entry point.

#include "fetchwell/app/FetchwellStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return fetchwell::runFetchwell(fetchwell::DefaultFetchwellServices());
}
