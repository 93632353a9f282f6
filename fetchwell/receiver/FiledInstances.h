#pragma once
// The objects already filed in the series folders that one filer files into: which
// file holds which SOP Instance UID, so that an object sent again takes the place of
// its file instead of lying beside it. A folder is read once, when the filer first
// files into it (each "*.dcm" file's meta information, never through a link), and
// kept up to date as the filer files.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace fetchwell {

class SeriesFolder;

class FiledInstances {
public:
    // The name of the file in the open `folder` that holds the instance; empty when
    // none does.
    QString NameOf(const SeriesFolder& folder, const QByteArray& sopInstanceUid);
    void Remember(const SeriesFolder& folder, const QByteArray& sopInstanceUid, const QString& name);

private:
    QHash<QByteArray, QString>& Folder(const SeriesFolder& folder);

    QHash<QString, QHash<QByteArray, QString>> m_folders;  // by folder path
};

// The Media Storage SOP Instance UID (0002,0003) of the Part 10 file open at `fd`;
// empty when the file has none (or is no Part 10 file).
QByteArray ReadFiledInstanceUid(int fd);

}  // namespace fetchwell
