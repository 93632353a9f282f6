#pragma once
// Lumivol's application object: the start-up step, the image library it writes out
// and loads, and the process-wide state the dialogs and workers read (the slice store,
// the display depth, the start-up flags and the folder of an automatic start).
//
// There is one, reached through lumivolApp(). It has no window of its own: the
// start-up function (lumivol/app/startup) gives it a way to run the main dialog.

#include "common/app/NorvaneApp.h"
#include "lumivol/app/BinaryResources.h"
#include "lumivol/imaging/SharedModule.h"
#include "lumivol/slices/SliceStore.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lumivol {

class CLumivolApp : public common::CNorvaneApp, public CSliceStore {
public:
    CLumivolApp();
    ~CLumivolApp() override;

    // The start-up step: the user's locale, the application base (an incompatible
    // language module is reported with string 206 and dropped), the image library,
    // "AppPath", the command line (`arguments` with the program name first) and the
    // processor test; then `runMainDialog`, which returns when the main dialog closes.
    // Returns the exit code: 0, or -1 when the image library could not be written out
    // or loaded (the main dialog is then never run). Messages go through
    // platform::messageBoxes().
    int InitInstance(const QStringList& arguments, const std::function<void()>& runMainDialog);
    // Frees the image library's modules and deletes their files; also after a failed
    // start-up, so that no half-installed library is left behind.
    void ExitInstance();

    // Writes out and loads "iplpx.dll" (tag "IPL2"), then "ipl.dll" (tag "IPL1"), and
    // binds the library's functions (lumivol/imaging/ImageLibrary.h). false, after
    // the failed step's message box, when one of them fails.
    bool LoadImageLibrary();
    // Writes out and loads one file; its full path, or empty after the step's message.
    QString ExtractLibraryResource(const QString& tag);

    // Where ExtractLibraryResource finds the carried files (the executable's own by
    // default); tests put in files of their own.
    using ResourceFinder = std::function<bool(int number, const char* type, BinaryResource& resource)>;
    void SetResourceFinder(ResourceFinder finder);

    SharedModule IplModule;    // the loaded "ipl.dll"
    SharedModule IplpxModule;  // the loaded "iplpx.dll"
    QString IplPath;
    QString IplpxPath;

    int DisplayBytesPerPixel = 0;  // set at the main dialog's first paint
    bool UseLibraryResize = true;  // false on processors with 3DNow!: the zoom uses its own filter
    bool AutoStart = false;
    bool HostMode = false;
    QString StartFolder;

private:
    void ReadStartRequest(const QStringList& arguments);

    ResourceFinder m_findResource;
};

// The one application object.
CLumivolApp& lumivolApp();

// The full path of the running executable.
QString ExecutablePath();

}  // namespace lumivol
