#pragma once
// The SHA-1 digest of an 8-bit text as Base64 without "=" padding (27 characters).
// The whole work happens in the constructor; a failure leaves an empty result with
// the error code and its worded text, and never throws.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace common {

class CCryptoHash {
public:
    // The bytes of the zero-terminated text, as they are (no conversion); a null
    // pointer hashes like the empty text.
    explicit CCryptoHash(const char* text);
    virtual ~CCryptoHash() = default;

    const QByteArray& result() const { return m_result; }
    quint32 errorCode() const { return m_errorCode; }
    const QString& errorText() const { return m_errorText; }

    // Takes `size` as the data size when it is below 0xFFFFFFFF; otherwise the size
    // stays 0 and the error is 1462 (ERROR_INCORRECT_SIZE) with a text naming the size.
    bool ClampBufferSize(quint64 size);

private:
    void ComputeHash();
    void FormatWin32Error(quint32 code, const QString& callName);

    QByteArray m_data;
    quint32 m_dataSize = 0;
    QByteArray m_result;
    quint32 m_errorCode = 0;
    QString m_errorText;
};

}  // namespace common
