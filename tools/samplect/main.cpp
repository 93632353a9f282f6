// samplect: writes a synthetic dental CT series for tests, benchmarks and the quick start.
//   samplect <folder> [--form single-native|single-lossless|multi-native|multi-baseline|
//            multi-extended|multi-lossless] [--size CxRxS] [--fragment-kb N]
//            [--source TITLE] [--patient-id ID] [--study-date YYYYMMDD|today] [--remember]
// --remember stores the folder as Lumivol's last folder, which "lumivol R" opens.

#include "tools/samplect/SampleSeriesWriter.h"

#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit code for main to pass on: 2 for a command line that cannot be read, whereas 1
// reports that writing the series or storing the folder failed.
int usage(const char* why)
{
    std::fprintf(stderr,
                 "samplect: %s\nusage: samplect <folder> [--form FORM] [--size CxRxS] [--fragment-kb N]"
                 " [--source TITLE] [--patient-id ID] [--study-date YYYYMMDD|today] [--remember]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The folder has to come first; an option in its place is refused rather than taken as a
    // folder name.
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--")))
        return usage("no folder given");
    samplect::SeriesOptions options;
    bool remember = false;
    // The header has no increment because the body moves i itself: by one for --remember, by two
    // for an option with its value.
    for (int i = 1; i < args.size();) {
        const QString& name = args[i++];
        // Handled before the check for a value, as --remember takes none and may be the last
        // argument.
        if (name == QLatin1String("--remember")) {
            remember = true;
            continue;
        }
        if (i >= args.size())
            return usage("option without value");
        const QString& value = args[i++];
        // Stays true for the options that take free text. A study date is checked only in
        // writeSampleSeries, so a wrong one ends with exit code 1, not 2.
        bool ok = true;
        if (name == QLatin1String("--form"))
            ok = samplect::parseSeriesForm(value, options.form);
        else if (name == QLatin1String("--size"))
            ok = samplect::parseVolumeSize(value, options.size);
        else if (name == QLatin1String("--fragment-kb"))
            options.fragmentKilobytes = value.toUInt(&ok);
        else if (name == QLatin1String("--source"))
            options.sourceTitle = value;
        else if (name == QLatin1String("--patient-id"))
            options.patientId = value;
        else if (name == QLatin1String("--study-date"))
            options.studyDate = value == QLatin1String("today")
                ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                : value;
        else
            return usage("unknown option");
        if (!ok)
            return usage("bad option value");
    }
    const QString error = samplect::writeSampleSeries(args[0], options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "samplect: %s\n", qPrintable(error));
        return 1;
    }
    // Reached only once the series is written, so a failed run leaves the stored folder alone.
    if (remember) {
        platform::Profile lumivol(QStringLiteral("Norvane"), QStringLiteral("Lumivol"));
        // Made absolute because a relative path would depend on the directory the reader starts
        // in.
        const QString folder = QFileInfo(args[0]).absoluteFilePath();
        if (!lumivol.writeString(QStringLiteral("Default Settings"), QStringLiteral("LastFolderLocation"), folder)) {
            std::fprintf(stderr, "samplect: cannot store the folder in the settings\n");
            // The series itself is already on disk at this point.
            return 1;
        }
    }
    return 0;
}
