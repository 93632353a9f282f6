#pragma once
// A save-file picker for tests: records every request and answers from a queue of
// planned choices (Cancel when the queue is empty). Installs itself as the service in
// force for its lifetime.

#include "platform/SaveFilePicker.h"
#include "testsupport/PlannedAnswers.h"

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

    void planChoice(const QString& path) { m_answers.plan({true, path}); }
    void planCancel() { m_answers.plan({}); }
    const std::vector<Request>& requests() const { return m_requests; }

    platform::SaveFileChoice pickSaveFile(const QString& title, const QString& folder, const QString& fileName) override
    {
        m_requests.push_back({title, folder, fileName});
        return m_answers.next();
    }

private:
    PlannedAnswers<platform::SaveFileChoice> m_answers;
    std::vector<Request> m_requests;
    platform::SaveFilePickerService* m_previous;
};

}  // namespace testsupport
