// Fetchwell's entry point.

#include "common/dicom/DcmtkLogging.h"
#include "fetchwell/app/FetchwellStartup.h"

#include <QApplication>

using common::ConfigureDcmtkLogging;

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget, and it outlives the dialog run below.
    QApplication application(argc, argv);
    ConfigureDcmtkLogging();
    return fetchwell::runFetchwell(fetchwell::DefaultFetchwellServices());
}
