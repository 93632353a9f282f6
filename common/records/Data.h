#pragma once
// The record of one study as a scanner workstation sees it: a patient record, a copy
// of the system record, frame buffers, UIDs made from the machine identity and the
// clock, and the study key: the SHA-1 digest (Base64, 27 characters) of
// "KeyText:MachineId:StudyUid" in the patient name's character set.

#include "common/records/DataPatient.h"
#include "common/records/DataSystem.h"
#include "common/records/StudyUid.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace common {

class CDicomCharacterRepertoire;

class CData {
public:
    CData();
    virtual ~CData();
    CData(const CData&) = delete;
    CData& operator=(const CData&) = delete;

    // Frees every buffer of Frames (last first), and then of Buffers when asked.
    virtual void FreeFrames(bool alsoBuffers);
    virtual void FreeBuffers();
    // Fills the record from the two records: Uid, StudyUid (the system record's when
    // UseStoredStudyUid is 1, else a new one, which is also stored in `system`),
    // ExtendedUid, MachineId, KeyText, Repertoire and StudyKey. A character set without
    // a repertoire ("?" included) encodes the key in "ISO_IR 100".
    virtual void BuildStudyKey(const CDataPatient& patient, CDataSystem& system);

    // A new patient record: a copy of `patient`, or the defaults for null.
    void SetPatient(const CDataPatient* patient);
    // A copy of the system record; its ImageRootFolder becomes the record's.
    void SetSystem(const CDataSystem& system);
    // A new UID of kind 0 or 1 for System's MachineId; System must be set.
    QString GenerateUid(int kind) const;

    QString Uid;
    qint32 UseStoredStudyUid = 0;
    std::vector<std::vector<quint16>> Buffers;
    std::vector<std::vector<quint16>> Frames;
    QString ImageRootFolder;
    QString StudyUid;
    QString MachineId;
    QString KeyText;
    QString StudyKey;
    std::unique_ptr<CDataPatient> Patient;
    std::unique_ptr<CDataSystem> System;
    QString ExtendedUid;
    const CDicomCharacterRepertoire* Repertoire = nullptr;

    // The clock of the UIDs (the system's unless a test sets another).
    UidClock Clock = UidClock::system();
};

}  // namespace common
