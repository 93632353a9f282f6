#pragma once
// A folder picker for tests: records every request and answers from a queue of planned
// choices (cancelled when the queue is empty). Installs itself as the service in force
// for its lifetime.

#include "platform/widgets/FolderPicker.h"
#include "testsupport/PlannedAnswers.h"

#include <vector>

namespace testsupport {

class RecordingFolderPicker : public platform::FolderPickerService {
public:
    struct Request {
        QString title;
        QString start;
    };

    RecordingFolderPicker() { platform::setFolderPickerService(this); }
    ~RecordingFolderPicker() override { platform::setFolderPickerService(nullptr); }
    RecordingFolderPicker(const RecordingFolderPicker&) = delete;
    RecordingFolderPicker& operator=(const RecordingFolderPicker&) = delete;

    void planChoice(const QString& path) { m_answers.plan({platform::FolderChoice::Outcome::Chosen, path}); }
    void planCancel() { m_answers.plan({platform::FolderChoice::Outcome::Cancelled, {}}); }
    const std::vector<Request>& requests() const { return m_requests; }

    platform::FolderChoice pickFolder(QWidget*, const QString& title, const QString& start) override
    {
        m_requests.push_back({title, start});
        return m_answers.next();
    }

private:
    PlannedAnswers<platform::FolderChoice> m_answers;
    std::vector<Request> m_requests;
};

}  // namespace testsupport
