#pragma once
// The Options dialog: receive root, port, own AE title, receive address, accepted
// transfer syntaxes, closing after a retrieval and the date format. It works on copies
// that the main dialog takes back on Save; only the transfer-syntax flags are written
// here, once the whole dialog is accepted.

#include "fetchwell/settings/FetchwellSettings.h"
#include "platform/widgets/TemplateDialog.h"

#include <QStringList>

namespace fetchwell {

struct OptionsValues {
    QString dateFormat;
    QString rootFolder;
    int port = 104;
    QString localAe;
    int autoClose = 0;
    QStringList localAddresses;
    QString ipAddress;
    TransferSyntaxFlags flags;
};

class COptions : public platform::TemplateDialog {
public:
    COptions(const OptionsValues& values, QWidget* parent = nullptr);

    const OptionsValues& Values() const { return m_values; }

protected:
    void onCommand(int id) override;

private:
    void OnInitDialog();
    void OnBnClickedOk();
    void OnBnClickedBrowse();
    // The dialog's own fields, checked before anything is taken: a port the receiver
    // can bind, an AE title that every association spells alike, an image root to
    // file into; false after the message, with the focus on the field.
    bool CheckFields();

    OptionsValues m_values;
};

}  // namespace fetchwell
