#pragma once
// For tests that run a real executable with windows: the programs they start from now
// on load the modal-window closer (testsupport/widgets/ModalWindowCloser.cpp), which
// closes each modal window `delayMs` after it opened. The scope puts the environment
// back when it ends.

#include <QByteArray>

namespace testsupport {

class ClosingModalWindows {
public:
    explicit ClosingModalWindows(int delayMs);
    ~ClosingModalWindows();
    ClosingModalWindows(const ClosingModalWindows&) = delete;
    ClosingModalWindows& operator=(const ClosingModalWindows&) = delete;

private:
    QByteArray m_preload;
    QByteArray m_asanOptions;
};

}  // namespace testsupport
