// Times the settings store on a file of many sections, as a store shared by both
// programs grows: the start-up (a fresh store object, its first read and then the
// reads and writes that Lumivol's start makes), one read of a stored value and one
// write, each against a plain parse of the same file (read it, decode it, split it into
// lines), the least that any reader of the file must do.
//
//   settings_store_bench [--sections 5000,20000] [--rounds 5]
//
// Prints the median of the rounds (after one round that is not counted) for each figure
// and its ratio to the plain parse.

#include "platform/SettingsStore.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

using platform::SettingsStore;

namespace {

const QString kLumivolKey = QStringLiteral("Software\\Norvane\\Lumivol\\Default Settings");

// What Lumivol's start does with the store before its window shows: the reads of its
// window places, W/L table and default settings, and the writes of its path and of the
// processor's features.
constexpr int kStartReads = 46;
constexpr int kStartWrites = 2;

QString sectionKey(int i)
{
    return QStringLiteral("Software\\Norvane\\Studies\\Study %1").arg(i, 5, 10, QLatin1Char('0'));
}

// About 50 bytes a section, as in a store that has gathered a section per study; the
// programs' own sections come last, where a search from the top finds them last.
QByteArray storeText(int sections)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n";
    for (int i = 0; i < sections; ++i) {
        text += "[HKEY_CURRENT_USER\\" + sectionKey(i).toUtf8() + "]\n";
        text += "\"State\"=dword:" + QByteArray::number(i % 7, 16).rightJustified(8, '0') + "\n\n";
    }
    text += "[HKEY_CURRENT_USER\\" + kLumivolKey.toUtf8() + "]\n";
    for (int i = 0; i < kStartReads; ++i)
        text += "\"Setting" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i * 13) + "\"\n";
    return text;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

struct Figures {
    std::vector<double> plainParse, startUp, firstRead, read, write;
};

void runRound(const QString& path, const QByteArray& text, int sections, Figures& f)
{
    writeFile(path, text);
    f.plainParse.push_back(timeMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::exit(1);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (lines.size() < sections)
            std::exit(1);
    }));

    QString value;
    {
        SettingsStore store(path);
        f.firstRead.push_back(timeMs([&] { store.readString(kLumivolKey, QStringLiteral("Setting0"), value); }));
    }
    f.startUp.push_back(timeMs([&] {
        SettingsStore store(path);
        for (int i = 0; i < kStartReads; ++i)
            store.readString(kLumivolKey, QStringLiteral("Setting%1").arg(i), value);
        for (int i = 0; i < kStartWrites; ++i)
            store.writeString(kLumivolKey, QStringLiteral("Written%1").arg(i), path);
    }));

    SettingsStore store(path);
    store.readString(kLumivolKey, QStringLiteral("Setting0"), value);
    constexpr int kReads = 200;
    f.read.push_back(timeMs([&] {
                         for (int i = 0; i < kReads; ++i)
                             store.readString(sectionKey(i * 97 % sections), QStringLiteral("State"), value);
                     })
                     / kReads);
    constexpr int kWrites = 5;
    f.write.push_back(timeMs([&] {
                          for (int i = 0; i < kWrites; ++i)
                              store.writeDword(sectionKey(i * 1013 % sections), QStringLiteral("State"), quint32(100 + i));
                      })
                      / kWrites);
}

void print(const char* what, const std::vector<double>& figures, double reference)
{
    const double m = bench::median(figures);
    std::printf("  %-44s %10.3f ms  %9.2f x the plain parse\n", what, m, m / reference);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sectionCounts{5000, 20000};
    int rounds = 5;
    bench::CommandLine line;
    line.option("--sections", "N,N...", bench::numbers(sectionCounts, 1), "sizes of the settings file, in sections");
    line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the medians count");
    if (!line.read(argc, argv))
        return line.exitStatus();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("registry.reg"));
    for (const int sections : sectionCounts) {
        const QByteArray text = storeText(sections);
        Figures warmUp;  // the process's first allocations and reads of the file, not counted
        runRound(path, text, sections, warmUp);
        Figures f;
        for (int r = 0; r < rounds; ++r)
            runRound(path, text, sections, f);
        const double reference = bench::median(f.plainParse);
        std::printf("%d sections, %.2f MB, median of %d rounds:\n", sections, text.size() / 1e6, rounds);
        print("plain parse (read, decode, split into lines)", f.plainParse, reference);
        print("first read of a fresh store", f.firstRead, reference);
        std::printf("  %-44s\n", "start-up: a fresh store, Lumivol's");
        print(QStringLiteral("  %1 reads and %2 writes").arg(kStartReads).arg(kStartWrites).toUtf8().constData(),
              f.startUp, reference);
        print("one read of a stored value", f.read, reference);
        print("one write (the whole file rewritten)", f.write, reference);
    }
    return 0;
}
