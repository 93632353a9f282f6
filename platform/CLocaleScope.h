#pragma once
// Runs the calling thread in the "C" locale for as long as the object lives, so
// that the C runtime's number formatting uses "." whatever the process locale is.

#include <clocale>
#include <locale.h>

namespace platform {

class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

}  // namespace platform
