#pragma once
// The settings store that stands in for the current user's registry hive.
//
// One file in the format of a registry export (UTF-8):
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Norvane\Lumivol\Default Settings]
//   "Name"="text"            (\\ and \" escapes)
//   "Count"=dword:0000002a
//   "Lines"=hex(1):...      (a text with line breaks, or one that UTF-8 cannot carry,
//                            such as a file name with stray bytes: its UTF-16LE units)
//
// File: $XDG_CONFIG_HOME/Norvane/registry.reg (default ~/.config). Key paths and
// value names compare without regard to case. Every write takes a cross-process lock,
// loads the file again when it changed on disk, changes the one value and replaces the
// file atomically (temporary file + rename), so a value written meanwhile by another
// process is never lost. Every read, too, loads the file again when it changed on disk;
// an unchanged file is not parsed again. Values have no length limit. A hand-edited
// file with odd spacing or broken lines loads what it can.
//
// Lines that are not string or dword values (comments, other types) are kept as they
// stand when the file is rewritten. All calls are thread-safe.
//
// Key paths are relative to HKEY_CURRENT_USER and use backslashes, as in
// "Software\\Norvane\\Lumivol\\Default Settings".

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

class SettingsStore {
public:
    // The store of the current user (path from XDG_CONFIG_HOME at first use).
    static SettingsStore& instance();

    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString filePath() const;

    // Readers return true and set `value` when the value exists; otherwise they return
    // false and leave `value` as it was. readString of a dword value gives its decimal
    // text; readDword of a string value fails.
    bool readString(const QString& keyPath, const QString& name, QString& value) const;
    bool readDword(const QString& keyPath, const QString& name, quint32& value) const;

    // Writers create the key (and the store's folder) when needed. They return false
    // when the file cannot be read or written, or when a key path, name or text holds a
    // line break, which the format cannot keep; the store on disk is then unchanged.
    // deleteValue returns false when there is no such value.
    bool writeString(const QString& keyPath, const QString& name, const QString& value);
    bool writeDword(const QString& keyPath, const QString& name, quint32 value);
    bool deleteValue(const QString& keyPath, const QString& name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
