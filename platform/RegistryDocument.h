#pragma once
// The text of a registry export, as the settings store keeps it: keys in file order,
// each with its string and dword values. Lines that are neither (comments, other value
// types, broken lines) stay in place verbatim, so rewriting a hand-edited file keeps
// everything that was typed into it.
//
// Key paths are full paths ("HKEY_CURRENT_USER\\Software\\..."). Paths and value names
// compare without regard to case and keep the case first written.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

namespace platform {

struct RegistryValue {
    enum class Type { String, Dword };

    QString name;  // "" is the key's default value, written "@"
    Type type = Type::String;
    QString text;
    quint32 dword = 0;

    bool sameData(const RegistryValue& other) const;
};

class RegistryDocument {
public:
    // Loads what it can: unknown lines are kept, never fatal. UTF-8 (a line that is not
    // valid UTF-8 is read as Latin-1) or UTF-16 with a byte-order mark.
    static RegistryDocument parse(const QByteArray& data);
    // UTF-8 text with the version 5.00 header, one blank line after each key.
    QByteArray toText() const;

    const RegistryValue* findValue(const QString& keyPath, const QString& name) const;
    // Both return false when the document did not change.
    bool setValue(const QString& keyPath, const RegistryValue& value);
    bool removeValue(const QString& keyPath, const QString& name);

private:
    struct Line {
        std::optional<RegistryValue> value;
        QString raw;
    };
    struct Key {
        QString path;
        std::vector<Line> lines;
    };

    Key* findKey(const QString& keyPath);
    const Key* findKey(const QString& keyPath) const;
    Key& keyForWriting(const QString& keyPath);
    void addLine(Key* key, const QString& text);

    std::vector<QString> m_prologue;  // lines before the first key
    std::deque<Key> m_keys;  // a deque: adding a key moves no other
};

}  // namespace platform
