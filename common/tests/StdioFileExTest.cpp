// The code-page text file: exact UTF-16 bytes, reading both encodings, 8-bit limits.

#include "common/files/StdioFileEx.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using common::CStdioFileEx;

namespace {

constexpr unsigned kUtf16Create = CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite |
                                  CStdioFileEx::kShareExclusive | CStdioFileEx::kTypeText |
                                  CStdioFileEx::kModeWriteUnicode;
// Without kModeWriteUnicode the text goes out in 8 bits, and the tests below expect each "\n" to
// become "\r\n". With that flag, as in kUtf16Create, line ends stay as they are.
constexpr unsigned kTextCreate = CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kTypeText;
constexpr unsigned kTextRead = CStdioFileEx::kModeRead | CStdioFileEx::kTypeText;

QString path(const char* name)
{
    return testsupport::sandboxDir() + "/" + name;
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ASSERT_TRUE leaves only this helper, which is why it returns void. The destructor of f closes
// the file, so the bytes are on disk when the helper returns.
void put(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList readAll(const QString& file)
{
    CStdioFileEx reader;
    // EXPECT is used because ASSERT cannot return from a function that yields a value. After a
    // failed open the list should simply stay empty.
    EXPECT_TRUE(reader.Open(file, kTextRead));
    QStringList lines;
    QString line;
    while (reader.ReadString(line))
        lines << line;
    return lines;
}

}  // namespace

TEST(StdioFileEx, Utf16WriteGivesMarkOnceAndUntranslatedUnits)
{
    const QString file = path("u.txt");
    CStdioFileEx writer;
    ASSERT_TRUE(writer.Open(file, kUtf16Create));
    ASSERT_TRUE(writer.WriteString("A\n"));
    ASSERT_TRUE(writer.WriteString(QString::fromUtf8("\xC3\xA9\n")));
    ASSERT_TRUE(writer.Close());
    // The length is given because the literal holds NULs: 2 bytes of mark plus 4 units of 2 bytes
    // make 10. The pieces are separate literals so that the hex escape does not swallow the "A".
    EXPECT_EQ(contents(file), QByteArray("\xFF\xFE" "A\0\n\0" "\xE9\0\n\0", 10));
}

TEST(StdioFileEx, ReadsUtf16LinesWithoutMarkOrLineEnds)
{
    const QString file = path("crlf16.txt");
    // The mark and seven units give 16 bytes. One line ends in CR LF, one in LF alone and the last
    // in nothing, and all three must come back bare.
    put(file, QByteArray("\xFF\xFE" "a\0b\0\r\0\n\0" "c\0\n\0" "d\0", 16));
    EXPECT_EQ(readAll(file), (QStringList{"ab", "c", "d"}));
}

TEST(StdioFileEx, OpeningToWriteDoesNotExamineTheMark)
{
    const QString file = path("rewrite.txt");
    put(file, QByteArray("\xFF\xFE" "x\0\n\0", 6));
    CStdioFileEx writer;
    ASSERT_TRUE(writer.Open(file, kTextCreate));
    ASSERT_TRUE(writer.WriteString("one\ntwo\n"));
    writer.Close();
    // The old UTF-16 content is gone and no mark is carried over into the new 8-bit text.
    EXPECT_EQ(contents(file), QByteArray("one\r\ntwo\r\n"));
    EXPECT_EQ(readAll(file), (QStringList{"one", "two"}));
}

TEST(StdioFileEx, EightBitLinesLongerThan4095BytesComeInPieces)
{
    const QString file = path("long.txt");
    put(file, QByteArray(5000, 'x') + "\r\nend\n");
    const QStringList lines = readAll(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 4095);
    // The 5000 bytes split into 4095 and 905. The rest of the line still loses its CR LF and does
    // not run into "end".
    EXPECT_EQ(lines[1].size(), 5000 - 4095);
    EXPECT_EQ(lines[2], "end");
}

TEST(StdioFileEx, EightBitWriteMarksWhatTheCodePageCannotShow)
{
    const QString file = path("hash.txt");
    CStdioFileEx writer;
    ASSERT_TRUE(writer.Open(file, kTextCreate | CStdioFileEx::kTypeBinary));
    QString text = QString::fromUtf8("M\xC3\xBCller ");
    text.append(QChar(0xD800));  // a lone surrogate is no character in any code page
    text.append("!");
    ASSERT_TRUE(writer.WriteString(text));
    writer.Close();
    // The two bytes of the u-umlaut pass through unchanged, so the code page here is UTF-8. The
    // lone surrogate becomes a single "#".
    EXPECT_EQ(contents(file), QByteArray("M\xC3\xBCller #!"));
    EXPECT_EQ(readAll(file), QStringList{QString::fromUtf8("M\xC3\xBCller #!")});
}

TEST(StdioFileEx, FailedOpenNamesTheCause)
{
    put(path("plain"), "x");
    CStdioFileEx file;
    CStdioFileEx::OpenError error;
    // "plain" is a regular file, so using it as a folder makes the path itself invalid, which is
    // reported as error 3.
    EXPECT_FALSE(file.Open(path("plain/inside.txt"), kUtf16Create, &error));
    EXPECT_EQ(error.error, 3u);
    EXPECT_TRUE(error.message.contains("plain/inside.txt")) << error.message.toStdString();
    EXPECT_FALSE(file.WriteString("x"));
}
