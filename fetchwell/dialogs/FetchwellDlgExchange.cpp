// The query form's exchange with its checks, and the wildcard guards of Patient ID and
// Accession #.

#include "fetchwell/dialogs/FetchwellDlg.h"

#include "common/dicomtext/DicomTextChecks.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "platform/MessageBoxService.h"

#include <QLineEdit>

using common::CheckDicomPersonName;
using common::CheckDicomShortString;
using common::DicomFieldFinding;
using common::DicomShortStringField;
using common::IDC_ACCESSION_NUMBER;
using common::IDC_FIRST_NAME;
using common::IDC_LAST_NAME;
using common::IDC_PATIENT_ID;
using common::IDC_STUDY_ID;
using common::kNoFieldControl;

namespace fetchwell {

namespace {

// Shows the finding's message; false when the exchange fails at its edit, which then
// has the focus with its text selected.
bool Report(CFetchwellDlg& dialog, const DicomFieldFinding& finding)
{
    if (!finding.message.isEmpty())
        platform::messageBoxes().show(finding.message, FetchwellTitle(), platform::kMbOk);
    if (finding.failControl == kNoFieldControl)
        return true;
    if (auto* edit = qobject_cast<QLineEdit*>(dialog.control(finding.failControl))) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

}  // namespace

bool CFetchwellDlg::DoDataExchange()
{
    m_criteria.accessionNumber = controlText(IDC_ACCESSION_NUMBER);
    if (!Report(*this, CheckDicomShortString(DicomShortStringField::AccessionNumber, *m_repertoire,
                                             m_criteria.accessionNumber)))
        return false;
    m_criteria.patientId = controlText(IDC_PATIENT_ID);
    if (!Report(*this, CheckDicomShortString(DicomShortStringField::PatientId, *m_repertoire, m_criteria.patientId)))
        return false;
    m_criteria.lastName = controlText(IDC_LAST_NAME);
    m_criteria.firstName = controlText(IDC_FIRST_NAME);
    m_criteria.studyId = controlText(IDC_STUDY_ID);
    if (!Report(*this, CheckDicomShortString(DicomShortStringField::StudyId, *m_repertoire, m_criteria.studyId)))
        return false;
    return Report(*this, CheckDicomPersonName(m_repertoire, m_nameGroup, m_criteria.lastName, m_criteria.firstName,
                                              QString(), QString(), QString()));
}

void CFetchwellDlg::GuardWildcard(int edit, unsigned message)
{
    // Only this edit is read and written: a failed check elsewhere never stops the
    // guard, and no other typed text is replaced.
    QString text = controlText(edit);
    if (!text.endsWith(QLatin1Char('*')))
        return;
    SetStatus(LoadFetchwellString(message));
    text.chop(1);
    setControlText(edit, text);
}

void CFetchwellDlg::onEditChange(int id)
{
    if (id == IDC_PATIENT_ID)
        GuardWildcard(IDC_PATIENT_ID, IDS_WILDCARD_PATIENT_ID);
    else if (id == IDC_ACCESSION_NUMBER)
        GuardWildcard(IDC_ACCESSION_NUMBER, IDS_WILDCARD_ACCESSION);
}

}  // namespace fetchwell
