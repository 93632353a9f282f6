#pragma once
// The About box: the program icon, the program's title and the version of its own
// version block.

#include "platform/widgets/TemplateDialog.h"

#include <QPixmap>

namespace fetchwell {

class CAboutDlg : public platform::TemplateDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void onCommand(int id) override;
};

// "%d.%d.%d.%d" of the program's file version; empty when it has none.
QString GetModuleVersionText();

// The program icon (icon 133), for the main dialog and this box; null when it cannot be read.
QPixmap LoadProgramIcon();

}  // namespace fetchwell
