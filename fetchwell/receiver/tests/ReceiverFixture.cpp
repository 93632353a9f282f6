/*
 * Gives a test its own folder, log and settings, starts a receiver on demand and points DCMTK's
 * command line tools at it. SetUp fills `settings` and `parameters`, a test may change them, and
 * StartReceiver then hands them to a new receiver and keeps the port that Store and Echo connect
 * to. The reading helpers take the log and the filed tree straight from disk, so a test that wants
 * the final state calls WaitForReceiver first.
 */
#include "ReceiverFixture.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace fetchwell {

void ReceiverFixture::SetUp()
{
    // DCMTK looks this environment variable up for its TCP connections; 1 turns Nagle's algorithm
    // off, so small messages are not held back.
    qputenv("TCP_NODELAY", "1");
    // A folder of its own for every test: the program runs its tests in one process
    // and in any order, so nothing one test files or logs may meet another.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    sandbox = testsupport::sandboxDir() + QStringLiteral("/%1.%2").arg(test->test_suite_name(), test->name());
    // The name is the same in the next run, so what an earlier run left there has to go first.
    QDir(sandbox).removeRecursively();
    QDir().mkpath(sandbox);
    root = sandbox + QStringLiteral("/ImageRoot");
    // The workstation owns the study-state folder; it exists below every image root.
    QDir().mkpath(root + QStringLiteral("/(ServerStatus)"));
    log.SetFolder(sandbox + QStringLiteral("/logs/"));
    log.SetBaseName(QStringLiteral("Fetchwell"));
    log.Open();
    settings.rootFolder = root;
    settings.port = 0;
    settings.localAeTitle = QStringLiteral("FETCHWELL");
    settings.acceptImplicitLittleEndian = true;
    parameters.acceptWaitSeconds = 1;
}

void ReceiverFixture::TearDown()
{
    // The receiver was given the state and the log's address, so it goes while both still exist.
    receiver.reset();
}

DicomResult ReceiverFixture::StartReceiver(std::unique_ptr<ObjectFiling> filing)
{
    // The new receiver is constructed before the assignment destroys an old one; a test that needs
    // the old one gone first resets it itself.
    receiver = std::make_unique<CStoreSCP>(state, std::move(filing), parameters);
    receiver->SetSettings(settings);
    receiver->SetLog(&log);
    const DicomResult started = receiver->Start();
    port = receiver->ListeningPort();
    return started;
}

bool ReceiverFixture::WaitForReceiver(int timeoutMs)
{
    return state.event.wait(timeoutMs);
}

int ReceiverFixture::Store(const QStringList& options, const QStringList& files)
{
    // storescu wants its options before the host, the port and the files; -to limits how long it
    // tries to connect.
    QStringList arguments = {QStringLiteral("-aec"), settings.localAeTitle, QStringLiteral("-to"),
                             QStringLiteral("20")};
    arguments << options << QStringLiteral("127.0.0.1") << QString::number(port) << files;
    return testsupport::runProgram(QStringLiteral("storescu"), arguments, 60000);
}

int ReceiverFixture::Echo(const QString& calledAe)
{
    return testsupport::runProgram(QStringLiteral("echoscu"),
                                   {QStringLiteral("-aec"), calledAe, QStringLiteral("127.0.0.1"),
                                    QString::number(port)},
                                   30000);
}

QStringList ReceiverFixture::LogMessages() const
{
    QFile file(log.Path());
    QStringList messages;
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    for (QString line : QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        messages << line;
    return messages;
}

bool ReceiverFixture::LogHasInOrder(const QStringList& expected) const
{
    // One pass with one cursor: other lines may stand in between, but a line serves one expected
    // entry, so a text listed twice must be logged twice. Comparing line ends skips whatever is
    // written before the message.
    const QStringList lines = LogMessages();
    int next = 0;
    for (const QString& line : lines) {
        if (next < expected.size() && line.endsWith(QStringLiteral(" ") + expected[next]))
            ++next;
    }
    if (next < expected.size())
        ADD_FAILURE() << "missing log line: " << expected[next].toStdString() << "\nlog:\n"
                      << lines.join(QStringLiteral("\n")).toStdString();
    return next == expected.size();
}

QStringList ReceiverFixture::FiledFiles() const
{
    QStringList files;
    // Hidden files count too, so a dot file left below the root shows up in a test's comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (!relative.startsWith(QStringLiteral("(ServerStatus)")))
            files << relative;
    }
    files.sort();
    return files;
}

QStringList ReceiverFixture::StudyStateEntries() const
{
    QStringList entries;
    const QDir folder(root + QStringLiteral("/(ServerStatus)"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // The entry is read as UTF-16 code units, two bytes each. Empty lines do not count, and
        // value(7) takes the eighth of the rest, or an empty string when there are fewer.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                                bytes.size() / 2);
        entries << text.split(QChar(u'\n'), Qt::SkipEmptyParts).value(7);
    }
    return entries;
}

QString ReceiverFixture::Sample(const QString& name) const
{
    QDir().mkpath(sandbox + QStringLiteral("/samples"));
    return sandbox + QStringLiteral("/samples/") + name;
}

}  // namespace fetchwell
