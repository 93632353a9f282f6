#pragma once
// The folder browser the folder picker shows: the folders of one folder in a list, the
// way up, and OK for the selected folder (or, with none selected, the one shown).
// It lists every folder, also one whose name is not UTF-8, and hands back a path that
// names it again (FileNameText.h).

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform {

class FolderBrowser : public QDialog {
public:
    // Shows `start`, or its nearest existing parent, or the home folder.
    FolderBrowser(QWidget* owner, const QString& title, const QString& start);

    QString folder() const { return m_folder; }
    // The folder OK chooses: the selected one, else the one shown.
    QString chosenFolder() const;
    // Shows `folder` and lists its folders.
    void showFolder(const QString& folder);

private:
    void enter(QListWidgetItem* item);
    void goUp();

    QString m_folder;
    QLabel* m_location;
    QListWidget* m_list;
    QPushButton* m_up;
};

}  // namespace platform
