/*
 * Turns the text of a registry export into keys and values that can be read and changed, and back
 * into text. parse() decodes the bytes into lines and passes those below a key to addLine(), which
 * stores what parseValueLine() understands and keeps other lines raw, so that toText() can write
 * them back in place. Parsing and setValue() both store through setInKey(). Two indexes lead from
 * folded names to positions in m_keys and in a key's lines, so a change to those vectors must
 * update them as well.
 */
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

// The form under which a key path or value name is indexed: two names that compare
// equal without regard to case have the same folded form.
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

QString decodeUtf8Line(const QByteArray& line)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder(line);
    return decoder.hasError() ? QString::fromLatin1(line) : text;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    // Each line is copied with toString(), because the views point into a text that may be the
    // caller's temporary.
    for (QStringView line : text.split(QLatin1Char('\n')))
        lines << (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line).toString();
    return lines;
}

QStringList decodeLines(const QByteArray& data)
{
    // A UTF-16 byte order mark decides the encoding before UTF-8 is tried; with it present,
    // encodingForData() has an answer to dereference.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(*QStringConverter::encodingForData(data));
        return splitLines(QString(decoder(data)));
    }
    // Mostly the whole file is UTF-8 and decodes at once; else line by line.
    QStringDecoder whole(QStringConverter::Utf8);
    const QString text = whole(data);
    if (!whole.hasError())
        return splitLines(text);
    // Decoding each line by itself confines the Latin-1 fallback to the lines that are not valid
    // UTF-8; the others keep their UTF-8 reading.
    QStringList lines;
    for (const QByteArray& line : data.split('\n'))
        lines << decodeUtf8Line(line.endsWith('\r') ? line.chopped(1) : line);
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
    // On success `pos` ends just behind the closing quote. A text such as "C:\dir\" fails: its
    // last backslash escapes the quote, so no closing quote is left, and `out` then holds a
    // partial text that the caller must drop.
    ++pos;
    while (pos < line.size()) {
        qsizetype stop = pos;
        while (stop < line.size() && line[stop] != QLatin1Char('"') && line[stop] != QLatin1Char('\\'))
            ++stop;
        out += line.mid(pos, stop - pos);
        pos = stop;
        if (pos == line.size())
            break;
        if (line[pos] == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        const bool escape = pos + 1 < line.size()
            && (line[pos + 1] == QLatin1Char('\\') || line[pos + 1] == QLatin1Char('"'));
        if (escape)
            ++pos;
        // Adds the escaped character, or the backslash itself when it escapes nothing.
        out += line[pos];
        ++pos;
    }
    return false;
}

std::optional<quint32> parseDword(QStringView hex)
{
    // Eight hex digits fill 32 bits, so a longer text would overflow. "2a" gives 2 * 16 + 10 = 42.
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

// A text with line breaks cannot stand between quotes on one line, and one with a lone
// surrogate (a file name's byte that is no part of UTF-8, see FileNameText.h) has no
// UTF-8 form: as in a registry export such a text is written as its UTF-16LE units in
// hex, with a closing NUL, which keeps every unit.
QString hexString(const QString& text)
{
    // The low byte of each unit comes first: "A" and a line feed become 41,00,0a,00,00,00, the
    // last pair being the closing NUL.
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
    // Two bytes make one unit, so an odd count is refused. Empty parts were skipped, which lets a
    // trailing comma pass.
    if (bytes.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        bool lowOk = false, highOk = false;
        const uint unit = bytes[i].trimmed().toUInt(&lowOk, 16) | (bytes[i + 1].trimmed().toUInt(&highOk, 16) << 8);
        if (!lowOk || !highOk || unit > 0xFFFF)
            return false;
        text += QChar(char16_t(unit));
    }
    // One closing NUL is dropped, matching the one hexString() adds. Data without it is accepted,
    // and further NULs stay in the text.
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
        // Anything behind the closing quote makes the line fail, so addLine() keeps it raw and the
        // extra text is not lost.
        return readQuoted(data, pos, value.text) && pos == data.size();
    }
    if (!data.startsWith(kDwordPrefix, Qt::CaseInsensitive))
        return false;
    const std::optional<quint32> dword = parseDword(data.mid(kDwordPrefix.size()).trimmed());
    if (!dword)
        return false;
    // Only this branch sets the type; the text forms leave the one a new RegistryValue starts
    // with.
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
    // The name stays empty for "@", and appendValue() turns an empty name back into "@".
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
    // Both headers are recognised on reading and left out of the document; toText() writes the
    // newer one itself.
    return line.compare(kHeader, Qt::CaseInsensitive) == 0 || line.compare(kOldHeader, Qt::CaseInsensitive) == 0;
}

void appendQuoted(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A proper pair is stepped over as a whole, otherwise its low half would be taken for a
        // lone surrogate in the next round.
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (text[at].isSurrogate())
            return true;
    }
    return false;
}

bool needsHexForm(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || hasLoneSurrogate(text);
}

void appendValue(QString& out, const RegistryValue& value)
{
    if (value.name.isEmpty())
        out += QLatin1Char('@');
    else
        appendQuoted(out, value.name);
    out += QLatin1Char('=');
    if (value.type == RegistryValue::Type::Dword) {
        out += kDwordPrefix;
        // Padded to eight digits, so 42 is written as 0000002a.
        out += QString::number(value.dword, 16).rightJustified(8, QLatin1Char('0'));
    } else if (needsHexForm(value.text)) {
        out += hexString(value.text);
    } else {
        appendQuoted(out, value.text);
    }
}

}  // namespace

