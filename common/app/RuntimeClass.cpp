/*
 * Keeps a process-wide list of class records and searches it linearly by name. Registering and
 * finding take the same mutex, so both may run on several threads. The list stores the callers'
 * pointers, not copies, and has no removal.
 */
#include "common/app/RuntimeClass.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace common {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const RuntimeClass*> classes;
};

// Built on first use, so that registrations from other files' static initialisers
// never meet an unconstructed list.
Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

bool RegisterRuntimeClass(const RuntimeClass* runtimeClass)
{
    if (!runtimeClass || !runtimeClass->className)
        return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const RuntimeClass* known : r.classes) {
        // Names are compared by content, not by address: the first record under a name stays and a
        // later one is refused.
        if (std::strcmp(known->className, runtimeClass->className) == 0)
            return false;
    }
    r.classes.push_back(runtimeClass);
    return true;
}

const RuntimeClass* FindRuntimeClass(const char* className)
{
    if (!className)
        return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const RuntimeClass* known : r.classes) {
        if (std::strcmp(known->className, className) == 0)
            return known;
    }
    return nullptr;
}

}  // namespace common
