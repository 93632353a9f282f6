// archivesettings: enters a local archive as a station in Fetchwell's settings (the
// store named by --registry) and prints what it changed; scripts/run-archive.sh calls it.
// The store is read and written by the programs' own settings store and station list.
//   archivesettings --registry FILE --station NAME --archive-ae AE --archive-port N
//                   --receive-port N --local-ae AE [--address ADDR] --image-root DIR

#include "tools/archivesettings/ArchiveArguments.h"
#include "tools/archivesettings/ArchiveEntry.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", qPrintable(line));
}

void report(const QString& path, const QStringList& changes, bool written)
{
    if (!changes.isEmpty()) {
        print(stdout, QStringLiteral("Fetchwell's settings (%1) changed:").arg(path));
        for (const QString& change : changes)
            print(stdout, QStringLiteral("  ") + change);
    } else if (written) {
        print(stdout, QStringLiteral("Fetchwell's settings (%1) already match the archive.").arg(path));
    }
    if (!written)
        print(stderr, QStringLiteral("archivesettings: the settings store %1 cannot be written").arg(path));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        print(stdout, archivesettings::usage());
        return 0;
    }
    archivesettings::ArchiveArguments arguments;
    const QString refused = archivesettings::readArguments(args, arguments);
    if (!refused.isEmpty()) {
        print(stderr, QStringLiteral("archivesettings: ") + refused + QLatin1Char('\n') + archivesettings::usage());
        return 2;
    }
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.registry));
    platform::SettingsStore store(path);
    QStringList changes;
    const bool written = archivesettings::enterArchive(store, arguments.entry, changes);
    report(path, changes, written);
    return written ? 0 : 1;
}
