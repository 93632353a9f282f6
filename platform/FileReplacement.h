#pragma once
// A file written under a temporary name in its target's folder and renamed over the
// target only once it is complete: readers see the old file or the new one, never a
// part of one, and a failed write leaves the old file as it was and no partial file.
//
//     FileReplacement file(target);
//     bool ok = file.create();
//     if (ok && !writeAll(file.descriptor(), bytes))
//         ok = file.failWithErrno();
//     if (!ok || !file.commit())
//         report(file.errorText());
//
// The temporary file is removed by commit() on failure and by the destructor when
// commit() never ran.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

class FileReplacement {
public:
    // Whether commit() waits until the new file is on the disk before the rename, so
    // that even a power cut leaves the old file or the new one. Files that can be made
    // again (exports) may skip the wait: the rename still never shows a partial file
    // to a running reader.
    enum class Durability { Flushed, Unflushed };

    explicit FileReplacement(const QString& target, Durability durability = Durability::Flushed);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file, with the target's permissions when it exists. False
    // (error set) when the folder does not take a new file.
    bool create();
    // The temporary file, open for writing; -1 before create().
    int descriptor() const { return m_fd; }
    // Its name as the system holds it (FileNameText.h), for libraries that open files by name.
    const QByteArray& temporaryPath() const { return m_temporary; }

    // Flushes the temporary file to the disk (see Durability) and renames it over the
    // target. False
    // (error set) when either fails: the temporary file is gone, the target unchanged.
    bool commit();
    // Gives the file up: the temporary file is removed, the target left as it was.
    void abandon();

    // Records the failure of a write the caller made on the descriptor (from errno)
    // and returns false, for use in a condition.
    bool failWithErrno();

    // The Windows code of the first failure (kErrorSuccess without one) and its text,
    // without the line end.
    quint32 error() const { return m_error; }
    QString errorText() const;

private:
    void fail(int posixError);
    void closeDescriptor();

    QString m_target;
    Durability m_durability;
    QByteArray m_temporary;
    int m_fd = -1;
    quint32 m_error = 0;
};

}  // namespace platform
