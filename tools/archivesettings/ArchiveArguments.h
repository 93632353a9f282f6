#pragma once
// The command line of archivesettings:
//   --registry FILE --station NAME --archive-ae AE --archive-port N --receive-port N
//   --local-ae AE [--address ADDR] --image-root DIR
// each option once or more (the last counts), each with its value as the next argument.

#include "tools/archivesettings/ArchiveEntry.h"

#include <QString>
#include <QStringList>

namespace archivesettings {

struct ArchiveArguments {
    QString registry;  // the settings store's file
    ArchiveEntry entry;
};

// The usage line, "usage: archivesettings --registry FILE ...".
QString usage();

// Reads the arguments after the program's name into `arguments`. Empty when they are
// complete; else why they are refused (an unknown option, a missing value or option,
// a port that is no number 1..65535, a name the station list cannot keep).
QString readArguments(const QStringList& args, ArchiveArguments& arguments);

}  // namespace archivesettings
