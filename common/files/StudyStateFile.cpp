/*
 * Writes one small status file per item under a name that no other entry holds. AddItem::Write
 * drives the steps: OpenForWrite picks the name and creates the file, the header and study lines
 * follow, and FinishFile closes it or removes it on failure. The mutex covers the choice of name
 * and the creation, not the lines written afterwards. Nothing here creates the status folder, so
 * it must already exist.
 */
#include "common/files/StudyStateFile.h"

#include "common/log/ApplicationLog.h"
#include "platform/NamedMutex.h"
#include "platform/TextFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <ctime>

namespace common {

namespace {

// A writer that cannot get the mutex within this time gives up, and no file is created.
constexpr int kMutexWaitMs = 5000;
constexpr int kMaxErrorText = 1024;
constexpr int kMaxComputerName = 15;

// Milliseconds of the monotonic clock cut to 32 bits: 12 s and 345000000 ns give 12345. The value
// wraps after about 49.7 days; a repeated one is harmless because OpenForWrite steps past taken
// names.
quint32 tickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<quint32>(static_cast<quint64>(now.tv_sec) * 1000u + static_cast<quint64>(now.tv_nsec) / 1000000u);
}

}  // namespace

QString GetStudyStateTypeName(int type)
{
    // Indexed by StudyStateType, so the order must match the enum: 2 gives "ADD".
    static const char* const names[] = {"ANNOUNCE", "RECON", "ADD", "SWEEPER", "PACS", "RESCAN", "DELETE_TYPE"};
    return (type >= kStateAnnounce && type <= kStateDelete) ? QLatin1String(names[type])
                                                            : QStringLiteral("UNKNOWN_TYPE");
}

QString GetStudyStateSourceName(int source)
{
    static const char* const names[] = {"NONE", "ACQ", "RCN", "CORVEL", "FETCHWELL", "CD", "RESCAN", "ROTATED"};
    return (source >= kSourceNone && source <= kSourceRotated) ? QLatin1String(names[source])
                                                               : QStringLiteral("NONE");
}

QString StudyStateComputerName()
{
    // "reading-room-station.local" becomes "reading-room-st".
    const QString name = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).left(kMaxComputerName);
    return name.isEmpty() ? QStringLiteral("BadComputer") : name;
}

StudyStateItem::StudyStateItem(const QString& rootFolder)
    : StudyStateItem(rootFolder, StudyStateComputerName(), tickCount())
{
}

StudyStateItem::StudyStateItem(const QString& rootFolder, const QString& computerName, quint32 tick)
    : m_computerName(computerName.isEmpty() ? QStringLiteral("BadComputer") : computerName),
      m_tick(tick),
      m_rootFolder(rootFolder)
{
}

StudyStateItem::~StudyStateItem() = default;

QString StudyStateItem::GetFilePath()
{
    // Type 2, computer "WS1", tick 12345 and source 4 give "ss_02_WS1_00003039_04.txt"; without a
    // source the last field is left out.
    const QString name = m_source != kSourceNone
        ? platform::formatText(QStringLiteral("ss_%02x_%s_%08x_%02x.txt"), m_stateType, m_computerName, m_tick, m_source)
        : platform::formatText(QStringLiteral("ss_%02x_%s_%08x.txt"), m_stateType, m_computerName, m_tick);
    // Kept because WriteHeader writes this path into the file and FinishFile removes the file by
    // it.
    m_filePath = m_rootFolder + QStringLiteral("/(ServerStatus)/") + name;
    return m_filePath;
}

bool StudyStateItem::OpenForWrite()
{
    QString path = GetFilePath();
    platform::NamedMutex mutex(QStringLiteral("StudyStateMutex"));
    platform::NamedMutexLocker lock(mutex, kMutexWaitMs);
    if (!lock.owns())
        return false;
    // A name is taken by any entry, a link that points nowhere included.
    while (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        // The raised tick stays in the item, so the name, the header and tick() agree. Past the
        // largest value it wraps to 0.
        ++m_tick;
        path = GetFilePath();
    }
    const bool opened = OpenFile(path);
    if (opened)
        LogInfo("StudyStateItem::OpenForWrite() %s", path);
    return opened;
}

bool StudyStateItem::OpenFile(const QString& path)
{
    auto file = std::make_unique<CStdioFileEx>();
    CStdioFileEx::OpenError error;
    // Created exclusively: two writers never share a file, and nothing is written
    // through a link planted in the folder.
    const unsigned flags = CStdioFileEx::kModeCreateNew | CStdioFileEx::kModeWrite | CStdioFileEx::kShareExclusive |
                           CStdioFileEx::kTypeText | CStdioFileEx::kModeWriteUnicode;
    if (!file->Open(path, flags, &error)) {
        if (error.error != 0)
            LogError("StudyStateItem::OpenFile() Error opening %s: %s", path, error.message.left(kMaxErrorText));
        return false;
    }
    // Stored after a successful open, so WriteLine answers false while no file is open.
    m_file = std::move(file);
    return true;
}

bool StudyStateItem::WriteLine(const QString& text)
{
    return m_file && m_file->WriteString(platform::formatText(QStringLiteral("%s\n"), text));
}

bool StudyStateItem::WriteHeader()
{
    // The order of the lines is the file's format, and the first failed write stops the rest. The
    // tick is signed here: ffffffff in the name reads -1 in the file.
    return WriteLine(GetStudyStateTypeName(m_stateType)) && WriteLine(GetStudyStateSourceName(m_source)) &&
           WriteLine(m_computerName) && WriteLine(QString::number(static_cast<qint32>(m_tick))) &&
           WriteLine(m_filePath) && WriteLine(m_rootFolder);
}

bool StudyStateItem::FinishFile(bool written)
{
    // Close comes first in the expression so that it runs even when a write has already failed.
    written = m_file->Close() && written;
    m_file.reset();
    if (!written) {
        // A half-written file would announce a study with a broken description.
        QFile::remove(m_filePath);
        LogError("StudyStateItem::Write() Error writing %s", m_filePath);
    }
    return written;
}

AddItem::AddItem(const QString& rootFolder, const QString& study) : StudyStateItem(rootFolder), m_study(study) {}

AddItem::AddItem(const QString& rootFolder, const QString& study, const QString& computerName, quint32 tick)
    : StudyStateItem(rootFolder, computerName, tick), m_study(study)
{
}

bool AddItem::Write()
{
    // Leaving here matters: FinishFile uses the open file without checking that there is one.
    if (!OpenForWrite())
        return false;
    // The header already holds the item's own source; the added study's source is a separate line
    // after it.
    const bool written =
        WriteHeader() && WriteLine(GetStudyStateSourceName(m_addedSource)) && WriteLine(m_study);
    if (!FinishFile(written))
        return false;
    LogInfo("  %s Added  %s", GetStudyStateSourceName(m_addedSource), m_study);
    return true;
}

}  // namespace common
