/*
 * Lets the user walk the folder tree one level at a time and pick a folder. showFolder() changes
 * the shown folder, its label, the Up button and the list together; activating an entry and going
 * up both end there. The list shows display names, while each item carries the full path used for
 * navigation and for the result.
 */
#include "platform/widgets/FolderBrowser.h"

#include "platform/FileNameText.h"
#include "platform/FolderListing.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString childPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString startingFolder(const QString& start)
{
    // Climbs until a folder exists: if /a/b/c and /a/b are missing, /a is taken. An empty or
    // relative start goes straight to the home folder.
    for (QString path = start; !path.isEmpty() && path.startsWith('/'); path = parentFolder(path)) {
        if (isFolder(path))
            return path;
    }
    return QDir::homePath();
}

}  // namespace

FolderBrowser::FolderBrowser(QWidget* owner, const QString& title, const QString& start)
    : QDialog(owner), m_location(new QLabel(this)), m_list(new QListWidget(this)), m_up(new QPushButton(tr("Up"), this))
{
    setWindowTitle(title);
    m_location->setObjectName("location");
    m_list->setObjectName("folders");
    m_up->setObjectName("up");
    // Push buttons in a QDialog are auto-default, so Return could otherwise press Up instead of
    // OK.
    m_up->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_location, 1);
    top->addWidget(m_up);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(title, this));
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_up, &QPushButton::clicked, this, [this] { goUp(); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { enter(item); });
    resize(420, 480);
    showFolder(startingFolder(start));
}

void FolderBrowser::showFolder(const QString& folder)
{
    m_folder = folder;
    m_location->setText(displayFileName(folder));
    m_up->setEnabled(!parentFolder(folder).isEmpty());
    m_list->clear();
    for (const QString& name : subfolderNames(folder)) {
        auto* item = new QListWidgetItem(displayFileName(name), m_list);
        item->setData(kPathRole, childPath(folder, name));
    }
}

QString FolderBrowser::chosenFolder() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, so both are checked.
    return item && item->isSelected() ? item->data(kPathRole).toString() : m_folder;
}

void FolderBrowser::enter(QListWidgetItem* item)
{
    // The path is copied out first, because showFolder() clears the list and so deletes this item.
    if (item)
        showFolder(item->data(kPathRole).toString());
}

void FolderBrowser::goUp()
{
    const QString parent = parentFolder(m_folder);
    if (!parent.isEmpty())
        showFolder(parent);
}

}  // namespace platform
