#pragma once
// The view angles (degrees) of a rotation drag, shared by every window that turns the
// rendered volume with the mouse. Written on the GUI thread; the render worker reads
// them once at the end of its job.

#include <atomic>

namespace lumivol {

extern std::atomic<int> DragAngleX;
extern std::atomic<int> DragAngleY;
extern std::atomic<int> DragAngleZ;

}  // namespace lumivol
