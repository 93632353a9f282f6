// The study key's digest: known SHA-1 vectors in Base64 without padding, bytes above
// 0x7F hashed as they are, and the size check.

#include "common/crypto/CryptoHash.h"

#include <gtest/gtest.h>

using common::CCryptoHash;

TEST(CryptoHash, Sha1InBase64WithoutPadding)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // The third text is not valid UTF-8, so a conversion before hashing would change its digest.
    // The null case expects the same digest as the empty text.
    const Case cases[] = {
        {"", "2jmj7l5rSw0yVb/vlWAYkK/YBwk"},
        {"abc", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0"},
        {"\xE9\x41\xFF", "YUSXA2837OF4gjbYqdVpk6xX1qQ"},
        {nullptr, "2jmj7l5rSw0yVb/vlWAYkK/YBwk"},
    };
    for (const Case& c : cases) {
        CCryptoHash hash(c.text);
        EXPECT_EQ(hash.result(), QByteArray(c.expected));
        EXPECT_EQ(hash.result().size(), 27);
        EXPECT_EQ(hash.errorCode(), 0u);
        EXPECT_TRUE(hash.errorText().isEmpty());
    }
}

TEST(CryptoHash, SizeCheckRefusesFourGigabytesWithItsWordedText)
{
    // The check is called directly with made-up sizes, so no text of that length is needed; the
    // two sizes lie on either side of the limit.
    CCryptoHash hash("abc");
    EXPECT_TRUE(hash.ClampBufferSize(0xFFFFFFFEull));
    EXPECT_EQ(hash.errorCode(), 0u);
    EXPECT_FALSE(hash.ClampBufferSize(0xFFFFFFFFull));
    EXPECT_EQ(hash.errorCode(), 1462u);
    // Of the three spaces before "Failed", two end the message that the class formats itself.
    EXPECT_EQ(hash.errorText(),
              QStringLiteral("CCryptoHash::ClampBufferSize File size(4294967295) >= MAX_DWORD(4294967295) limit.   "
                             "Failed with error 1462: Incorrect size argument.\r\n"));
}
