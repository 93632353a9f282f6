#pragma once
// Study-state files: one small UTF-16 file per event in "<root>/(ServerStatus)",
// through which the workstation software learns of changes in its image store.
//
// Name: "ss_<type>_<computer>_<tick>_<source>.txt" (type and source as two hex
// digits, the tick as eight). Contents, one value per line, each ending in one line
// feed unit: type name, source name, computer name, tick (signed decimal), the file's
// own path, the root folder, and for an added study the added source's name and the
// study folder relative to the root. A free name is chosen and the file created under
// the named mutex "StudyStateMutex", shared by every writer on the machine.

#include "common/files/StdioFileEx.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace common {

enum StudyStateType { kStateAnnounce = 0, kStateRecon, kStateAdd, kStateSweeper, kStatePacs, kStateRescan, kStateDelete };
enum StudyStateSource { kSourceNone = 0, kSourceAcq, kSourceRcn, kSourceCorvel, kSourceFetchwell, kSourceCd, kSourceRescan, kSourceRotated };

QString GetStudyStateTypeName(int type);
QString GetStudyStateSourceName(int source);

// The computer's short name (host name up to its first ".", at most 15 characters),
// or "BadComputer" when there is none.
QString StudyStateComputerName();

class StudyStateItem {
public:
    explicit StudyStateItem(const QString& rootFolder);
    // For a writer that already knows the computer name and the tick.
    StudyStateItem(const QString& rootFolder, const QString& computerName, quint32 tick);
    virtual ~StudyStateItem();
    StudyStateItem(const StudyStateItem&) = delete;
    StudyStateItem& operator=(const StudyStateItem&) = delete;

    // The full path for the current tick (also kept in the item).
    virtual QString GetFilePath();
    // The base writes nothing.
    virtual bool Write() { return true; }

    quint32 tick() const { return m_tick; }

protected:
    bool OpenForWrite();
    bool OpenFile(const QString& path);
    bool WriteHeader();
    bool WriteLine(const QString& text);
    // Closes the file; when anything failed, the partial file is removed.
    bool FinishFile(bool written);

private:
    std::unique_ptr<CStdioFileEx> m_file;
    int m_stateType = kStateAdd;
    int m_source = kSourceFetchwell;
    QString m_computerName;
    quint32 m_tick = 0;
    QString m_filePath;
    QString m_rootFolder;
};

class AddItem : public StudyStateItem {
public:
    AddItem(const QString& rootFolder, const QString& study);
    AddItem(const QString& rootFolder, const QString& study, const QString& computerName, quint32 tick);

    // true when the whole file was written; false when it was not created or a
    // write failed (no partial file is left then).
    bool Write() override;

private:
    int m_addedSource = kSourceFetchwell;
    QString m_study;
};

}  // namespace common
