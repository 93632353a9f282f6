#pragma once
// DCMTK's dcmqrscp as the remote station on 127.0.0.1, filled with a small CT series
// and a DX image of one patient and a CT series of two more; its move destinations are
// the receiver of the fixture ("FETCHWELL") and an AE title on a port where nothing
// listens ("DOWNAE").

#include "fetchwell/query/QueryRequest.h"
#include "fetchwell/receiver/tests/ReceiverFixture.h"
#include "testsupport/DicomPeers.h"

#include <QStringList>

namespace fetchwell {

struct ArchiveStudy {
    const char* studyUid;
    const char* seriesUid;
    const char* patientName;
    const char* patientId;
    const char* studyDate;
    const char* accession;
    const char* studyId;
    const char* modality;
    int objects;
};

// Smith's CT and DX studies, Doe's and Smithson's CT studies.
extern const ArchiveStudy kArchiveStudies[4];

class ArchiveFixture : public ReceiverFixture {
protected:
    void TearDown() override;

    // Writes the sample objects, indexes them and starts dcmqrscp; the receiver's port
    // goes into the archive's host table.
    void StartArchive();
    StationChoice ArchiveStation() const;

    // The Patient IDs of findscu's study-level answers to the keys, in answer order.
    QStringList FindscuPatientIds(const QStringList& keys) const;

    testsupport::PeerProcess archive;
    int archivePort = 0;
};

}  // namespace fetchwell
