// The time from a received data set's bytes to its parse or its refusal, by shape and
// size: what the receiver and the requester's responses spend before a data set is
// filed or refused. Shapes that cost DCMTK's parser, or a walk over what it read, more
// than linear time:
//   wide items      one sequence of N empty items
//   many elements   N elements in ascending order (the plain shape, for reference)
//   descending      N elements in descending order
//   creator last    a private creator with the highest tag, then N private elements
//   many creators   N/2 private creators, then N/2 private elements after them
//   guessed values  Implicit VR: after an element out of order, N private elements whose
//                   values start with an item of undefined length (read as the
//                   sequences they may be, each would run to the end of the data)
// For each shape and size it prints the median time, the time a byte, and that time a
// byte against the smallest size of the same shape: flat for linear growth. With
// --against, the same cases are timed by another build's benchmark (one built from an
// older commit) in alternating rounds, and the ratios of the two stand side by side.
//
//   fetchwell_parse_bench [--sizes 10000,20000,40000] [--rounds 3] [--against PROGRAM]
//                         [--shapes NAME,NAME,...]

#include "DcmtkDataSetParser.h"
#include "ReceivedBytes.h"

#include "fetchwell/net/DeepStack.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/oflog/oflog.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace fetchwell;

namespace {

// Explicit VR Little Endian, written by hand: DCMTK's writer would sort the elements.
QByteArray U16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

QByteArray U32(quint32 value)
{
    return U16(quint16(value & 0xFFFF)) + U16(quint16(value >> 16));
}

QByteArray Element(quint16 group, quint16 element, const char* vr, const QByteArray& value)
{
    return U16(group) + U16(element) + QByteArray(vr, 2) + U16(quint16(value.size())) + value;
}

// The N-th of a run of distinct ascending public tags that no dictionary knows.
QByteArray NumberedElement(int n)
{
    return Element(quint16(0x1000 + 2 * (n / 0x8000)), quint16(0x0100 + n % 0x8000), "UL", U32(quint32(n)));
}

QByteArray WideItems(int count)
{
    QByteArray items;
    items.reserve(count * 8);
    for (int i = 0; i < count; ++i)
        items += U16(0xFFFE) + U16(0xE000) + U32(0);
    return U16(0x0008) + U16(0x1115) + "SQ" + U16(0) + U32(0xFFFFFFFFu) + items + U16(0xFFFE) + U16(0xE0DD) + U32(0);
}

QByteArray ManyElements(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += NumberedElement(i);
    return bytes;
}

QByteArray Descending(int count)
{
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += NumberedElement(i);
    return bytes;
}

QByteArray CreatorLast(int count)
{
    QByteArray bytes = Element(0x0011, 0x0010, "LO", "LAST");
    for (int i = 0; i < count; ++i)
        bytes += Element(0x0009, quint16(0x1000 + i % 0xF000), "UL", U32(quint32(i)));
    return bytes;
}

QByteArray ImplicitElement(quint16 group, quint16 element, const QByteArray& value)
{
    return U16(group) + U16(element) + U32(quint32(value.size())) + value;
}

QByteArray GuessedValues(int count)
{
    const QByteArray modality = ImplicitElement(0x0008, 0x0060, "CT");
    QByteArray bytes = modality + modality;
    for (int i = 0; i < count; ++i)
        bytes += ImplicitElement(0x0009, quint16(0x1000 + i % 0xF000), QByteArray::fromHex("feff00e0ffffffff"));
    return bytes;
}

QByteArray ManyCreators(int count)
{
    QByteArray bytes;
    const int creators = count / 2;
    quint16 group = 0x0009;
    for (int i = 0; i < creators; ++i) {
        group = quint16(0x0009 + 2 * (i / 240));
        bytes += Element(group, quint16(0x0010 + i % 240), "LO", "MAKER" + QByteArray::number(i % 10));
    }
    for (int i = 0; i < count - creators; ++i)
        bytes += Element(group, quint16(0x1000 + i % 0xF000), "UL", U32(quint32(i)));
    return bytes;
}

struct Shape {
    std::function<QByteArray(int)> make;
    E_TransferSyntax syntax = EXS_LittleEndianExplicit;
};

const std::map<std::string, Shape>& Shapes()
{
    static const std::map<std::string, Shape> shapes = {
        {"many elements", {ManyElements}}, {"wide items", {WideItems}},     {"descending", {Descending}},
        {"creator last", {CreatorLast}},   {"many creators", {ManyCreators}},
        {"guessed values", {GuessedValues, EXS_LittleEndianImplicit}},
    };
    return shapes;
}

const char* const kShapeOrder[] = {"many elements", "wide items",    "descending",
                                   "creator last",  "many creators", "guessed values"};

// Milliseconds from the bytes to the data set parsed or refused, and dropped: on a deep
// stack, where the receiver and the requesters read their associations.
double TimeParse(const QByteArray& bytes, E_TransferSyntax syntax, bool& filed)
{
    ReceivedBytes received;
    received.Start(std::uint64_t(bytes.size()));
    received.Append(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    QElapsedTimer timer;
    timer.start();
    RunOnDeepStack([&] {
        std::unique_ptr<DcmDataset> dataset;
        filed = ParseDataSet(received, syntax, dataset).good();
    });
    return double(timer.nsecsElapsed()) / 1e6;
}

// The child of --against: "--case SHAPE SIZE" prints the milliseconds of one parse.
int RunCase(const std::string& shape, int size)
{
    const auto found = Shapes().find(shape);
    if (found == Shapes().end())
        return 2;
    bool filed = false;
    const QByteArray bytes = found->second.make(size);
    TimeParse(bytes, found->second.syntax, filed);  // as the rounds in-process: warmed up
    const double ms = TimeParse(bytes, found->second.syntax, filed);
    std::printf("%.3f %d\n", ms, filed ? 1 : 0);
    return 0;
}

// The other build's milliseconds for one case, negative when it failed, and whether it
// parsed the data set.
double TimeOther(const QString& program, const std::string& shape, int size, bool& filed)
{
    QProcess child;
    child.start(program, {"--case", QString::fromStdString(shape), QString::number(size)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1.0;
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(' ');
    filed = figures.value(1) == "1";
    return figures.value(0).toDouble();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // DCMTK warns about every element out of order: thousands of lines.
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
    if (argc == 4 && std::string(argv[1]) == "--case")
        return RunCase(argv[2], std::atoi(argv[3]));

    std::vector<int> sizes = {10000, 20000, 40000};
    int rounds = 3;
    QString against, only;
    bench::CommandLine line;
    line.option("--sizes", "N,N,...", bench::numbers(sizes, 1), "elements (or items) of each shape");
    line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the median is printed");
    line.option("--against", "PROGRAM", bench::text(against), "another build's fetchwell_parse_bench, timed "
                                                              "in alternating rounds");
    line.option("--shapes", "NAME,NAME,...", bench::text(only), "only these shapes (default all)");
    if (!line.read(argc, argv))
        return line.exitStatus();
    const QStringList chosen = only.isEmpty() ? QStringList() : only.split(',');
    for (const QString& name : chosen) {
        if (!Shapes().count(name.toStdString()))
            return line.refuse("no shape is named \"" + name.toStdString() + "\"");
    }

    std::printf("%-14s %8s %10s %10s %10s %8s", "shape", "size", "bytes", "ms", "ns/byte", "growth");
    if (!against.isEmpty())
        std::printf(" %10s %10s %8s %8s", "other ms", "other ns/B", "growth", "this/other");
    std::printf("  outcome\n");
    std::fflush(stdout);
    for (const char* shape : kShapeOrder) {
        if (!chosen.isEmpty() && !chosen.contains(QString::fromLatin1(shape)))
            continue;
        double firstPerByte = 0, otherFirstPerByte = 0;
        for (int size : sizes) {
            const Shape& made = Shapes().at(shape);
            const QByteArray bytes = made.make(size);
            std::vector<double> own, other, ratios;
            bool filed = false, otherFiled = false;
            TimeParse(bytes, made.syntax, filed);  // warms the caches and the allocator
            for (int round = 0; round < rounds; ++round) {
                own.push_back(TimeParse(bytes, made.syntax, filed));
                if (!against.isEmpty()) {
                    // An older build that does not know the shape times nothing.
                    other.push_back(TimeOther(against, shape, size, otherFiled));
                    ratios.push_back(own.back() / other.back());
                }
            }
            const double ms = bench::median(own);
            const double perByte = ms * 1e6 / bytes.size();
            if (firstPerByte == 0)
                firstPerByte = perByte;
            std::printf("%-14s %8d %10d %10.2f %10.2f %7.2fx", shape, size, int(bytes.size()), ms, perByte,
                        perByte / firstPerByte);
            if (!against.isEmpty() && *std::min_element(other.begin(), other.end()) < 0) {
                std::printf(" %10s %10s %8s %8s", "-", "-", "-", "-");
            } else if (!against.isEmpty()) {
                const double otherPerByte = bench::median(other) * 1e6 / bytes.size();
                if (otherFirstPerByte == 0)
                    otherFirstPerByte = otherPerByte;
                std::printf(" %10.2f %10.2f %7.2fx %8.3f", bench::median(other), otherPerByte,
                            otherPerByte / otherFirstPerByte, bench::median(ratios));
            }
            std::printf("  %s", filed ? "parsed" : "refused");
            if (!against.isEmpty())
                std::printf(", other %s", otherFiled ? "parsed" : "refused");
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
