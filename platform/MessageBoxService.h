#pragma once
// The message-box service. Programs show every message box through it; tests put a
// recorder in its place. Flags and answers use the Windows values.

#include <QString>

namespace platform {

enum MessageBoxFlags : unsigned {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
    kMbButtonMask = 0xF,
    kMbIconMask = 0xF0,
};

enum MessageBoxAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdRetry = 4,
    kIdYes = 6,
    kIdNo = 7,
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box and returns the answer. May be called from any thread: a window
    // implementation hands the box to the GUI thread and waits for the answer.
    virtual int show(const QString& text, const QString& caption, unsigned flags) = 0;
};

// The service in force; a fallback that writes to stderr and answers the default
// button until a program or test sets one. The caller keeps ownership.
MessageBoxService& messageBoxes();
void setMessageBoxService(MessageBoxService* service);

}  // namespace platform
