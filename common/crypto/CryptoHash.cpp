/*
 * Hashes a text within the constructor: the length is checked first, then the bytes are copied,
 * digested and kept as Base64. A refused length skips the hashing, so the result stays empty while
 * the error code and text are set.
 */
#include "common/crypto/CryptoHash.h"

#include "common/app/ErrorTexts.h"
#include "platform/TextFormat.h"

#include <QCryptographicHash>

#include <cstring>

namespace common {

namespace {

constexpr quint64 kMaxDword = 0xFFFFFFFFu;
constexpr quint32 kErrorIncorrectSize = 1462;

}  // namespace

CCryptoHash::CCryptoHash(const char* text)
{
    const quint64 length = text ? std::strlen(text) : 0;
    if (!ClampBufferSize(length))
        return;
    m_data = QByteArray(text ? text : "", int(m_dataSize));
    ComputeHash();
}

bool CCryptoHash::ClampBufferSize(quint64 size)
{
    if (size < kMaxDword) {
        // Accepting a size does not clear an error left by an earlier refusal.
        m_dataSize = quint32(size);
        return true;
    }
    m_dataSize = 0;
    const QString message = platform::formatText(
        QStringLiteral("CCryptoHash::ClampBufferSize File size(%lld) >= MAX_DWORD(%u) limit.  "),
        static_cast<long long>(size), static_cast<unsigned>(kMaxDword));
    FormatWin32Error(kErrorIncorrectSize, message);
    return false;
}

void CCryptoHash::ComputeHash()
{
    const QByteArray digest = QCryptographicHash::hash(m_data, QCryptographicHash::Sha1);
    // The 20 digest bytes make 28 Base64 characters, the last one "="; dropping it leaves 27.
    m_result = digest.toBase64(QByteArray::OmitTrailingEquals);
}

void CCryptoHash::FormatWin32Error(quint32 code, const QString& callName)
{
    m_errorCode = code;
    m_errorText = FormatWin32ErrorText(code, callName);
}

}  // namespace common
