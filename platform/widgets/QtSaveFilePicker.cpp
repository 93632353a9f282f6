/*
 * Joins folder and name into the dialog's start path and turns its answer into a choice; a
 * cancelled dialog gives an empty path and so a default-constructed SaveFileChoice.
 */
#include "platform/widgets/QtSaveFilePicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace platform {

SaveFileChoice QtSaveFilePicker::pickSaveFile(const QString& title, const QString& folder, const QString& fileName)
{
    const QString start = QDir(folder).filePath(fileName);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, QString(), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return {};
    return {true, path};
}

}  // namespace platform
