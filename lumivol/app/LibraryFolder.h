#pragma once
// The private folder the image library is written into: "lumivol-<uid>" below the
// temporary folder (TMP when it names an existing folder, else /tmp, else the current
// folder). The folder is created 0700 and used only when it is a real folder (not a
// link) owned by the user that no one else can write; otherwise another user could
// swap the library for code of their own before the program loads it.

#include <QString>

namespace lumivol {

class LibraryFolder {
public:
    LibraryFolder() = default;
    ~LibraryFolder();
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;

    // Creates (when needed) and checks the folder; false with error() set when it
    // cannot be used.
    bool open();

    // The folder's path, and a descriptor of it for the *at() calls, so that every
    // file operation happens in the folder that was checked.
    QString path() const { return m_path; }
    int descriptor() const { return m_descriptor; }
    QString error() const { return m_error; }

    // The temporary folder the library folder is made in.
    static QString baseFolder();

private:
    bool fail(const QString& why);

    QString m_path;
    int m_descriptor = -1;
    QString m_error;
};

}  // namespace lumivol
