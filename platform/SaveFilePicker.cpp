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
    return service ? *service : fallback;
}

void setSaveFilePickerService(SaveFilePickerService* service)
{
    current.store(service);
}

RecordingSaveFilePicker::RecordingSaveFilePicker() : m_previous(current.load())
{
    setSaveFilePickerService(this);
}

RecordingSaveFilePicker::~RecordingSaveFilePicker()
{
    setSaveFilePickerService(m_previous);
}

SaveFileChoice RecordingSaveFilePicker::pickSaveFile(const QString& title, const QString& folder,
                                                     const QString& fileName)
{
    m_requests.push_back({title, folder, fileName});
    if (m_planned.empty())
        return {};
    SaveFileChoice c = m_planned.front();
    m_planned.pop_front();
    return c;
}

}  // namespace platform
