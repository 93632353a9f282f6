#include "common/jpeg/FrameArray.h"

namespace common {

namespace {
std::unique_ptr<CRuntimeObject> createFrameArray()
{
    return std::make_unique<CFrameArray>();
}
}  // namespace

const RuntimeClass CFrameArray::kRuntimeClass = {"CFrameArray", 1, &createFrameArray};

namespace {
// Registered once, before main() runs.
const bool frameArrayRegistered = RegisterRuntimeClass(&CFrameArray::kRuntimeClass);
}  // namespace

}  // namespace common
