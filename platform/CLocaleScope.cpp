#include "platform/CLocaleScope.h"

namespace platform {

namespace {

// Created once and kept for the life of the process; only ever read afterwards.
locale_t processCLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

}  // namespace

CLocaleScope::CLocaleScope()
    : CLocaleScope(processCLocale())
{
}

CLocaleScope::CLocaleScope(locale_t locale)
    : m_previous(uselocale(locale))
{
}

CLocaleScope::~CLocaleScope()
{
    uselocale(m_previous);
}

}  // namespace platform
