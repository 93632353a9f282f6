#include "platform/SettingsStore.h"

#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/RegistryDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Another process holds the store only for one read-modify-write; anything longer
// means it hangs, and the write then fails instead of blocking its caller for ever.
constexpr int kWriteLockTimeoutMs = 10000;

QString fullKeyPath(const QString& keyPath)
{
    QString path = keyPath;
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return QStringLiteral("HKEY_CURRENT_USER\\") + path;
}

// The file format has one line per value, so a key or value name cannot hold a line break.
bool fitsOnOneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

// What tells a changed file: a replaced file has another inode (the store keeps the
// loaded file open, so its inode number cannot be reused meanwhile); an edit in place
// changes size or modification time.
struct FileSignature {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;

    static FileSignature of(const struct stat& st)
    {
        return FileSignature{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    bool operator==(const FileSignature& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

enum class Change { None, Made, Refused };

}  // namespace

struct SettingsStore::Private {
    QString path;
    QByteArray nativePath;
    std::mutex mutex;
    RegistryDocument document;
    std::optional<FileSignature> loaded;
    FileDescriptor loadedFile;

    void forget();
    bool reload();
    bool refresh();
    bool replaceFile(const QByteArray& text);
    bool modify(const std::function<Change(RegistryDocument&)>& change);
    const RegistryValue* find(const QString& keyPath, const QString& name);
};

void SettingsStore::Private::forget()
{
    document = RegistryDocument();
    loaded.reset();
    loadedFile.reset();
}

// Loads the file as it is now; a missing file is an empty store. false when the file
// exists but cannot be read (the store then reads as empty, and must not be written
// over).
bool SettingsStore::Private::reload()
{
    // Without O_NONBLOCK, opening a named pipe in the file's place would wait for a
    // writer for ever; the check for a regular file below then refuses it.
    FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        const bool missing = errno == ENOENT;
        forget();
        return missing;
    }
    struct stat st;
    QByteArray data;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd.get(), data)) {
        qWarning("Settings store %s cannot be read", nativePath.constData());
        forget();
        return false;
    }
    document = RegistryDocument::parse(data);
    loaded = FileSignature::of(st);
    loadedFile = std::move(fd);
    return true;
}

// Loads the file again when it is not the one loaded last (false when it cannot be
// read, as for reload). A file that has not changed is not parsed again.
bool SettingsStore::Private::refresh()
{
    struct stat st;
    if (::stat(nativePath.constData(), &st) != 0) {
        const bool missing = errno == ENOENT;
        if (loaded || !missing)
            forget();
        return missing;
    }
    if (loaded && *loaded == FileSignature::of(st))
        return true;
    return reload();
}

// Writes the whole text to a temporary file beside the store and renames it over the
// store, so a reader sees either the old or the new file, never a part of one.
bool SettingsStore::Private::replaceFile(const QByteArray& text)
{
    QByteArray temporary = nativePath + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    struct stat old;
    if (::stat(nativePath.constData(), &old) == 0)
        ::fchmod(fd.get(), old.st_mode & 07777);
    struct stat st;
    if (!writeAll(fd.get(), text) || ::fsync(fd.get()) != 0
        || ::rename(temporary.constData(), nativePath.constData()) != 0 || ::fstat(fd.get(), &st) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    loaded = FileSignature::of(st);
    loadedFile = std::move(fd);
    return true;
}

// One read-modify-write under the store's lock file. Under the lock the file is read
// anew when another process has replaced it since, so a value that it wrote just
// before is kept.
bool SettingsStore::Private::modify(const std::function<Change(RegistryDocument&)>& change)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray lockPath = nativePath + ".lock";
    FileDescriptor lock(::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.valid() || !lockFileExclusive(lock.get(), kWriteLockTimeoutMs) || !refresh())
        return false;
    switch (change(document)) {
    case Change::None:
        return true;
    case Change::Refused:
        return false;
    case Change::Made:
        break;
    }
    if (replaceFile(document.toText()))
        return true;
    // The change is in the document but not on disk: the next call loads the file.
    forget();
    return false;
}

const RegistryValue* SettingsStore::Private::find(const QString& keyPath, const QString& name)
{
    refresh();
    return document.findValue(fullKeyPath(keyPath), name);
}

SettingsStore& SettingsStore::instance()
{
    // Never destroyed: workers that end after main() may still read settings.
    static SettingsStore* store = [] {
        QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!QDir::isAbsolutePath(configHome))
            configHome = QDir::homePath() + QStringLiteral("/.config");
        return new SettingsStore(configHome + QStringLiteral("/Norvane/registry.reg"));
    }();
    return *store;
}

SettingsStore::SettingsStore(const QString& filePath)
    : d(std::make_unique<Private>())
{
    d->path = filePath;
    d->nativePath = QFile::encodeName(filePath);
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const
{
    return d->path;
}

bool SettingsStore::readString(const QString& keyPath, const QString& name, QString& value) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const RegistryValue* stored = d->find(keyPath, name);
    if (!stored)
        return false;
    value = stored->type == RegistryValue::Type::Dword ? QString::number(stored->dword) : stored->text;
    return true;
}

bool SettingsStore::readDword(const QString& keyPath, const QString& name, quint32& value) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const RegistryValue* stored = d->find(keyPath, name);
    if (!stored || stored->type != RegistryValue::Type::Dword)
        return false;
    value = stored->dword;
    return true;
}

bool SettingsStore::writeString(const QString& keyPath, const QString& name, const QString& value)
{
    // A value with line breaks, or with a file name's stray bytes, is kept in hex form
    // by the document; names cannot be.
    if (!fitsOnOneLine(keyPath) || !fitsOnOneLine(name)) {
        qWarning("Settings store: a line break cannot be stored (value \"%s\")", qPrintable(name));
        return false;
    }
    RegistryValue stored;
    stored.name = name;
    stored.text = value;
    return d->modify([&](RegistryDocument& document) {
        return document.setValue(fullKeyPath(keyPath), stored) ? Change::Made : Change::None;
    });
}

bool SettingsStore::writeDword(const QString& keyPath, const QString& name, quint32 value)
{
    if (!fitsOnOneLine(keyPath) || !fitsOnOneLine(name))
        return false;
    RegistryValue stored;
    stored.name = name;
    stored.type = RegistryValue::Type::Dword;
    stored.dword = value;
    return d->modify([&](RegistryDocument& document) {
        return document.setValue(fullKeyPath(keyPath), stored) ? Change::Made : Change::None;
    });
}

bool SettingsStore::deleteValue(const QString& keyPath, const QString& name)
{
    return d->modify([&](RegistryDocument& document) {
        return document.removeValue(fullKeyPath(keyPath), name) ? Change::Made : Change::Refused;
    });
}

}  // namespace platform
