#pragma once
// What loader_bench is asked for on its command line.

#include "tools/samplect/JawPhantom.h"

#include <QDir>
#include <QString>

namespace lumivol {

struct LoaderBenchOptions {
    QString workFolder = QDir::tempPath() + QStringLiteral("/lumivol-loader-bench");
    samplect::VolumeSize size{512, 512, 400};
    int repeat = 3;
    int rounds = 5;
    bool loadsOnly = false;
    QString against;  // another build's loader_bench, for the loads in processes of their own
};

}  // namespace lumivol
