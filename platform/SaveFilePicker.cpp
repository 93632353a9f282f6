/*
 * Keeps the process-wide save-file picker in an atomic pointer, with a built-in fallback that logs
 * the title and returns an unchosen result.
 */
#include "platform/SaveFilePicker.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

class NoSaveFilePicker : public SaveFilePickerService {
public:
    SaveFileChoice pickSaveFile(const QString& title, const QString&, const QString&) override
    {
        std::fprintf(stderr, "no window to ask \"%s\": cancelled\n", title.toLocal8Bit().constData());
        return {};
    }
};

NoSaveFilePicker fallback;
std::atomic<SaveFilePickerService*> current{nullptr};

}  // namespace

SaveFilePickerService& saveFilePicker()
{
    SaveFilePickerService* service = current.load();
    // Null selects the fallback, so setting null restores it. A service must outlive the
    // references handed out here.
    return service ? *service : fallback;
}

void setSaveFilePickerService(SaveFilePickerService* service)
{
    current.store(service);
}

}  // namespace platform
