/*
 * Converts text between UTF-16 and an 8-bit codeset with iconv. Both directions run through one
 * loop, and each passes it a callback that says what to do at a sequence iconv rejects. A code
 * page number without a codeset of its own here takes the codeset of the current locale.
 */
#include "common/files/CodePageText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace common {

namespace codepage {
namespace {

const char* codesetOf(int codePage)
{
    switch (codePage) {
    case kUtf8: return "UTF-8";
    case kLatin1: return "ISO-8859-1";
    case kUsAscii: return "ASCII";
    case kWindows1252: return "WINDOWS-1252";
    default: break;
    }
    const char* locale = nl_langinfo(CODESET);
    // glibc reports the codeset of the plain "C" locale under this name.
    if (!locale || !*locale || std::strcmp(locale, "ANSI_X3.4-1968") == 0)
        return "UTF-8";
    return locale;
}

// One iconv conversion; `onInvalid` says how many input bytes to skip at a sequence
// that cannot be converted and what to put in its place.
template <typename OnInvalid>
QByteArray convert(const char* to, const char* from, const QByteArray& input, OnInvalid onInvalid)
{
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    // A codeset that iconv does not know gives an empty result, the same as empty input.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<int>(dst - buffer));
        // E2BIG means that the buffer is full: iconv has already advanced `in` and `inLeft`, so
        // the next round goes on from there.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A sequence cut off by the end of the input also lands here, so the skip is capped at
        // what is left.
        const size_t skip = std::min(inLeft, onInvalid(in, inLeft, out));
        in += skip;
        inLeft -= skip;
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // A call without input writes the bytes that return a stateful codeset to its initial state.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<int>(dst - buffer));
    iconv_close(cd);
    return out;
}

}  // namespace

QByteArray encode(const QString& text, int codePage)
{
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return convert(codesetOf(codePage), "UTF-16LE", utf16,
                   [](const char* at, size_t left, QByteArray& out) -> size_t {
                       out.append(kDefaultChar);
                       // A valid surrogate pair is one character: skip both units.
                       const auto unit = [&](size_t i) {
                           return static_cast<quint16>(static_cast<unsigned char>(at[i]) |
                                                       static_cast<unsigned char>(at[i + 1]) << 8);
                       };
                       // `unit` takes byte offsets, so 2 is the second unit. D83D DE00 in Latin-1
                       // becomes one "#" for four bytes; a lone D83D becomes "#" for two.
                       if (left >= 4 && QChar::isHighSurrogate(unit(0)) && QChar::isLowSurrogate(unit(2)))
                           return 4;
                       return 2;
                   });
}

QByteArray encodeTextMode(const QString& text, int codePage)
{
    return encode(text, codePage).replace("\n", "\r\n");
}

QString decode(const QByteArray& bytes, int codePage)
{
    // Skipping one byte lets iconv resume at the next: 61 FF 62 read as UTF-8 gives "ab".
    const QByteArray utf16 = convert("UTF-16LE", codesetOf(codePage), bytes,
                                     [](const char*, size_t, QByteArray&) -> size_t { return 1; });
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

}  // namespace codepage

}  // namespace common
