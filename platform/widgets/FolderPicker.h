#pragma once
// The folder picker service: programs ask for a folder through it; tests put a
// recorder in its place.

#include <QString>

#include <deque>
#include <vector>

class QWidget;

namespace platform {

struct FolderChoice {
    enum class Outcome { Chosen, Cancelled };
    Outcome outcome = Outcome::Cancelled;
    QString path;  // the chosen folder; may be empty when the choice has no path
};

class FolderPickerService {
public:
    virtual ~FolderPickerService() = default;
    // Shows the picker titled `title`, starting at `start`.
    virtual FolderChoice pickFolder(QWidget* owner, const QString& title, const QString& start) = 0;
};

// The service in force (the desktop's folder dialog unless a program or test set one).
// The caller keeps ownership of a service it sets; null restores the default.
FolderPickerService& folderPicker();
void setFolderPickerService(FolderPickerService* service);

// A picker for tests: records every request and answers from a queue of planned
// choices (cancelled when the queue is empty).
class RecordingFolderPicker : public FolderPickerService {
public:
    struct Request {
        QString title;
        QString start;
    };

    void planChoice(const QString& path) { m_planned.push_back({FolderChoice::Outcome::Chosen, path}); }
    void planCancel() { m_planned.push_back({FolderChoice::Outcome::Cancelled, {}}); }
    const std::vector<Request>& requests() const { return m_requests; }

    FolderChoice pickFolder(QWidget*, const QString& title, const QString& start) override
    {
        m_requests.push_back({title, start});
        if (m_planned.empty())
            return {};
        FolderChoice c = m_planned.front();
        m_planned.pop_front();
        return c;
    }

private:
    std::deque<FolderChoice> m_planned;
    std::vector<Request> m_requests;
};

}  // namespace platform
