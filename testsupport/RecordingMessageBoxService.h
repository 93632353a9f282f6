#pragma once
// A message-box service for tests: records every box asked for and answers from a
// queue of planned answers, or with the box's default button when none is planned.
// Safe to use from several threads. Installs itself for its lifetime.

#include "platform/MessageBoxService.h"

#include <QList>
#include <QString>

#include <deque>
#include <mutex>

namespace testsupport {

struct RecordedMessageBox {
    QString text;
    QString caption;
    unsigned flags = 0;
    int answer = 0;
};

class RecordingMessageBoxService : public platform::MessageBoxService {
public:
    // Installs this recorder as the service in force; the destructor puts back the
    // service that was in force before.
    RecordingMessageBoxService();
    ~RecordingMessageBoxService() override;
    RecordingMessageBoxService(const RecordingMessageBoxService&) = delete;
    RecordingMessageBoxService& operator=(const RecordingMessageBoxService&) = delete;

    int show(const QString& text, const QString& caption, unsigned flags) override;

    // The answer of the next box (one entry per box, first in, first out).
    void planAnswer(int answer);
    QList<RecordedMessageBox> boxes() const;
    int count() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_plannedAnswers;
    QList<RecordedMessageBox> m_boxes;
    platform::MessageBoxService* m_previous;
};

}  // namespace testsupport
