// Fetchwell's entry point.

#include "common/DcmtkLogging.h"
#include "fetchwell/app/FetchwellStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ConfigureDcmtkLogging();
    return fetchwell::runFetchwell(fetchwell::DefaultFetchwellServices());
}
