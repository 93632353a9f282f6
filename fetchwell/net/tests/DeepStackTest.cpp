// Where DCMTK's parser may run: here when the stack has room for the deepest nesting the
// bytes can reach, on a deep-stack thread always; what a job on one throws arrives with
// its caller; and a received data set is parsed where it must be, as seen from inside
// the parse.

#include "DcmtkDataSetParser.h"
#include "DicomEncoder.h"

#include "fetchwell/net/DeepStack.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/oflog.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace fetchwell {

namespace {

TEST(DeepStack, TheParserRunsWhereTheStackHoldsItsNesting)
{
    // A test thread has some MiB of stack: a few hundred levels fit, a million do not.
    EXPECT_TRUE(ParserFitsHere(500));
    EXPECT_FALSE(ParserFitsHere(1000000));
    bool fitsOnDeepStack = false, onDeepStack = false;
    ASSERT_TRUE(RunOnDeepStack([&] {
        fitsOnDeepStack = ParserFitsHere(1000000);
        onDeepStack = OnDeepStack();
    }));
    EXPECT_TRUE(fitsOnDeepStack);
    EXPECT_TRUE(onDeepStack);
    EXPECT_FALSE(OnDeepStack());
}

// Counts DCMTK's warnings by where they were logged: on a deep stack or elsewhere. The
// parser warns about elements out of order while it reads them, so the counts tell
// where it ran.
class ParserWitness : public dcmtk::log4cplus::Appender {
public:
    ~ParserWitness() override { destructorImpl(); }
    void close() override {}

    std::atomic<int> onDeepStack{0}, elsewhere{0};

protected:
    void append(const dcmtk::log4cplus::spi::InternalLoggingEvent&) override
    {
        ++(OnDeepStack() ? onDeepStack : elsewhere);
    }
};

// Watches DCMTK's warnings for a scope.
class WatchedParser {
public:
    WatchedParser() : m_logger(OFLog::getLogger("dcmtk.dcmdata")), m_level(m_logger.getLogLevel())
    {
        m_logger.setLogLevel(dcmtk::log4cplus::WARN_LOG_LEVEL);
        m_logger.addAppender(m_shared);
    }
    ~WatchedParser()
    {
        m_logger.removeAppender(m_shared);
        m_logger.setLogLevel(m_level);
    }
    WatchedParser(const WatchedParser&) = delete;
    WatchedParser& operator=(const WatchedParser&) = delete;

    const ParserWitness& Witness() const { return *m_witness; }

private:
    dcmtk::log4cplus::Logger m_logger;
    dcmtk::log4cplus::LogLevel m_level;
    ParserWitness* m_witness = new ParserWitness;
    dcmtk::log4cplus::SharedAppenderPtr m_shared{m_witness};
};

// A data set of `valueBytes` and more, whose first two elements come in descending order.
QByteArray TwoElementsOutOfOrder(int valueBytes)
{
    const testpeer::DicomEncoder encoder(EXS_LittleEndianExplicit);
    return encoder.Element(0x0010, 0x1001, "LO", "AB") + encoder.Element(0x0010, 0x1000, "LO", "AB")
        + encoder.Element(0x7FE0, 0x0010, "OB", QByteArray(valueBytes, 'p'));
}

// A data set whose bytes could nest deeper than the caller's stack holds is parsed on a
// deep stack; one that cannot, where it arrived.
TEST(DeepStack, AReceivedDataSetIsParsedOnADeepStackUnlessItsNestingFitsHere)
{
    struct Case {
        const char* name;
        int valueBytes;
        bool onDeepStack;
    };
    for (const Case& c : {Case{"a megabyte", 1 << 20, true}, Case{"a few bytes", 4, false}}) {
        const QByteArray bytes = TwoElementsOutOfOrder(c.valueBytes);
        ReceivedBytes received;
        received.Start(std::uint64_t(bytes.size()));
        received.Append(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
        std::unique_ptr<DcmDataset> dataset;
        const WatchedParser watched;
        ASSERT_TRUE(ParseDataSet(received, EXS_LittleEndianExplicit, dataset).good()) << c.name;
        EXPECT_EQ(watched.Witness().onDeepStack > 0, c.onDeepStack) << c.name;
        EXPECT_EQ(watched.Witness().elsewhere > 0, !c.onDeepStack) << c.name;
    }
}

// True once `flag` is set, false after ten seconds without.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return flag;
}

TEST(DeepStack, JobsOfSeveralThreadsRunAtOnceAndTheirFailuresComeBack)
{
    // A job that waits for a second one to run: they run on two threads at once.
    std::atomic<bool> firstRunning{false}, secondRan{false}, firstSawSecond{false};
    std::thread other([&] {
        RunOnDeepStack([&] {
            firstRunning = true;
            firstSawSecond = WaitFor(secondRan);
        });
    });
    EXPECT_TRUE(WaitFor(firstRunning));
    EXPECT_TRUE(RunOnDeepStack([&] { secondRan = true; }));
    other.join();
    EXPECT_TRUE(firstSawSecond);
    EXPECT_THROW(RunOnDeepStack([] { throw std::runtime_error("failed"); }), std::runtime_error);
}

}  // namespace

}  // namespace fetchwell
