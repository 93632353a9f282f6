#pragma once
// The seam between the receiver's association loop and the filing of what arrives:
// the loop hands over each received data set with its command and answers the peer
// as the outcome says.

#include "fetchwell/net/DicomMessage.h"

#include <QString>
#include <QtGlobal>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace fetchwell {

// C-STORE statuses the receiver answers with (DICOM PS3.4 B.2.3).
constexpr quint16 kStoreSuccess = 0x0000;
constexpr quint16 kStoreOutOfResources = 0xA700;
constexpr quint16 kStoreDataSetDoesNotMatchSopClass = 0xA900;
constexpr quint16 kStoreCannotUnderstand = 0xC000;
// An object of another series than the retrieval's: Refused, Not Authorized.
constexpr quint16 kStoreNotRequested = 0x0124;

struct FilingOutcome {
    enum Kind {
        kFiled,     // in place below the receive root: answer `status` (Success)
        kRefused,   // not filed, for what the object is: answer `status`, the association goes on
        kNotFiled,  // not filed, for where it goes or a failure inside the filing: no answer,
                    // the association ends
    };
    Kind kind = kNotFiled;
    // kNotFiled: a call on the file system below the receive root failed; `reason` names
    // the call and its error.
    bool rootFailed = false;
    quint16 status = kStoreCannotUnderstand;
    QString reason;        // why it was refused or not filed
    QString seriesFolder;  // the series folder's path once the object had one
    QString path;          // the filed file
    common::CDicomCharacterRepertoire* repertoire = nullptr;  // of the object's Specific Character Set, once read
};

// Turns `outcome` into a refusal with `status` and `reason`; what it found so far (the
// series folder, the repertoire) stays.
inline void Refuse(FilingOutcome& outcome, quint16 status, const QString& reason)
{
    outcome.kind = FilingOutcome::kRefused;
    outcome.status = status;
    outcome.reason = reason;
}

class ObjectFiling {
public:
    virtual ~ObjectFiling() = default;
    // Files the data set of `message` (its command, SOP class and transfer syntax
    // alongside) as object number `objectIndex` of the receiver below `rootFolder`.
    virtual FilingOutcome File(DicomMessage& message, int objectIndex, const QString& rootFolder) = 0;
    // After an association that filed objects: announces the study ("<Patient ID>/<date>/
    // <series>" below `rootFolder`) to the workstation; false when that failed.
    virtual bool AnnounceStudy(const QString& rootFolder, const QString& study) = 0;
};

}  // namespace fetchwell
