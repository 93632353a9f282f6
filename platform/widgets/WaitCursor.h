#pragma once
// The wait cursor while an object of this class lives (nests); and the arrow.
// GUI thread only.

namespace platform {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Drops any wait cursor that a finished step left behind.
void setArrowCursor();

}  // namespace platform
