/*
 * Maps Windows error numbers to HRESULT values and finds the text for either. A code that carries
 * a Win32 error is reduced to its low 16 bits and worded by the platform layer. The remaining
 * codes go to a short fixed table, which yields an empty text for a code it does not list.
 */
#include "common/app/ErrorTexts.h"

#include "platform/SystemError.h"
#include "platform/TextFormat.h"

namespace common {

namespace {

constexpr quint32 kFacilityWin32 = 7;

// COM's own codes outside the Win32 facility that the library meets.
QString comText(quint32 hr)
{
    switch (hr) {
    case 0x80004001u: return QStringLiteral("Not implemented\r\n");
    case 0x80004002u: return QStringLiteral("No such interface supported\r\n");
    case 0x80004003u: return QStringLiteral("Invalid pointer\r\n");
    case 0x80004004u: return QStringLiteral("Operation aborted\r\n");
    case 0x80004005u: return QStringLiteral("Unspecified error\r\n");
    case 0x8000FFFFu: return QStringLiteral("Catastrophic failure\r\n");
    default: return QString();
    }
}

}  // namespace

HRESULT HresultFromWin32(quint32 error)
{
    // Zero stays success, and a value with the top bit set already reads as a failure HRESULT, so
    // neither is wrapped. Error 5 becomes 0x80070005.
    if (static_cast<HRESULT>(error) <= 0)
        return static_cast<HRESULT>(error);
    return static_cast<HRESULT>((error & 0xFFFFu) | (kFacilityWin32 << 16) | 0x80000000u);
}

QString HresultText(HRESULT hr)
{
    const quint32 code = static_cast<quint32>(hr);
    if (code <= 0xFFFFu)
        return platform::systemErrorText(code);
    if ((code & 0xFFFF0000u) == (0x80000000u | (kFacilityWin32 << 16)))
        return platform::systemErrorText(code & 0xFFFFu);
    return comText(code);
}

QString FormatWin32ErrorText(quint32 error, const QString& callName)
{
    return platform::formatInserts(QStringLiteral("%1!s! Failed with error %2!d!: %3!s!"), callName,
                                   error, platform::systemErrorText(error));
}

}  // namespace common
