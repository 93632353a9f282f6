/*
 * Maps a section and key to a value in the settings store by building the key path from the
 * profile's names. Each read or write goes through store(), and one process-wide profile serves
 * callers that have none of their own.
 */
#include "platform/Profile.h"

#include "platform/SettingsStore.h"

#include <QFileInfo>


namespace platform {

Profile::Profile(const QString& registryKey, const QString& profileName, SettingsStore* store)
    : m_registryKey(registryKey), m_profileName(profileName), m_store(store)
{
}

QString Profile::profileKeyPath() const
{
    return QStringLiteral("Software\\") + m_registryKey + QLatin1Char('\\') + m_profileName;
}

QString Profile::sectionKeyPath(const QString& section) const
{
    return profileKeyPath() + QLatin1Char('\\') + section;
}

SettingsStore& Profile::store() const
{
    // Resolved at each use, so a profile made before the environment is set up still
    // finds the user's store.
    return m_store ? *m_store : SettingsStore::instance();
}

int Profile::getInt(const QString& section, const QString& key, int defaultValue) const
{
    const QString keyPath = sectionKeyPath(section);
    quint32 dword = 0;
    // A dword wins over a text. Its bits are taken as signed, so 0xFFFFFFFF reads as -1, the
    // reverse of what writeInt() stores.
    if (store().readDword(keyPath, key, dword))
        return int(dword);
    QString text;
    if (!store().readString(keyPath, key, text))
        return defaultValue;
    // " 42 " gives 42, while "42px" or a number too large for an int gives the default.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

QString Profile::getString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value = defaultValue;
    store().readString(sectionKeyPath(section), key, value);
    return value;
}

bool Profile::writeInt(const QString& section, const QString& key, int value)
{
    return store().writeDword(sectionKeyPath(section), key, quint32(value));
}

bool Profile::writeString(const QString& section, const QString& key, const QString& value)
{
    return store().writeString(sectionKeyPath(section), key, value);
}

namespace {

QString executableName()
{
    // Only the last suffix is dropped: a program file "tool.v2.bin" gives "tool.v2".
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).completeBaseName();
}

Profile*& currentProfile()
{
    // Never destroyed, like the store it reads: workers may outlive main().
    static Profile* profile = new Profile(QStringLiteral("Norvane"), executableName());
    return profile;
}

}  // namespace

Profile& applicationProfile()
{
    return *currentProfile();
}

// Assigns into the existing object, so references handed out earlier show the new names too.
void setApplicationProfile(const QString& registryKey, const QString& profileName)
{
    *currentProfile() = Profile(registryKey, profileName);
}

}  // namespace platform
