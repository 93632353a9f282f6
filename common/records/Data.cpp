/*
 * Fills a study record from a patient and a system record and derives its UIDs and key.
 * BuildStudyKey drives the rest: it copies both records first, because the UIDs need the copied
 * machine identity, and hashes the key last, from the finished study UID.
 */
#include "common/records/Data.h"

#include "common/crypto/CryptoHash.h"
#include "common/dicom/CharacterRepertoireRegistry.h"

namespace common {

namespace {

void freeLastFirst(std::vector<std::vector<quint16>>& buffers)
{
    // Popping from the back fixes the order, which clear() does not promise.
    while (!buffers.empty())
        buffers.pop_back();
}

const CDicomCharacterRepertoire* keyRepertoire(const QString& characterSet)
{
    const CDicomCharacterRepertoire* repertoire = FindCharacterRepertoire(characterSet);
    return repertoire ? repertoire : FindCharacterRepertoire(QByteArray("ISO_IR 100"));
}

}  // namespace

CData::CData() = default;

CData::~CData() = default;

void CData::FreeFrames(bool alsoBuffers)
{
    freeLastFirst(Frames);
    if (alsoBuffers)
        FreeBuffers();
}

void CData::FreeBuffers()
{
    freeLastFirst(Buffers);
}

void CData::SetPatient(const CDataPatient* patient)
{
    Patient = std::make_unique<CDataPatient>();
    if (patient)
        Patient->CopyFrom(*patient);
    else
        Patient->SetDefaults();
}

void CData::SetSystem(const CDataSystem& system)
{
    System = std::make_unique<CDataSystem>(system);
    ImageRootFolder = system.ImageRootFolder;
}

QString CData::GenerateUid(int kind) const
{
    return GenerateStudyUid(System->MachineId, kind, Clock);
}

void CData::BuildStudyKey(const CDataPatient& patient, CDataSystem& system)
{
    SetPatient(&patient);
    SetSystem(system);
    Uid = GenerateUid(0);
    if (UseStoredStudyUid == 1) {
        StudyUid = system.StudyUid;
    } else {
        StudyUid = GenerateUid(0);
        // Handed back to the caller so that a later call can reuse it; the copy in System was
        // taken earlier and keeps its previous value.
        system.StudyUid = StudyUid;
    }
    ExtendedUid = GenerateUid(1);
    MachineId = System->MachineId;
    KeyText = System->KeyText;
    Repertoire = keyRepertoire(patient.PatientName.CharacterSet);
    // Each part is encoded on its own and joined by a plain ':' byte, so the same text in another
    // character set can give another key.
    const QByteArray keyText = Repertoire->Encode(KeyText) + ':' + Repertoire->Encode(MachineId) + ':'
                             + Repertoire->Encode(StudyUid);
    StudyKey = QString::fromLatin1(CCryptoHash(keyText.constData()).result());
}

}  // namespace common
