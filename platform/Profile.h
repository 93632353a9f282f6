#pragma once
// A program's profile: the values below
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
// in the settings store. Every read passes its own default.

#include <QString>

namespace platform {

class SettingsStore;

class Profile {
public:
    Profile(const QString& registryKey, const QString& profileName, SettingsStore* store = nullptr);

    // "Software\\<registry key>\\<profile name>"
    QString profileKeyPath() const;
    // profileKeyPath() + "\\" + section
    QString sectionKeyPath(const QString& section) const;

    // A dword value, or the decimal value of a string value; else `defaultValue`.
    int getInt(const QString& section, const QString& key, int defaultValue) const;
    QString getString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool writeInt(const QString& section, const QString& key, int value);
    bool writeString(const QString& section, const QString& key, const QString& value);

private:
    SettingsStore& store() const;

    QString m_registryKey;
    QString m_profileName;
    SettingsStore* m_store;
};

// The running program's profile, set up by the application base at start-up (while
// the program has one thread: the returned reference is not guarded). Before that it
// is the profile "Software\\Norvane\\<executable name>".
Profile& applicationProfile();
void setApplicationProfile(const QString& registryKey, const QString& profileName);

}  // namespace platform
