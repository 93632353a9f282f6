#pragma once
// A save-file picker for tests: records every request and answers from a queue of
// planned choices (Cancel when the queue is empty). Installs itself as the service in
// force for its lifetime.

#include "platform/SaveFilePicker.h"

#include <deque>
#include <vector>

namespace testsupport {

class RecordingSaveFilePicker : public platform::SaveFilePickerService {
public:
    struct Request {
        QString title;
        QString folder;
        QString fileName;
    };

    RecordingSaveFilePicker() : m_previous(&platform::saveFilePicker()) { platform::setSaveFilePickerService(this); }
    ~RecordingSaveFilePicker() override { platform::setSaveFilePickerService(m_previous); }
    RecordingSaveFilePicker(const RecordingSaveFilePicker&) = delete;
    RecordingSaveFilePicker& operator=(const RecordingSaveFilePicker&) = delete;

    void planChoice(const QString& path) { m_planned.push_back({true, path}); }
    void planCancel() { m_planned.push_back({}); }
    const std::vector<Request>& requests() const { return m_requests; }

    platform::SaveFileChoice pickSaveFile(const QString& title, const QString& folder, const QString& fileName) override
    {
        m_requests.push_back({title, folder, fileName});
        if (m_planned.empty())
            return {};
        const platform::SaveFileChoice choice = m_planned.front();
        m_planned.pop_front();
        return choice;
    }

private:
    std::deque<platform::SaveFileChoice> m_planned;
    std::vector<Request> m_requests;
    platform::SaveFilePickerService* m_previous;
};

}  // namespace testsupport
