// Lumivol's entry point.

#include "common/dicom/DcmtkLogging.h"
#include "lumivol/app/startup/LumivolStartup.h"

#include <QApplication>

using common::ConfigureDcmtkLogging;

int main(int argc, char** argv)
{
    // Has to exist before the start-up, whose dialogs are widgets, and before arguments(), which
    // reads from it.
    QApplication application(argc, argv);
    ConfigureDcmtkLogging();
    return lumivol::runLumivol(QCoreApplication::arguments(), lumivol::DefaultLumivolServices());
}
