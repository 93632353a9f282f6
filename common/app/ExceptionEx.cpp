/*
 * Builds the exception's message once, in the constructor, and hands out copies of it.
 * GetErrorMessage goes through GetMessage and CopyToBuffer, so a catcher that knows only the base
 * still gets the text, cut to its buffer. Delete then ends the object.
 */
#include "common/app/ExceptionEx.h"

#include "common/app/ExportedFunctions.h"
#include "common/log/ApplicationLog.h"
#include "platform/TextFormat.h"

#include <algorithm>

namespace common {

void CExceptionBase::Delete()
{
    // The virtual destructor lets this free the derived object through a base pointer; no member
    // may be touched afterwards.
    if (m_autoDelete)
        delete this;
}

namespace {

QString hresultLine(HRESULT hr)
{
    if (hr == kEFail)
        return QString();
    QString systemText;
    GetHresultString(hr, systemText);
    return platform::formatText(QStringLiteral("%s (HRESULT: %X)"), systemText, static_cast<quint32>(hr));
}

}  // namespace

CExceptionEx::CExceptionEx(const QString& context, HRESULT hr)
    : m_message(platform::formatText(QStringLiteral("%s\n%s"), context, hresultLine(hr)))
{
    LogError("%s", m_message);
}

CExceptionEx::CExceptionEx(const QString& message) : m_message(message) {}

void CExceptionEx::GetMessage(QString& text) const
{
    text = m_message;
}

bool CExceptionEx::GetErrorMessage(char16_t* buffer, unsigned capacity, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    QString text;
    GetMessage(text);
    CopyToBuffer(text, buffer, capacity);
    return true;
}

void CopyToBuffer(const QString& text, char16_t* buffer, unsigned capacity)
{
    if (!buffer || capacity == 0)
        return;
    // One unit is kept for the terminator: "Hello" into a capacity of 4 gives "Hel" and a zero.
    const unsigned count = std::min(static_cast<unsigned>(text.size()), capacity - 1);
    std::copy_n(text.utf16(), count, buffer);
    buffer[count] = u'\0';
}

}  // namespace common
