/*
 * Answers message boxes without showing any: show() takes the next planned answer or the default
 * and logs it with the box. One mutex guards both the queue and the log.
 */
#include "testsupport/RecordingMessageBoxService.h"

namespace testsupport {

RecordingMessageBoxService::RecordingMessageBoxService()
    : m_previous(&platform::messageBoxes())
{
    platform::setMessageBoxService(this);
}

RecordingMessageBoxService::~RecordingMessageBoxService()
{
    // The fallback is put back as null, any other service by its pointer, so that one must still
    // be alive.
    platform::setMessageBoxService(m_previous == &platform::fallbackMessageBoxService() ? nullptr : m_previous);
}

int RecordingMessageBoxService::show(const QString& text, const QString& caption, unsigned flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int answer = platform::defaultMessageBoxAnswer(flags);
    // A planned answer is used as it stands, without comparing it to the buttons in the flags.
    if (!m_plannedAnswers.empty()) {
        answer = m_plannedAnswers.front();
        m_plannedAnswers.pop_front();
    }
    m_boxes.append({text, caption, flags, answer});
    return answer;
}

void RecordingMessageBoxService::planAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plannedAnswers.push_back(answer);
}

QList<RecordedMessageBox> RecordingMessageBoxService::boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller can walk it while other threads add boxes.
    return m_boxes;
}

int RecordingMessageBoxService::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_boxes.size());
}

void RecordingMessageBoxService::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.clear();
    m_plannedAnswers.clear();
}

}  // namespace testsupport
