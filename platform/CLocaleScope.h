#pragma once
// Runs the calling thread in the "C" locale (or in a locale the caller gives) for as
// long as the object lives, so that the C runtime's number formatting uses "."
// whatever the process locale is.

#include <clocale>
#include <locale.h>

namespace platform {

class CLocaleScope {
public:
    CLocaleScope();
    // The locale must outlive the scope.
    explicit CLocaleScope(locale_t locale);
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

}  // namespace platform
