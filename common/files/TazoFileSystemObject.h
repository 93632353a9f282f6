#pragma once
// A file-system object that keeps one path in the forms the system needs (full path as
// text, and an 8-bit form for libraries that take narrow file names) with the Windows
// code and worded text of its last failure; CTazoFile makes sure a file exists. Nothing
// here throws or shows anything: every operation returns the Windows error code (0 for
// success) and the caller decides.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace common {

class CTazoFileSystemObject {
public:
    CTazoFileSystemObject() = default;
    virtual ~CTazoFileSystemObject() = default;

    virtual quint32 Open(const QString& path) = 0;

    QString m_strPath;      // absolute, cleaned path ("." and ".." removed, links kept)
    QString m_strPathW;     // the same text as m_strPath
    QByteArray m_strPathA;  // the path as the narrow file name (platform/FileNameText.h)
    quint32 m_dwError = 0;  // Windows code of the last failed step, 0 when none
    QString m_strError;     // "<call> failed with error <code>: <system text>", or empty

protected:
    // Records a failure of `callName` ("CreateFile()") with its code and system text.
    void SetError(quint32 code, const QString& callName);
    // Empties all fields, then sets both full paths; fails for an empty path or one that
    // no file name can carry.
    quint32 ResolveFullPath(const QString& path);
    // Fills m_strPathA from m_strPath.
    quint32 ResolveShortPath();
};

class CTazoFile : public CTazoFileSystemObject {
public:
    // Opens (creating an empty file when absent) and closes the file at once; read
    // m_dwError afterwards.
    explicit CTazoFile(const QString& path);

    quint32 Open(const QString& path) override;
};

// Creates `folder` with every missing parent; 0 when it exists afterwards (also when the
// path names an existing file), else the Windows code of the step that failed.
quint32 CreateDirectoryRecursive(const QString& folder);

// Appends the full paths of the files (not folders) that match "folder/wildcard" to
// `files`, in the order of their names compared without regard to case. The wildcard
// matches like Windows: "*" any run of characters, "?" one character, letter case
// ignored. Returns 0 when something matched (even only folders), 2 when nothing did,
// 3 when the folder is missing, else the Windows code of the failure.
quint32 FindFilesByPattern(QStringList& files, const QString& pattern);

}  // namespace common
