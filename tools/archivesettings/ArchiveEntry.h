#pragma once
// A local archive entered in Fetchwell's settings: the archive becomes one station of
// the station list (a station of the same name, letter case aside, is updated, one
// missing is added, the others stay as they are), and Fetchwell's receive settings are
// set to what the archive's move destination needs. A value that already matches is
// neither written nor mentioned, so a second entry changes nothing.

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace archivesettings {

struct ArchiveEntry {
    QString station;    // the station's name
    QString archiveAe;  // the archive's AE title
    int archivePort = 0;
    int receivePort = 0;  // where Fetchwell receives what it retrieves
    QString localAe;      // Fetchwell's own AE title, the archive's move destination
    QString address;      // Fetchwell's receiving address; empty leaves it as it is
    QString imageRoot;
};

// Enters `entry` in `store`; one line per value that changed, in the order written:
//   station "<name>" added: <record>
//   station "<name>": <old record> -> <new record>
//   <value name>: <old> -> <new>     (texts quoted, numbers plain, "(not set)")
// False when a write failed (the values before it stay written, `changes` says which).
bool enterArchive(platform::SettingsStore& store, const ArchiveEntry& entry, QStringList& changes);

}  // namespace archivesettings
