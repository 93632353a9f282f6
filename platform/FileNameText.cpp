/*
 * Walks a name one UTF-8 sequence or one stray byte at a time, and walks text one character or
 * surrogate pair at a time on the way back. The strict sequence check decides which bytes are
 * escaped, because a byte decoded to U+FFFD could not be turned back. The display form loses those
 * bytes, so it must not be used to open a file.
 */
#include "platform/FileNameText.h"

namespace platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + the byte, for bytes 0x80 to 0xFF

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong forms,
// no surrogates, nothing past U+10FFFF), 0 when there is none.
int sequenceLength(const unsigned char* at, qsizetype left)
{
    const unsigned char c = at[0];
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they get 0,
    // as does a continuation byte in first place.
    int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || length > left)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at[i]))
            return 0;
    }
    const unsigned char second = at[1];
    const bool overlongOrOut = (c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0)
        || (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90);
    return overlongOrOut ? 0 : length;
}

}  // namespace

QString fileNameText(const QByteArray& narrow)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(narrow.constData());
    QString text;
    text.reserve(narrow.size());
    for (qsizetype at = 0; at < narrow.size();) {
        const int length = sequenceLength(bytes + at, narrow.size() - at);
        if (length == 0) {
            // Bytes below 0x80 have length 1, so only 0x80 to 0xFF get here: 0xE9 becomes U+DCE9.
            text += QChar(char16_t(kEscapeBase + bytes[at]));
            ++at;
            continue;
        }
        text += QString::fromUtf8(narrow.constData() + at, length);
        at += length;
    }
    return text;
}

bool narrowFileName(const QString& text, QByteArray& narrow)
{
    narrow.clear();
    narrow.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // System calls end a name at the first NUL, so the text would name another file.
        if (c.unicode() == 0)
            return false;
        // Takes both halves at once, as a low half can look like an escaped byte: U+1F480 is D83D
        // DC80.
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            narrow += QStringView(text).mid(at, 2).toUtf8();
            ++at;
        } else if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF) {
            narrow += char(c.unicode() - kEscapeBase);
        } else if (c.isSurrogate()) {
            return false;
        } else {
            narrow += QStringView(&c, 1).toUtf8();
        }
    }
    return true;
}

QByteArray fileNameBytes(const QString& text)
{
    QByteArray narrow;
    return narrowFileName(text, narrow) ? narrow : QByteArray();
}

QString displayFileName(const QString& text)
{
    QString shown = text;
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const char16_t c = shown[at].unicode();
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF)
            shown[at] = QChar::ReplacementCharacter;
    }
    return shown;
}

}  // namespace platform
