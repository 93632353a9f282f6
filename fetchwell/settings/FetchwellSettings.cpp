/*
 * Loads and saves the main dialog's settings across the registry and the application profile.
 * Loading fills a struct with defaults, hands most fields to a reader as their own fallback, and
 * checks the port, the AE title and the column widths after reading. Saving writes the struct
 * without such checks, so the limits apply on the way in. The current station and the
 * transfer-syntax flags have writers of their own, and SaveFetchwellSettings leaves both out.
 */
#include "fetchwell/settings/FetchwellSettings.h"

#include "common/app/DateHelpers.h"
#include "common/app/RegistryHelpers.h"
#include "common/app/VersionHelpers.h"
#include "fetchwell/settings/WorkstationImageRoot.h"
#include "fetchwell/stations/DicomNode.h"
#include "fetchwell/stations/StationInput.h"
#include "platform/Profile.h"

using common::GetCompanyName;
using common::GetLocaleShortDateFormat;
using common::ReadRegistryInt;
using common::ReadRegistryString;
using common::WriteRegistryString;

namespace fetchwell {

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kDateFormat = QStringLiteral("DateFormat");
// Paired by position with the pointers from flagsOf; reordering one without the other would store
// a flag under another flag's name.
const char* const kFlagNames[] = {"JPEGLossless", "LittleEndianExplicit", "LittleEndianImplicit"};

QString columnWidthName(int column)
{
    // Stored names count from 1, so column 0 is "ColumnWidth 1".
    return QStringLiteral("ColumnWidth %1").arg(column + 1);
}

std::array<int*, 3> flagsOf(TransferSyntaxFlags& flags)
{
    // The pointers lead into the caller's struct and hold only as long as it lives.
    return {&flags.jpegLossless, &flags.explicitLittleEndian, &flags.implicitLittleEndian};
}

void readInt(const QString& name, int& value)
{
    // The present value doubles as the fallback, so the field must hold its default before the
    // call.
    value = platform::applicationProfile().getInt(kSection, name, value);
}

void readString(const QString& name, QString& value)
{
    value = platform::applicationProfile().getString(kSection, name, value);
}

}  // namespace

FetchwellSettings DefaultFetchwellSettings()
{
    FetchwellSettings settings;
    // Lower case matters here: DateFormatEntries compares the pattern with lower-case ones.
    settings.dateFormat = GetLocaleShortDateFormat().toLower();
    return settings;
}

int ClampColumnWidth(int stored)
{
    // As unsigned, -5 is 4294967291 and takes the upper limit, while 0 takes the lower one.
    const unsigned width = unsigned(stored);
    return width > 200u ? 200 : width < 10u ? 10 : int(width);
}

QString TransferSyntaxKeyPath()
{
    return QStringLiteral("Software\\%1\\Fetchwell").arg(GetCompanyName());
}

FetchwellSettings LoadFetchwellSettings()
{
    FetchwellSettings s = DefaultFetchwellSettings();
    ReadRegistryString(kDateFormat, s.dateFormat, FamilyKeyPath());
    for (size_t i = 0; i < 3; ++i)
        ReadRegistryInt(TransferSyntaxKeyPath(), QString::fromLatin1(kFlagNames[i]), *flagsOf(s.flags)[i]);
    // Set before the profile is read, since the workstation root is the fallback for "RootFolder".
    s.rootFolder = GetWorkstationImageRoot();
    readString(QStringLiteral("RootFolder"), s.rootFolder);
    readInt(QStringLiteral("RecievePort"), s.receivePort);
    // Never wrapped to 16 bits: a port outside the range is taken as not stored.
    if (s.receivePort < 1 || s.receivePort > 65535)
        s.receivePort = kDefaultReceivePort;
    // The title is the calling AE title, the move destination and the receiver's own
    // title at once: one that any of them would encode otherwise matches nowhere.
    QString localAe = s.localAe;
    // Read into a copy, so s.localAe still holds the default if the stored title is refused.
    readString(QStringLiteral("LocalAE"), localAe);
    if (IsAcceptableAeTitle(localAe))
        s.localAe = TrimAeTitle(localAe);
    else
        s.refusedLocalAe = localAe;
    readInt(QStringLiteral("AutoClose"), s.autoClose);
    readInt(QStringLiteral("SortDirection"), s.sortDirection);
    readInt(QStringLiteral("SortColumn"), s.sortColumn);
    for (int c = 0; c < kResultColumns; ++c) {
        readInt(columnWidthName(c), s.columnWidths[size_t(c)]);
        // Widths are saved as given, so a stored 300 becomes 200 only here.
        s.columnWidths[size_t(c)] = ClampColumnWidth(s.columnWidths[size_t(c)]);
    }
    readString(QStringLiteral("CurrentSCP"), s.currentScp);
    readInt(QStringLiteral("FixRange"), s.fixRange);
    readInt(QStringLiteral("SelectedRange"), s.selectedRange);
    readString(QStringLiteral("LocalIPAddress"), s.localIpAddress);
    return s;
}

void SaveFetchwellSettings(const FetchwellSettings& s)
{
    WriteRegistryString(s.dateFormat, FamilyKeyPath(), kDateFormat);
    platform::Profile& profile = platform::applicationProfile();
    profile.writeString(kSection, QStringLiteral("RootFolder"), s.rootFolder);
    profile.writeInt(kSection, QStringLiteral("RecievePort"), s.receivePort);
    // After a refused title localAe holds the default, so saving the struct unchanged replaces the
    // stored text with that default.
    profile.writeString(kSection, QStringLiteral("LocalAE"), s.localAe);
    profile.writeInt(kSection, QStringLiteral("AutoClose"), s.autoClose);
    profile.writeString(kSection, QStringLiteral("LocalIPAddress"), s.localIpAddress);
    profile.writeInt(kSection, QStringLiteral("FixRange"), s.fixRange);
    profile.writeInt(kSection, QStringLiteral("SelectedRange"), s.selectedRange);
    profile.writeInt(kSection, QStringLiteral("SortDirection"), s.sortDirection);
    profile.writeInt(kSection, QStringLiteral("SortColumn"), s.sortColumn);
    for (int c = 0; c < kResultColumns; ++c)
        profile.writeInt(kSection, columnWidthName(c), s.columnWidths[size_t(c)]);
}

void WriteCurrentScp(const QString& name)
{
    platform::applicationProfile().writeString(kSection, QStringLiteral("CurrentSCP"), name);
}

void WriteTransferSyntaxFlags(const TransferSyntaxFlags& flags)
{
    // flagsOf needs a mutable struct, so the const argument is copied first.
    TransferSyntaxFlags copy = flags;
    for (size_t i = 0; i < 3; ++i)
        WriteRegistryString(QString::number(*flagsOf(copy)[i]), TransferSyntaxKeyPath(),
                            QString::fromLatin1(kFlagNames[i]));
}

}  // namespace fetchwell
