#pragma once
// The main dialog's settings: what it reads when it opens and writes when it closes.
//
// Three places hold them: text values under the family key ("DateFormat"), the
// transfer-syntax flags as decimal text in "Software\<company>\Fetchwell", and the
// section "Settings" of the application profile. Missing values take the defaults.

#include <QString>

#include <array>

namespace fetchwell {

constexpr int kResultColumns = 7;
constexpr int kDefaultReceivePort = 104;

// The transfer syntaxes that the receiver accepts (1 accept, 0 refuse).
struct TransferSyntaxFlags {
    int jpegLossless = 1;
    int explicitLittleEndian = 1;
    int implicitLittleEndian = 0;
};

struct FetchwellSettings {
    QString dateFormat;  // the user's short date pattern in lower case by default
    QString rootFolder;  // the workstation image root by default
    int receivePort = kDefaultReceivePort;
    QString localAe = QStringLiteral("CALLING_AE");
    // A stored local AE title that could not be used, as it was stored (localAe is then
    // the default); empty when none. Never written.
    QString refusedLocalAe;
    int autoClose = 0;
    int sortDirection = 0;
    int sortColumn = 0;
    std::array<int, kResultColumns> columnWidths{80, 80, 120, 80, 80, 80, 120};
    QString currentScp;
    int fixRange = 0;
    int selectedRange = 0;
    QString localIpAddress;
    TransferSyntaxFlags flags;
};

// The defaults, before anything is read.
FetchwellSettings DefaultFetchwellSettings();

// Reads every stored value over the defaults; column widths are kept within 10..200,
// a receive port outside 1..65535 gives the default, the local AE title is trimmed,
// and one that Options would refuse (IsAcceptableAeTitle) gives the default.
FetchwellSettings LoadFetchwellSettings();
// Writes what the dialog writes when it closes: "DateFormat" and the profile values
// except "CurrentSCP" (the column widths as given, not limited). Failures are ignored.
void SaveFetchwellSettings(const FetchwellSettings& settings);
// "CurrentSCP", written when the user picks a station.
void WriteCurrentScp(const QString& name);
// The three flags as "0"/"1" in the transfer-syntax key.
void WriteTransferSyntaxFlags(const TransferSyntaxFlags& flags);

// A stored column width within 10..200, compared as an unsigned number (a negative
// value is a large one and becomes 200).
int ClampColumnWidth(int stored);

// "Software\<company name of the version block>\Fetchwell".
QString TransferSyntaxKeyPath();

}  // namespace fetchwell
