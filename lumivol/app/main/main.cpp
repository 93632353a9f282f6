// Lumivol's entry point.

#include "common/DcmtkLogging.h"
#include "lumivol/app/startup/LumivolStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ConfigureDcmtkLogging();
    return lumivol::runLumivol(QCoreApplication::arguments(), lumivol::DefaultLumivolServices());
}
