#pragma once
// Result codes in the Windows HRESULT form and their texts, as the library's
// exceptions and the hash object word them.

#include <QString>
#include <QtGlobal>

namespace common {

using HRESULT = qint32;

constexpr HRESULT kSOk = 0;
constexpr HRESULT kEFail = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kEOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT kEInvalidArg = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kEAccessDenied = static_cast<HRESULT>(0x80070005u);

// The HRESULT that carries a Windows error code (FACILITY_WIN32).
HRESULT HresultFromWin32(quint32 error);

// The system's text for the code, ending in a line break as the system gives it;
// empty when there is none. Codes of the Win32 facility (and plain error codes) take
// the text of their error code.
QString HresultText(HRESULT hr);

// "%1!s! Failed with error %2!d!: %3!s!" with the call name, the code and its text.
QString FormatWin32ErrorText(quint32 error, const QString& callName);

}  // namespace common
