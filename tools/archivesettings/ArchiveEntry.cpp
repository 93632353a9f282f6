/*
 * Brings a settings store in line with one archive, comparing each value before writing it. The
 * station is merged into the station list, which is kept as a single text, and then the profile
 * values are handled one by one. Both steps add to the same list of changes only after a write
 * succeeded, and a failed write ends the work, so the list names just what was written.
 */
#include "tools/archivesettings/ArchiveEntry.h"

#include "fetchwell/stations/DicomNode.h"
#include "platform/Profile.h"
#include "platform/RegistryDocument.h"
#include "platform/SettingsStore.h"

#include <optional>
#include <vector>

namespace archivesettings {

namespace {

using fetchwell::CDicomNode;
using fetchwell::CDicomNodeList;
using platform::RegistryValue;
using platform::SettingsStore;

// The value under the family key that LoadNodeList and SaveNodeList read and write.
const QString kNodeListValue = QStringLiteral("SCPList");
// Fetchwell's profile, under which its main dialog keeps its settings.
const QString kCompanyKey = QStringLiteral("Norvane");
const QString kProfileName = QStringLiteral("Fetchwell");
const QString kSection = QStringLiteral("Settings");

// Used for the change lines only; the stored text comes from FormatNodeList.
QString recordText(const CDicomNode& node)
{
    return QStringList{node.StationName, node.IPAddress, node.AETitle, node.Port}.join(QLatin1Char(','));
}

// Puts `station` into `list` in place of the one of its name (letter case aside), or
// at the end; the change line, empty when the list held it already.
QString putStation(CDicomNodeList& list, const CDicomNode& station)
{
    const auto it = fetchwell::FindNode(list, station.StationName);
    if (it == list.end()) {
        list.push_back(station);
        return QStringLiteral("station \"%1\" added: %2").arg(station.StationName, recordText(station));
    }
    if (it->IsEqual(station))
        return QString();
    // The old record has to be turned into text before the assignment below overwrites it.
    const QString change = QStringLiteral("station \"%1\": %2 -> %3")
                               .arg(station.StationName, recordText(*it), recordText(station));
    *it = station;
    return change;
}

bool enterStation(SettingsStore& store, const ArchiveEntry& entry, QStringList& changes)
{
    QString text;
    // A new store has no such value; the list then starts empty and the archive becomes its only
    // station.
    store.readString(fetchwell::FamilyKeyPath(), kNodeListValue, text);
    CDicomNodeList list;
    fetchwell::ParseNodeList(text, list);
    // The loopback address is the archive's own, as it runs on this machine. `entry.address` is
    // Fetchwell's receiving address and belongs to the profile settings instead.
    const CDicomNode station(entry.station, QStringLiteral("127.0.0.1"), entry.archiveAe,
                             QString::number(entry.archivePort));
    const QString change = putStation(list, station);
    if (change.isEmpty())
        return true;
    // All stations share one value, so the others are written again along with the changed one.
    if (!store.writeString(fetchwell::FamilyKeyPath(), kNodeListValue, fetchwell::FormatNodeList(list)))
        return false;
    changes << change;
    return true;
}

// The type keeps its default, which the functions below treat as text because they single out
// Dword alone.
RegistryValue textValue(const QString& name, const QString& text)
{
    RegistryValue value;
    value.name = name;
    value.text = text;
    return value;
}

RegistryValue numberValue(const QString& name, int number)
{
    RegistryValue value;
    value.name = name;
    value.type = RegistryValue::Type::Dword;
    // Ports from the command line lie in 1..65535, so they survive this conversion and the one
    // back to int in writeValue.
    value.dword = quint32(number);
    return value;
}

// The profile values that the archive needs, in the order they are written.
std::vector<RegistryValue> wantedSettings(const ArchiveEntry& entry)
{
    // "RecievePort" is the stored name as the programs read it; with another spelling the port
    // would land in a value they do not look at.
    std::vector<RegistryValue> wanted{textValue(QStringLiteral("CurrentSCP"), entry.station),
                                      numberValue(QStringLiteral("RecievePort"), entry.receivePort),
                                      textValue(QStringLiteral("LocalAE"), entry.localAe),
                                      textValue(QStringLiteral("RootFolder"), entry.imageRoot)};
    if (!entry.address.isEmpty())
        wanted.push_back(textValue(QStringLiteral("LocalIPAddress"), entry.address));
    return wanted;
}

std::optional<RegistryValue> storedValue(const SettingsStore& store, const QString& keyPath, const QString& name)
{
    RegistryValue value;
    value.name = name;
    // The number is tried first, and the type is set only once that reading succeeded, so a text
    // goes out with the default type.
    if (store.readDword(keyPath, name, value.dword)) {
        value.type = RegistryValue::Type::Dword;
        return value;
    }
    if (store.readString(keyPath, name, value.text))
        return value;
    return std::nullopt;
}

// A text quoted as the store writes it, a number as it is, or "(not set)".
QString shown(const std::optional<RegistryValue>& value)
{
    if (!value)
        return QStringLiteral("(not set)");
    if (value->type == RegistryValue::Type::Dword)
        return QString::number(value->dword);
    QString text = value->text;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // for a quote would be doubled too. For example, C:\a is shown as "C:\\a".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool writeValue(platform::Profile& profile, const RegistryValue& value)
{
    if (value.type == RegistryValue::Type::Dword)
        return profile.writeInt(kSection, value.name, int(value.dword));
    return profile.writeString(kSection, value.name, value.text);
}

bool enterSettings(SettingsStore& store, const ArchiveEntry& entry, QStringList& changes)
{
    platform::Profile profile(kCompanyKey, kProfileName, &store);
    for (const RegistryValue& value : wantedSettings(entry)) {
        // Reads from the same store and key that the profile writes to, since a plain optional
        // tells a value that is not set from one that is.
        const std::optional<RegistryValue> old = storedValue(store, profile.sectionKeyPath(kSection), value.name);
        // A value that is not set counts as different, so it is written and reported with "(not
        // set)" as its old side.
        if (old && old->sameData(value))
            continue;
        if (!writeValue(profile, value))
            return false;
        // arg() with several texts fills all places in one pass, so a "%2" inside a value stays as
        // it is.
        changes << QStringLiteral("%1: %2 -> %3").arg(value.name, shown(old), shown(value));
    }
    return true;
}

}  // namespace

bool enterArchive(SettingsStore& store, const ArchiveEntry& entry, QStringList& changes)
{
    // The station goes first because CurrentSCP names it: if the list cannot be written, the
    // settings are not touched and do not point to a station that was never entered.
    return enterStation(store, entry, changes) && enterSettings(store, entry, changes);
}

}  // namespace archivesettings
