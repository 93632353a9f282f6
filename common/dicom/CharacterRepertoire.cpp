/*
 * Converts between UTF-16 and the 8-bit form of three repertoires and tells which code units a
 * value may hold. The default and Latin-1 classes share one pair of single-byte converters and
 * differ in the highest code passed, 0x7F or 0xFF; the UTF-8 class leaves conversion to Qt. The
 * one-argument forms wrap the virtual ones and turn a refusal into an empty, non-null result.
 */
#include "common/dicom/CharacterRepertoire.h"

namespace common {

namespace {

bool isControlAllowedEverywhere(char16_t c)
{
    // Line feed, form feed, carriage return and escape; tab is not among them, so all three
    // repertoires refuse it.
    return c == 0x0A || c == 0x0C || c == 0x0D || c == 0x1B;
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// What a single-byte code page makes of a character it lacks: its base letter when
// the character decomposes into one the code page has ("é" -> "e"), else "?".
char bestFit(char16_t character, char16_t highest)
{
    // Decomposition puts the base letter first and its marks after it, so only the first unit
    // matters: U+0151 becomes "o" plus a combining accent and yields "o". U+20AC has no
    // decomposition, stays above `highest` and yields "?".
    const QString decomposed = QString(QChar(character)).normalized(QString::NormalizationForm_D);
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() <= highest && decomposed.at(0).unicode() >= 0x20)
        return static_cast<char>(decomposed.at(0).unicode());
    return '?';
}

QByteArray encodeSingleByte(const QString& text, char16_t highest)
{
    QByteArray result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c <= highest) {
            result.append(static_cast<char>(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append('?');  // one replacement for the whole pair
            ++i;
        } else {
            result.append(bestFit(c, highest));
        }
    }
    return result;
}

QString decodeSingleByte(const QByteArray& text, unsigned char highest)
{
    QString result;
    result.reserve(text.size());
    for (char byte : text) {
        // Plain char may be signed: without the cast 0xE9 would be negative and pass the
        // comparison with `highest`.
        const auto b = static_cast<unsigned char>(byte);
        result.append(b <= highest ? QChar(b) : QChar(QChar::ReplacementCharacter));
    }
    return result;
}

}  // namespace

QByteArray CDicomCharacterRepertoire::Encode(const QString& text) const
{
    QByteArray out;
    if (text.isNull() || !Encode(text, out))
        return QByteArray("");
    return out;
}

QString CDicomCharacterRepertoire::Decode(const QByteArray& text) const
{
    QString out;
    if (text.isNull() || !Decode(text, out))
        return QStringLiteral("");
    return out;
}

bool CDicomCRDefault::IsCharacterAllowed(char16_t c, char16_t, bool inSurrogatePair) const
{
    return !inSurrogatePair && (isControlAllowedEverywhere(c) || (c >= 0x20 && c <= 0x7F));
}

bool CDicomCRDefault::Encode(const QString& text, QByteArray& out) const
{
    if (text.isNull())
        return false;
    out = encodeSingleByte(text, 0x7F);
    return true;
}

bool CDicomCRDefault::Decode(const QByteArray& text, QString& out) const
{
    if (text.isNull())
        return false;
    out = decodeSingleByte(text, 0x7F);
    return true;
}

bool CDicomCRLatin1::IsCharacterAllowed(char16_t c, char16_t next, bool inSurrogatePair) const
{
    // Codes 0x80 to 0x9F stay refused here, although Encode passes them through unchanged.
    return CDicomCRDefault::IsCharacterAllowed(c, next, inSurrogatePair)
        || (!inSurrogatePair && c >= 0xA0 && c <= 0xFF);
}

bool CDicomCRLatin1::Encode(const QString& text, QByteArray& out) const
{
    if (text.isNull())
        return false;
    out = encodeSingleByte(text, 0xFF);
    return true;
}

bool CDicomCRLatin1::Decode(const QByteArray& text, QString& out) const
{
    if (text.isNull())
        return false;
    out = decodeSingleByte(text, 0xFF);
    return true;
}

bool CDicomCRUTF8::IsCharacterAllowed(char16_t c, char16_t, bool inSurrogatePair) const
{
    if (isControlAllowedEverywhere(c))
        return true;
    // The four permitted controls have already returned, so this refuses the other codes below
    // 0x20 and the range 0x80 to 0x9F.
    if (c < 0x20 || (c >= 0x80 && c <= 0x9F))
        return false;
    // A surrogate passes only when the caller has marked it as part of a pair.
    return inSurrogatePair || !isSurrogate(c);
}

bool CDicomCRUTF8::Encode(const QString& text, QByteArray& out) const
{
    if (text.isNull())
        return false;
    out = text.toUtf8();
    return true;
}

bool CDicomCRUTF8::Decode(const QByteArray& text, QString& out) const
{
    if (text.isNull())
        return false;
    out = QString::fromUtf8(text);
    return true;
}

}  // namespace common
