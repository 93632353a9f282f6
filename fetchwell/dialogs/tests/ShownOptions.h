#pragma once
// The main dialog's settings as its user sees them: what the Options dialog shows when
// the Options button opens it (then cancelled, which changes nothing; opening Options
// empties the status line).

#include "fetchwell/dialogs/FetchwellDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/Options.h"
#include "testsupport/widgets/NextModal.h"

#include <QString>
#include <QStringList>

namespace fetchwell {

struct ShownOptions {
    QString rootFolder;
    QString port;
    QString localAe;
    QString dateFormat;
    QStringList addresses;
    QString address;  // the chosen one
    bool jpegLossless = false;
    bool explicitVr = false;
    bool implicitVr = false;
    bool autoClose = false;
};

inline ShownOptions ShowOptions(CFetchwellDlg& dialog)
{
    ShownOptions shown;
    testsupport::onNextModal<COptions>([&shown](COptions& options) {
        shown.rootFolder = options.controlText(IDC_ROOT_FOLDER);
        shown.port = options.controlText(IDC_RECEIVE_PORT);
        shown.localAe = options.controlText(IDC_LOCAL_AE);
        shown.dateFormat = options.controlText(IDC_DATE_FORMAT);
        for (int i = 0; i < options.comboCount(IDC_IP_ADDRESS_COMBO); ++i)
            shown.addresses << options.comboItemText(IDC_IP_ADDRESS_COMBO, i);
        shown.address = options.controlText(IDC_IP_ADDRESS_COMBO);
        shown.jpegLossless = options.isChecked(IDC_JPEG_LOSSLESS);
        shown.explicitVr = options.isChecked(IDC_EXPLICIT_VR);
        shown.implicitVr = options.isChecked(IDC_IMPLICIT_VR);
        shown.autoClose = options.isChecked(IDC_AUTO_CLOSE);
        options.sendCommand(IDCANCEL);
    });
    dialog.sendCommand(IDC_OPTIONS);
    return shown;
}

}  // namespace fetchwell
