#include "DcmtkReferee.h"

#include "DcmtkDataSetParser.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/oflog/oflog.h>

#include <QDataStream>
#include <QFile>

#include <pthread.h>

namespace fetchwell::testpeer {

namespace {

ParserOutcome Parse(const EncodedCase& encoded)
{
    DcmInputBufferStream stream;
    if (!encoded.bytes.isEmpty())
        stream.setBuffer(encoded.bytes.constData(), offile_off_t(encoded.bytes.size()));
    stream.setEos();
    DcmDataset dataset;
    dataset.transferInit();
    const OFCondition result = dataset.read(stream, encoded.syntax);
    dataset.transferEnd();
    return {result.good(), SequenceDepth(dataset)};
}

struct Batch {
    std::vector<EncodedCase> cases;
    std::vector<ParserOutcome> outcomes;
};

void* ParseBatch(void* argument)
{
    Batch& batch = *static_cast<Batch*>(argument);
    for (const EncodedCase& encoded : batch.cases)
        batch.outcomes.push_back(Parse(encoded));
    return nullptr;
}

// The parser recurses once per level, and the depth count too: 2 GiB of stack (only
// what is touched is ever mapped) hold far more levels than any case has.
bool ParseOnLargeStack(Batch& batch)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::size_t(2) << 30);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, ParseBatch, &batch) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

// The child: --child dcmtk-parse <cases file> <outcomes file>
int RefereeMain(const QStringList& args)
{
    if (args.size() != 2)
        return 2;
    // The cases are made to provoke the parser's warnings: thousands of them.
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly))
        return 3;
    QDataStream cases(&in);
    Batch batch;
    while (!cases.atEnd()) {
        qint32 syntax = 0;
        QByteArray bytes;
        cases >> syntax >> bytes;
        batch.cases.push_back({E_TransferSyntax(syntax), bytes});
    }
    if (cases.status() != QDataStream::Ok || !ParseOnLargeStack(batch))
        return 4;
    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly))
        return 5;
    QDataStream outcomes(&out);
    for (const ParserOutcome& outcome : batch.outcomes)
        outcomes << bool(outcome.parsed) << qint32(outcome.depth);
    return 0;
}

const testsupport::ChildRegistration kReferee("dcmtk-parse", RefereeMain);

// The parser makes room for a value's whole length before it reads it. A case of some
// bytes whose length field a mutation made gigabytes long fails either way, but under
// AddressSanitizer each such allocation takes a long while: the child is given allocations
// of at most 256 MiB, which fail at once as the parser expects them to.
class SmallAllocationsInChildren {
public:
    SmallAllocationsInChildren() : m_had(qEnvironmentVariableIsSet("ASAN_OPTIONS")), m_old(qgetenv("ASAN_OPTIONS"))
    {
        qputenv("ASAN_OPTIONS", m_old + (m_old.isEmpty() ? "" : ":") + "max_allocation_size_mb=256:allocator_may_return_null=1");
    }
    ~SmallAllocationsInChildren()
    {
        if (m_had)
            qputenv("ASAN_OPTIONS", m_old);
        else
            qunsetenv("ASAN_OPTIONS");
    }
    SmallAllocationsInChildren(const SmallAllocationsInChildren&) = delete;
    SmallAllocationsInChildren& operator=(const SmallAllocationsInChildren&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

}  // namespace

std::vector<ParserOutcome> ParseWithDcmtk(const std::vector<EncodedCase>& cases)
{
    const QString casesPath = testsupport::sandboxDir() + "/referee-cases.bin";
    const QString outcomesPath = testsupport::sandboxDir() + "/referee-outcomes.bin";
    QFile in(casesPath);
    if (!in.open(QIODevice::WriteOnly))
        return {};
    QDataStream written(&in);
    for (const EncodedCase& encoded : cases)
        written << qint32(encoded.syntax) << encoded.bytes;
    in.close();
    QFile::remove(outcomesPath);
    {
        const SmallAllocationsInChildren small;
        if (testsupport::runProgram(testsupport::selfPath(), {"--child", "dcmtk-parse", casesPath, outcomesPath},
                                    240000)
            != 0)
            return {};
    }
    QFile out(outcomesPath);
    if (!out.open(QIODevice::ReadOnly))
        return {};
    QDataStream read(&out);
    std::vector<ParserOutcome> outcomes;
    while (!read.atEnd() && outcomes.size() < cases.size()) {
        bool parsed = false;
        qint32 depth = 0;
        read >> parsed >> depth;
        outcomes.push_back({parsed, int(depth)});
    }
    return outcomes.size() == cases.size() ? outcomes : std::vector<ParserOutcome>();
}

}  // namespace fetchwell::testpeer
