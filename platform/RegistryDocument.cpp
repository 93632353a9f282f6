#include "platform/RegistryDocument.h"

#include <QByteArrayList>
#include <QStringConverter>
#include <QStringList>
#include <QStringDecoder>

namespace platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");
const QString kDwordPrefix = QStringLiteral("dword:");
const QString kHexStringPrefix = QStringLiteral("hex(1):");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decodeUtf8Line(const QByteArray& line)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder(line);
    return decoder.hasError() ? QString::fromLatin1(line) : text;
}

QStringList decodeLines(const QByteArray& data)
{
    QStringList lines;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(*QStringConverter::encodingForData(data));
        lines = QString(decoder(data)).split(QLatin1Char('\n'));
    } else {
        for (const QByteArray& line : data.split('\n'))
            lines << decodeUtf8Line(line);
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

void skipSpaces(QStringView line, qsizetype& pos)
{
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
}

// Reads a quoted text starting at the opening quote. Only \\ and \" are escapes; any
// other backslash is an ordinary character, as a person typing a path would expect.
bool readQuoted(QStringView line, qsizetype& pos, QString& out)
{
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c == QLatin1Char('\\') && pos + 1 < line.size()
            && (line[pos + 1] == QLatin1Char('\\') || line[pos + 1] == QLatin1Char('"')))
            ++pos;
        out += line[pos];
    }
    return false;
}

std::optional<quint32> parseDword(QStringView hex)
{
    if (hex.isEmpty() || hex.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : hex) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return value;
}

// A text with line breaks cannot stand between quotes on one line: as in a registry
// export it is written as its UTF-16LE bytes in hex, with a closing NUL.
QString hexString(const QString& text)
{
    QStringList bytes;
    for (QChar c : text + QChar(0)) {
        bytes << QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0'))
              << QStringLiteral("%1").arg(c.unicode() >> 8, 2, 16, QLatin1Char('0'));
    }
    return kHexStringPrefix + bytes.join(QLatin1Char(','));
}

bool parseHexString(QStringView hex, QString& text)
{
    const QList<QStringView> bytes = hex.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (bytes.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        bool lowOk = false, highOk = false;
        const uint unit = bytes[i].trimmed().toUInt(&lowOk, 16) | (bytes[i + 1].trimmed().toUInt(&highOk, 16) << 8);
        if (!lowOk || !highOk || unit > 0xFFFF)
            return false;
        text += QChar(char16_t(unit));
    }
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return true;
}

bool parseData(QStringView data, RegistryValue& value)
{
    if (data.startsWith(kHexStringPrefix, Qt::CaseInsensitive))
        return parseHexString(data.mid(kHexStringPrefix.size()), value.text);
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        return readQuoted(data, pos, value.text) && pos == data.size();
    }
    if (!data.startsWith(kDwordPrefix, Qt::CaseInsensitive))
        return false;
    const std::optional<quint32> dword = parseDword(data.mid(kDwordPrefix.size()).trimmed());
    if (!dword)
        return false;
    value.type = RegistryValue::Type::Dword;
    value.dword = *dword;
    return true;
}

// `"Name"="text"`, `"Name"=dword:0000002a` or `@="text"`, with any spacing.
std::optional<RegistryValue> parseValueLine(QStringView line)
{
    RegistryValue value;
    qsizetype pos = 0;
    skipSpaces(line, pos);
    if (pos < line.size() && line[pos] == QLatin1Char('@'))
        ++pos;
    else if (pos >= line.size() || line[pos] != QLatin1Char('"') || !readQuoted(line, pos, value.name))
        return std::nullopt;
    skipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    if (!parseData(line.mid(pos + 1).trimmed(), value))
        return std::nullopt;
    return value;
}

// The path of a key line "[...]"; a deletion line "[-...]" is not a key.
std::optional<QString> parseKeyLine(QStringView line)
{
    if (line.size() < 2 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']'))
        || line.startsWith(QLatin1String("[-")))
        return std::nullopt;
    return line.mid(1, line.size() - 2).trimmed().toString();
}

