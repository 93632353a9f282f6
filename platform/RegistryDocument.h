#pragma once
// The text of a registry export, as the settings store keeps it: keys in file order,
// each with its string and dword values. Lines that are neither (comments, other value
// types, broken lines) stay in place verbatim, so rewriting a hand-edited file keeps
// everything that was typed into it.
//
// Key paths are full paths ("HKEY_CURRENT_USER\\Software\\..."). Paths and value names
// compare without regard to case and keep the case first written. Keys and values are
// found through indexes of their case-folded names, so a store of many thousands of
// keys loads and answers in time proportional to its size.

#include <QByteArray>
#include <QHash>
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
    // A value by its key's place in `m_keys` and its case-folded name.
    struct ValueRef {
        size_t key;
        QString name;
        bool operator==(const ValueRef& other) const { return key == other.key && name == other.name; }
        friend size_t qHash(const ValueRef& ref, size_t seed = 0) { return qHashMulti(seed, ref.key, ref.name); }
    };

    // The key's place in `m_keys`, or -1.
    qsizetype keyIndex(const QString& keyPath) const;
    size_t keyForWriting(const QString& keyPath);
    const Line* findLine(size_t key, const QString& name) const;
    bool setInKey(size_t key, const RegistryValue& value);
    void addLine(qsizetype key, const QString& text);

    std::vector<QString> m_prologue;  // lines before the first key
    std::deque<Key> m_keys;  // in file order
    QHash<QString, size_t> m_keyIndex;  // case-folded key path -> place in `m_keys`
    QHash<ValueRef, size_t> m_valueIndex;  // -> place in its key's `lines`
};

}  // namespace platform
