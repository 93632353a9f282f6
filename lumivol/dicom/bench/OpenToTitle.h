#pragma once
// `lumivol R` (reopen the last folder) timed from the program's start to the title of
// its first slice, "Lumivol [1/<slices>] ...": the benchmark runs itself again as
// Lumivol on the offscreen platform, with settings of its own whose last folder is the
// series, and reads the child's report from its output.
//
// The start-up splash stays 5 s before the main window opens the series; it is closed
// at once unless asked for, as the window tests close it, so that the time is the
// program's own. The child reports when the splash showed and closed either way.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace lumivol {

// The child's side: Lumivol itself, reporting when its main window first shows and the
// first slice's title (milliseconds from here) on its output, and ending at the title.
// For main() when its first argument is kOpenChildArgument, its second the number of
// slices and its third, if any, kWithSplashArgument.
inline constexpr char kOpenChildArgument[] = "--as-lumivol";
inline constexpr char kWithSplashArgument[] = "--with-splash";
enum class Splash { ClosedAtOnce, AsItIs };
int RunAsLumivol(int argc, char** argv, int slices, Splash splash);

struct ChildTiming {
    double seconds = -1;  // from starting the child to its report; -1 when it did not get there
    QByteArray phases;    // what the child reported
};

// The parent's side: settings in `workFolder`, the child started and timed.
ChildTiming OpenToTitle(const QString& workFolder, const QString& series, int slices,
                        Splash splash = Splash::ClosedAtOnce);

// This program started again with `arguments`, timed until it writes `marker` on its
// output (and then ended).
ChildTiming TimeChild(const QStringList& arguments, const QProcessEnvironment& environment, const char* marker);

}  // namespace lumivol