bool isHeader(QStringView line)
{
    return line.compare(kHeader, Qt::CaseInsensitive) == 0 || line.compare(kOldHeader, Qt::CaseInsensitive) == 0;
}

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString formatValue(const RegistryValue& value)
{
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    const QString data = value.type == RegistryValue::Type::Dword
        ? kDwordPrefix + QStringLiteral("%1").arg(value.dword, 8, 16, QLatin1Char('0'))
        : value.text.contains(QLatin1Char('\n')) || value.text.contains(QLatin1Char('\r')) ? hexString(value.text)
                                                                                           : quoted(value.text);
    return name + QLatin1Char('=') + data;
}

}  // namespace

bool RegistryValue::sameData(const RegistryValue& other) const
{
    if (type != other.type)
        return false;
    return type == Type::Dword ? dword == other.dword : text == other.text;
}

RegistryDocument RegistryDocument::parse(const QByteArray& data)
{
    RegistryDocument document;
    Key* key = nullptr;
    for (const QString& line : decodeLines(data)) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || isHeader(trimmed))
            continue;
        if (const std::optional<QString> path = parseKeyLine(trimmed)) {
            key = &document.keyForWriting(*path);
            continue;
        }
        document.addLine(key, line);
    }
    return document;
}

void RegistryDocument::addLine(Key* key, const QString& text)
{
    if (!key) {
        m_prologue.push_back(text);
        return;
    }
    // A value given twice takes the later data, as an import of the file would.
    if (const std::optional<RegistryValue> value = parseValueLine(text))
        setValue(key->path, *value);
    else
        key->lines.push_back(Line{std::nullopt, text});
}

QByteArray RegistryDocument::toText() const
{
    QString out = kHeader + QLatin1String("\n\n");
    for (const QString& line : m_prologue)
        out += line + QLatin1Char('\n');
    if (!m_prologue.empty())
        out += QLatin1Char('\n');
    for (const Key& key : m_keys) {
        out += QLatin1Char('[') + key.path + QLatin1String("]\n");
        for (const Line& line : key.lines)
            out += (line.value ? formatValue(*line.value) : line.raw) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

RegistryDocument::Key* RegistryDocument::findKey(const QString& keyPath)
{
    for (Key& key : m_keys) {
        if (sameName(key.path, keyPath))
            return &key;
    }
    return nullptr;
}

const RegistryDocument::Key* RegistryDocument::findKey(const QString& keyPath) const
{
    return const_cast<RegistryDocument*>(this)->findKey(keyPath);
}

RegistryDocument::Key& RegistryDocument::keyForWriting(const QString& keyPath)
{
    if (Key* key = findKey(keyPath))
        return *key;
    m_keys.push_back(Key{keyPath, {}});
    return m_keys.back();
}

const RegistryValue* RegistryDocument::findValue(const QString& keyPath, const QString& name) const
{
    const Key* key = findKey(keyPath);
    if (!key)
        return nullptr;
    for (const Line& line : key->lines) {
        if (line.value && sameName(line.value->name, name))
            return &*line.value;
    }
    return nullptr;
}

bool RegistryDocument::setValue(const QString& keyPath, const RegistryValue& value)
{
    Key& key = keyForWriting(keyPath);
    for (Line& line : key.lines) {
        if (!line.value || !sameName(line.value->name, value.name))
            continue;
        if (line.value->sameData(value))
            return false;
        const QString nameAsFirstWritten = line.value->name;
        *line.value = value;
        line.value->name = nameAsFirstWritten;
        return true;
    }
    key.lines.push_back(Line{value, QString()});
    return true;
}

bool RegistryDocument::removeValue(const QString& keyPath, const QString& name)
{
    Key* key = findKey(keyPath);
    if (!key)
        return false;
    for (auto it = key->lines.begin(); it != key->lines.end(); ++it) {
        if (it->value && sameName(it->value->name, name)) {
            key->lines.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace platform
