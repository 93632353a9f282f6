// Lumivol's entry point.

#include "lumivol/app/startup/LumivolStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ArmTestCloseHook();
    return runLumivol(QCoreApplication::arguments(), DefaultLumivolServices());
}
