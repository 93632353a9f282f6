#pragma once
// The receiver thread's lines of the program log. A line is kept until the message it
// belongs to has been answered: the sender waits for each response, so writing the log
// then costs it nothing. The receive loop flushes after every message, so lines reach
// the log in order and within one message of their event.

#include "fetchwell/log/SysLog.h"
#include "fetchwell/net/DicomResult.h"

#include <vector>

namespace fetchwell {

class ReceiverLog {
public:
    // Not owned; must outlive the receiver. Null: no program log.
    void SetLog(CSysLog* log) { m_log = log; }

    template <typename... Args>
    void Write(const QString& format, const Args&... args)
    {
        if (m_log)
            m_pending.push_back({QDateTime::currentDateTimeUtc(), platform::formatText(format, args...)});
    }
    // The cause of a failed or ending step as a line of its own after the step's line:
    // "Reason: ..." on one line; nothing when the result has no cause to tell.
    void Reason(const DicomResult& result);
    void Flush();
    // Flushes where memory may be short: lines that cannot be written are dropped.
    void FlushOrDrop() noexcept;

private:
    CSysLog* m_log = nullptr;
    std::vector<SysLogLine> m_pending;
};

}  // namespace fetchwell
