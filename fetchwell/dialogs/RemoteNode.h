#pragma once
// The remote-station dialog: adds, changes, deletes and tests stations on a copy of
// the main dialog's list, which the main dialog takes back only on "&Save".

#include "fetchwell/stations/DicomNode.h"
#include "platform/widgets/TemplateDialog.h"

namespace fetchwell {

class CRemoteNode : public platform::TemplateDialog {
public:
    // `selectionIndex`: the station selected when the dialog opens; `callingAe`: the
    // program's own AE title, the calling AE title of the test.
    CRemoteNode(const CDicomNodeList& list, int selectionIndex, const QString& callingAe, QWidget* parent = nullptr);

    const CDicomNodeList& StationList() const { return m_list; }
    // The station selected when the dialog was confirmed (-1 for none).
    int SelectionIndex() const { return m_selectionIndex; }

protected:
    void onCommand(int id) override;

private:
    void FillStationCombo();
    void OnBnClickedSave();
    void OnBnClickedDelete();
    void OnBnClickedTest();
    void OnBnClickedOk();
    void SetMessage(unsigned id);
    // The fields checked before a station is stored or tested: false after the
    // message box, with the focus on the field to mend.
    bool CheckInput(bool requireAll);
    // The station as typed, its AE title trimmed as DICOM reads it.
    CDicomNode TypedStation() const;

    CDicomNodeList m_list;
    int m_selectionIndex = 0;
    bool m_modified = false;
    QString m_callingAe;
};

}  // namespace fetchwell