bool RegistryValue::sameData(const RegistryValue& other) const
{
    // Names are not compared, and only the field that belongs to the type counts.
    if (type != other.type)
        return false;
    return type == Type::Dword ? dword == other.dword : text == other.text;
}

RegistryDocument RegistryDocument::parse(const QByteArray& data)
{
    RegistryDocument document;
    // -1 means that no key line has been seen yet, which sends lines to the prologue.
    qsizetype key = -1;
    for (const QString& line : decodeLines(data)) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || isHeader(trimmed))
            continue;
        if (const std::optional<QString> path = parseKeyLine(trimmed)) {
            // A key that appears again, even in other case, continues the first one, so its values
            // are merged there.
            key = qsizetype(document.keyForWriting(*path));
            continue;
        }
        // The untrimmed line is passed on, so a raw line keeps its indentation.
        document.addLine(key, line);
    }
    return document;
}

void RegistryDocument::addLine(qsizetype key, const QString& text)
{
    // Lines above the first key are kept as text even when they look like values, since there is
    // no key to hold them.
    if (key < 0) {
        m_prologue.push_back(text);
        return;
    }
    // A value given twice takes the later data, as an import of the file would.
    if (const std::optional<RegistryValue> value = parseValueLine(text))
        setInKey(size_t(key), *value);
    else
        m_keys[size_t(key)].lines.push_back(Line{std::nullopt, text});
}

QByteArray RegistryDocument::toText() const
{
    // Blank lines are dropped by parse() and set anew here, so loading and saving repeatedly does
    // not pile them up. Values come out in one standard spelling, raw lines as they were read.
    QString out = kHeader + QLatin1String("\n\n");
    for (const QString& line : m_prologue)
        out += line + QLatin1Char('\n');
    if (!m_prologue.empty())
        out += QLatin1Char('\n');
    for (const Key& key : m_keys) {
        out += QLatin1Char('[');
        out += key.path;
        out += QLatin1String("]\n");
        for (const Line& line : key.lines) {
            if (line.value)
                appendValue(out, *line.value);
            else
                out += line.raw;
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

qsizetype RegistryDocument::keyIndex(const QString& keyPath) const
{
    const auto it = m_keyIndex.constFind(folded(keyPath));
    return it == m_keyIndex.constEnd() ? -1 : qsizetype(*it);
}

size_t RegistryDocument::keyForWriting(const QString& keyPath)
{
    const QString name = folded(keyPath);
    const auto it = m_keyIndex.constFind(name);
    if (it != m_keyIndex.constEnd())
        return *it;
    // The size before push_back is the new key's index. Keys are not removed or reordered here, so
    // that index stays valid, also inside the ValueRef entries. The path keeps the spelling of its
    // first use.
    m_keyIndex.insert(name, m_keys.size());
    m_keys.push_back(Key{keyPath, {}});
    return m_keys.size() - 1;
}

const RegistryDocument::Line* RegistryDocument::findLine(size_t key, const QString& name) const
{
    const auto it = m_valueIndex.constFind(ValueRef{key, folded(name)});
    // The pointer leads into a vector, so adding or removing lines or keys can make it invalid.
    // The same holds for what findValue() returns.
    return it == m_valueIndex.constEnd() ? nullptr : &m_keys[key].lines[*it];
}

bool RegistryDocument::setInKey(size_t key, const RegistryValue& value)
{
    // Returns whether the document changed: true for a new value or other data, false when the
    // same data is already stored.
    const ValueRef ref{key, folded(value.name)};
    const auto it = m_valueIndex.constFind(ref);
    std::vector<Line>& lines = m_keys[key].lines;
    if (it == m_valueIndex.constEnd()) {
        m_valueIndex.insert(ref, lines.size());
        lines.push_back(Line{value, QString()});
        return true;
    }
    // Only lines that hold a value are entered in m_valueIndex, so the optional can be
    // dereferenced without a test.
    RegistryValue& stored = *lines[*it].value;
    if (stored.sameData(value))
        return false;
    // The assignment also overwrites the name, so the old spelling is put back: setting "WIDTH"
    // where "Width" is stored changes the data and keeps "Width".
    const QString nameAsFirstWritten = stored.name;
    stored = value;
    stored.name = nameAsFirstWritten;
    return true;
}

const RegistryValue* RegistryDocument::findValue(const QString& keyPath, const QString& name) const
{
    const qsizetype key = keyIndex(keyPath);
    const Line* line = key < 0 ? nullptr : findLine(size_t(key), name);
    return line ? &*line->value : nullptr;
}

bool RegistryDocument::setValue(const QString& keyPath, const RegistryValue& value)
{
    return setInKey(keyForWriting(keyPath), value);
}

bool RegistryDocument::removeValue(const QString& keyPath, const QString& name)
{
    const qsizetype key = keyIndex(keyPath);
    if (key < 0)
        return false;
    const auto it = m_valueIndex.constFind(ValueRef{size_t(key), folded(name)});
    if (it == m_valueIndex.constEnd())
        return false;
    // Copied before the erase, which makes the iterator invalid.
    const size_t removed = *it;
    m_valueIndex.erase(it);
    std::vector<Line>& lines = m_keys[size_t(key)].lines;
    lines.erase(lines.begin() + qsizetype(removed));
    // The values after it moved up by one line.
    for (size_t i = removed; i < lines.size(); ++i) {
        if (lines[i].value)
            m_valueIndex[ValueRef{size_t(key), folded(lines[i].value->name)}] = i;
    }
    return true;
}

}  // namespace platform
