#pragma once
// What a Query or Retrieve command hands its worker: everything the worker reads,
// built on the GUI thread when the command starts, so that a worker never reads the
// dialog.

#include "fetchwell/stations/DicomNode.h"

#include <QDate>
#include <QString>

#include <atomic>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace fetchwell {

class CStoreSCP;
class CSysLog;

// The query form's criteria as exchanged from the controls.
struct QueryCriteria {
    QString lastName;
    QString firstName;
    QString patientId;
    QString accessionNumber;
    QString studyId;
    QDate from;
    QDate to;
    int modality = 0;  // selection of the modality combo: 0 "ALL", 1 "CT", 2 "PAN"
};

// The station the combo shows, as the workers connect to it.
struct StationChoice {
    bool found = false;  // the list has it and its stored port reads as 1..65535
    CDicomNode node;     // its AE title trimmed as DICOM reads it
    int port = 0;        // the one reading of node.Port (StationPort)
};

// The station as the workers connect to it: its AE title trimmed, its port read once;
// not found when the stored port lies outside 1..65535, which no connection may wrap.
StationChoice ChooseNode(CDicomNode node);

// The station of that name from the list; not found when the list has none of that
// name or its stored port lies outside 1..65535, which no connection may wrap.
StationChoice ChooseStation(const CDicomNodeList& list, const QString& name);

struct QueryRequest {
    QueryCriteria criteria;
    StationChoice station;
    QString localAe;
    const common::CDicomCharacterRepertoire* repertoire = nullptr;  // null: "ISO_IR 100"
    int nameGroup = 0;
    // The dialog's count of cleared lists when the query started: results of a query
    // whose list was cleared meanwhile are dropped.
    quint64 listGeneration = 0;
};

struct RetrieveRequest {
    StationChoice station;
    QString localAe;
    const common::CDicomCharacterRepertoire* repertoire = nullptr;  // decodes an Error Comment
    QString studyInstanceUid;
    QString seriesInstanceUid;
    bool autoClose = false;
    CStoreSCP* receiver = nullptr;  // not owned; the dialog keeps it until the worker is joined
};

// "%04d%02d%02d" of a date; empty for no date.
QString DicomDateText(const QDate& date);

}  // namespace fetchwell
