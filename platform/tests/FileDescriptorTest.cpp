// Whole-buffer writes: every byte of every piece in order, however many pieces, and a
// clear failure when the file cannot take them all.

#include "platform/FileDescriptor.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>

namespace {

QString piecesFile()
{
    return testsupport::sandboxDir() + QStringLiteral("/pieces.bin");
}

// Pieces of 0 to 6 bytes, far more than one write call takes.
struct Pieces {
    explicit Pieces(int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.append(QByteArray(i % 7, char('a' + i % 26)));
        const char* at = bytes.constData();
        for (int i = 0; i < count; ++i) {
            iovecs.push_back({const_cast<char*>(at), std::size_t(i % 7)});
            at += i % 7;
        }
    }
    QByteArray bytes;
    std::vector<iovec> iovecs;
};

bool writePiecesTo(const QString& path, Pieces& pieces)
{
    const platform::FileDescriptor out(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    return out.valid() && platform::writeAllPieces(out.get(), pieces.iovecs);
}

testsupport::ChildRegistration smallFile("pieces-small-file", [](const QStringList& args) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    Pieces pieces(3000);
    return writePiecesTo(args[0], pieces) ? 1 : 0;
});

}  // namespace

TEST(FileDescriptor, WritesEveryPieceInOrder)
{
    Pieces pieces(3000);
    ASSERT_TRUE(writePiecesTo(piecesFile(), pieces));
    QFile written(piecesFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pieces.bytes);
}

TEST(FileDescriptor, PiecesBeyondWhatTheFileTakesFail)
{
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "pieces-small-file", piecesFile()}), 0);
    EXPECT_EQ(QFile(piecesFile()).size(), 1000);
}
