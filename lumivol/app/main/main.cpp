// Lumivol's entry point.

#include "lumivol/app/startup/LumivolStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return runLumivol(QCoreApplication::arguments(), DefaultLumivolServices());
}
