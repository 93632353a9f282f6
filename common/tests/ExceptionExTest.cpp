// Exceptions and the exported helpers: message wording, the log entry, the report box
// and what the helpers answer.

#include "common/app/ExceptionEx.h"
#include "common/app/ExportedFunctions.h"
#include "common/log/ApplicationLog.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using common::CApplicationLog;
using common::CExceptionEx;
using common::DoEvents;
using common::DoesFileExist;
using common::FormatWin32ErrorText;
using common::GetHresultString;
using common::HRESULT;
using common::HresultFromWin32;
using common::ReportException;
using common::kEAccessDenied;
using common::kEFail;
using common::kSOk;

namespace {

// Each log line ends in CR LF, so splitting leaves an empty string after the last one:
// "a\r\nb\r\n" gives "a", "b" and "". removeLast drops that tail. A file that cannot be opened
// gives an empty list.
QStringList logLines()
{
    QFile f(CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    lines.removeLast();
    return lines;
}

// Counts destructor runs through a pointer into the test, so the counter must outlive the
// exception.
class CountedException : public CExceptionEx {
public:
    explicit CountedException(int* deletions) : CExceptionEx(QStringLiteral("inner text")), m_deletions(deletions) {}
    ~CountedException() override { ++*m_deletions; }

private:
    int* m_deletions;
};

}  // namespace

TEST(ExceptionEx, MessageOfAccessDeniedCarriesSystemTextAndCode)
{
    CExceptionEx e("Saving the study", kEAccessDenied);
    QString text;
    e.GetMessage(text);
    // The system text keeps its own CR LF, so the code in brackets lands on a third line.
    EXPECT_EQ(text, "Saving the study\nAccess is denied.\r\n (HRESULT: 80070005)");
}

TEST(ExceptionEx, FailWritesContextAndEmptyLineAsOneErrorEntry)
{
    CExceptionEx e("Loading 100% of it", kEFail);
    // This code adds no system text, so the message ends right after the newline that follows the
    // context. The percent sign must come through as plain text.
    EXPECT_EQ(e.message(), "Loading 100% of it\n");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);  // start of the log, then the entry's two lines
    EXPECT_TRUE(lines[1].endsWith("| ERROR | Loading 100% of it |"));
    EXPECT_TRUE(lines[2].endsWith("| ERROR |  |"));
    // Equal first 40 characters show that both lines carry the same prefix, as parts of one entry.
    EXPECT_EQ(lines[1].left(40), lines[2].left(40));
}

TEST(ExceptionEx, ErrorMessageIsCutToTheBuffer)
{
    CExceptionEx e(QStringLiteral("0123456789abc"));
    // The buffer size counts the terminating zero: ten units hold nine of the thirteen characters.
    // The help value starts at 99 so that the expected 0 proves it was written.
    char16_t buffer[10];
    unsigned help = 99;
    EXPECT_TRUE(e.GetErrorMessage(buffer, 10, &help));
    EXPECT_EQ(QString::fromUtf16(buffer), "012345678");
    EXPECT_EQ(help, 0u);
}

TEST(ExceptionEx, ReportShowsLogsAndDeletesTheExceptionOnce)
{
    testsupport::RecordingMessageBoxService boxes;
    int deletions = 0;
    // ReportException takes over the heap object and deletes it, so the test must not. Without an
    // exception it still shows a box, made of the context and a newline, and the deletion count
    // stays at 1.
    ReportException("Writing the file", new CountedException(&deletions));
    ReportException("No exception", nullptr);
    EXPECT_EQ(deletions, 1);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Writing the file\ninner text");
    EXPECT_EQ(boxes.boxes()[0].flags, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(boxes.boxes()[1].text, "No exception\n");
    EXPECT_TRUE(logLines().join("\n").contains("| ERROR | inner text |"));
}

TEST(ExportedFunctions, DoesFileExistForFilesAndFoldersOnly)
{
    const QString dir = testsupport::sandboxDir();
    // The temporary QFile creates an empty file and closes it at the end of the statement, before
    // the checks look for it.
    QFile(dir + "/file").open(QIODevice::WriteOnly);
    EXPECT_TRUE(DoesFileExist(dir));
    EXPECT_TRUE(DoesFileExist(dir + "/file"));
    EXPECT_FALSE(DoesFileExist(dir + "/missing"));
    EXPECT_FALSE(DoesFileExist(QString()));
}

TEST(ExportedFunctions, HresultStringIsOverwrittenAndEmptyWithoutText)
{
    // Starting from "old" shows that the text is replaced and not appended to. The second code has
    // no system text, so the first answer must be cleared and not left standing.
    QString text = "old";
    GetHresultString(HresultFromWin32(2), text);
    EXPECT_EQ(text, "The system cannot find the file specified.\r\n");
    GetHresultString(static_cast<HRESULT>(0x8badf00du), text);
    EXPECT_EQ(text, "");
}

TEST(ExportedFunctions, DoEventsHandlesWaitingEventsAndQuitEndsNoLoop)
{
    // The two lambdas wait by different routes, a zero timer and a queued call, and a single
    // DoEvents must run both even though quit was called first.
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++handled; }, Qt::QueuedConnection);
    QCoreApplication::quit();
    DoEvents();
    EXPECT_EQ(handled, 2);

    // A loop that runs afterwards still runs until it is told to end.
    bool ranLater = false;
    // If the earlier quit still had an effect, exec would return 0 before the 20 ms timer fired.
    // The result 7 can only come from this lambda.
    QTimer::singleShot(20, [&] { ranLater = true; QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(ranLater);
}

TEST(ErrorTexts, Win32ErrorTextNamesCallCodeAndSystemText)
{
    EXPECT_EQ(FormatWin32ErrorText(5, "CryptAcquireContext()"),
              "CryptAcquireContext() Failed with error 5: Access is denied.\r\n");
    // A Win32 code fills the low 16 bits of the HRESULT: 5 becomes 0x80070005. Zero is the
    // exception and stays plain success.
    EXPECT_EQ(HresultFromWin32(5), kEAccessDenied);
    EXPECT_EQ(HresultFromWin32(0), kSOk);
}
