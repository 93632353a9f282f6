#pragma once
// DICOM character repertoires: each one knows one Specific Character Set (0008,0005)
// defined term, the code page that converts its 8-bit values to and from UTF-16, which
// characters a value may contain and which person-name groups it can carry.
//
// A "character" is one UTF-16 code unit. `next` is the unit after it (0 at the end);
// `inSurrogatePair` is true for a high surrogate that the caller saw followed by a low
// one. No repertoire consults `next`. The conversions never check characters against
// IsCharacterAllowed: that is the job of the text checks that call them.
//
// The objects are shared and never change; every operation may run on any thread.

#include <QByteArray>
#include <QString>

namespace common {

class CDicomCharacterRepertoire {
public:
    virtual ~CDicomCharacterRepertoire() = default;

    virtual bool IsCharacterAllowed(char16_t character, char16_t next, bool inSurrogatePair) const = 0;

    // Converts to the repertoire's code page. A character that the code page lacks
    // becomes its best-fit character where one exists, else "?". A null text gives an
    // empty result (one-argument form) or false with `out` untouched.
    QByteArray Encode(const QString& text) const;
    virtual bool Encode(const QString& text, QByteArray& out) const = 0;

    // The other direction; bytes that the code page cannot map become U+FFFD.
    QString Decode(const QByteArray& text) const;
    virtual bool Decode(const QByteArray& text, QString& out) const = 0;

    // The defined term of (0008,0005): empty for the default repertoire.
    virtual QByteArray GetName() const = 0;
    virtual char16_t GetDelimiter() const { return u'\\'; }
    virtual bool IsSingleByte(char16_t character) const { return true; }
    virtual bool IsIdeographicCharacter(char16_t character, char16_t next) const { return false; }
    virtual bool SupportsIdeographic() const { return false; }
    virtual bool IsPhoneticCharacter(char16_t character, char16_t next) const { return false; }
    virtual bool SupportsPhonetic() const { return false; }
    virtual char16_t GetReplacementCharacter() const { return u'#'; }
};

// The DICOM default repertoire (ISO-IR 6), held in US-ASCII.
class CDicomCRDefault : public CDicomCharacterRepertoire {
public:
    bool IsCharacterAllowed(char16_t character, char16_t next, bool inSurrogatePair) const override;
    using CDicomCharacterRepertoire::Encode;
    using CDicomCharacterRepertoire::Decode;
    bool Encode(const QString& text, QByteArray& out) const override;
    bool Decode(const QByteArray& text, QString& out) const override;
    QByteArray GetName() const override { return QByteArray(""); }
};

// ISO 8859-1, "ISO_IR 100".
class CDicomCRLatin1 : public CDicomCRDefault {
public:
    bool IsCharacterAllowed(char16_t character, char16_t next, bool inSurrogatePair) const override;
    using CDicomCharacterRepertoire::Encode;
    using CDicomCharacterRepertoire::Decode;
    bool Encode(const QString& text, QByteArray& out) const override;
    bool Decode(const QByteArray& text, QString& out) const override;
    QByteArray GetName() const override { return QByteArray("ISO_IR 100"); }
};

// Unicode in UTF-8, "ISO_IR 192": carries all three person-name groups.
class CDicomCRUTF8 : public CDicomCharacterRepertoire {
public:
    bool IsCharacterAllowed(char16_t character, char16_t next, bool inSurrogatePair) const override;
    using CDicomCharacterRepertoire::Encode;
    using CDicomCharacterRepertoire::Decode;
    bool Encode(const QString& text, QByteArray& out) const override;
    bool Decode(const QByteArray& text, QString& out) const override;
    QByteArray GetName() const override { return QByteArray("ISO_IR 192"); }
    bool IsSingleByte(char16_t character) const override { return character < 0x80; }
    bool IsIdeographicCharacter(char16_t, char16_t) const override { return true; }
    bool SupportsIdeographic() const override { return true; }
    bool IsPhoneticCharacter(char16_t, char16_t) const override { return true; }
    bool SupportsPhonetic() const override { return true; }
};

}  // namespace common
