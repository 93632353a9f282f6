#pragma once
// A series folder below the receive root, reached without following links, and the
// files filed into it. Each file is first written under a temporary name that is
// created exclusively (never through a link, never sharing a file with another
// writer), then moved to its name: without replacing anything that is there (a taken
// name moves on to the next free one), or in one step in place of the file that holds
// the same object.

#include "platform/FileDescriptor.h"

#include <QString>
#include <QStringList>

namespace fetchwell {

class SeriesFolder {
public:
    // Opens the root (as given: the user chose it), then each of `levels` below it,
    // making the missing ones. A level that is a link or not a folder is not entered.
    // 0 when the last level is open, else the number of the level that failed (1 for
    // the first); -1 when the root cannot be opened. `Error()` says why.
    int Open(const QString& root, const QStringList& levels);
    bool IsOpen() const { return m_folder.valid(); }
    // The folder's path as root and levels joined by "/" (also after a failed Open, up
    // to the level that failed).
    const QString& Path() const { return m_path; }
    const QString& Error() const { return m_error; }
    int Descriptor() const { return m_folder.get(); }

    // A new, empty file that will become `name`: created under a hidden temporary name
    // that no file or link holds yet. Invalid on failure (Error() says why).
    platform::FileDescriptor CreateTemporary(const QString& name, QString& temporaryName);
    // Gives the complete temporary file its name, or the next free one when that is
    // taken (`name` then receives the one used). false (the temporary file removed)
    // when no name could be given.
    bool Commit(const QString& temporaryName, QString& name);
    // Gives the complete temporary file the name `name` in place of what holds it now,
    // at once (readers see the old file or the new one, never none). false, the
    // temporary file kept, when that failed.
    bool Replace(const QString& temporaryName, const QString& name);
    void Discard(const QString& temporaryName);

private:
    platform::FileDescriptor m_folder;
    QString m_path;
    QString m_error;
};

// The name tried after `name` when it is taken: "7.dcm" -> "8.dcm", "PAN.dcm" ->
// "PAN_1.dcm" -> "PAN_2.dcm".
QString NextFreeCandidate(const QString& name);

}  // namespace fetchwell
