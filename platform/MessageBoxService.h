#pragma once
// The message-box service. Programs show every message box through it; tests put a
// recorder in its place. Flags and answers use the Windows values.

#include <QString>

#include <vector>

namespace platform {

enum MessageBoxFlags : unsigned {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
    kMbDefButton1 = 0x0,
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
    kMbButtonMask = 0xF,
    kMbIconMask = 0xF0,
    kMbDefButtonMask = 0xF00,
};

enum MessageBoxAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
};

// The answers of the buttons that `flags` asks for, from left to right.
inline std::vector<int> messageBoxButtons(unsigned flags)
{
    switch (flags & kMbButtonMask) {
    case kMbOkCancel:
        return {kIdOk, kIdCancel};
    case kMbAbortRetryIgnore:
        return {kIdAbort, kIdRetry, kIdIgnore};
    case kMbYesNoCancel:
        return {kIdYes, kIdNo, kIdCancel};
    case kMbYesNo:
        return {kIdYes, kIdNo};
    case kMbRetryCancel:
        return {kIdRetry, kIdCancel};
    default:
        return {kIdOk};
    }
}

// The answer of the default button (the first, or the one kMbDefButton2/3 names
// when the box has that many buttons).
inline int defaultMessageBoxAnswer(unsigned flags)
{
    const std::vector<int> buttons = messageBoxButtons(flags);
    const size_t index = (flags & kMbDefButtonMask) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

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
// The fallback itself (for services that cannot show a window at the moment).
MessageBoxService& fallbackMessageBoxService();

}  // namespace platform
