/*
 * Judges station texts without changing them or keeping any state. CheckStationInput runs its
 * tests in turn and stops at the first that fails, and StationInputMessage maps that verdict to a
 * string number. StationPort reads a stored port through the same ParsePort as the input check, so
 * a text accepted on input gives the same number when connecting.
 */
#include "fetchwell/stations/StationInput.h"

#include "fetchwell/resources/FetchwellStrings.h"

#include <algorithm>

namespace fetchwell {

bool ParsePort(const QString& text, int& port)
{
    int at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        negative = text[at++] == QLatin1Char('-');
    qint64 value = 0;
    int digits = 0;
    // The cap keeps a long run of digits from overflowing and still lies above 65535: 70000 stays
    // as it is, twenty nines end at 100000, and both are refused below.
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at, ++digits)
        value = std::min<qint64>(value * 10 + (text[at].unicode() - '0'), 100000);
    if (digits == 0 || negative || value < 1 || value > 65535)
        return false;
    // Written only on success, so a refused text leaves the caller's number as it was.
    port = int(value);
    return true;
}

bool StationPort(const CDicomNode& node, int& port)
{
    return ParsePort(node.Port, port);
}

QString TrimAeTitle(const QString& aeTitle)
{
    qsizetype first = 0;
    qsizetype end = aeTitle.size();
    while (first < end && aeTitle[first] == QLatin1Char(' '))
        ++first;
    // Stopping at `first` makes a title of spaces alone come out empty.
    while (end > first && aeTitle[end - 1] == QLatin1Char(' '))
        --end;
    return aeTitle.mid(first, end - first);
}

bool IsAcceptableAeTitle(const QString& aeTitle)
{
    const QString trimmed = TrimAeTitle(aeTitle);
    const bool printableAscii = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    // all_of is true for an empty text, so a title of spaces alone gets past the character test
    // and is refused by IsValidAeTitle.
    return printableAscii && IsValidAeTitle(trimmed);
}

bool HasListSeparator(const QStringList& fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const QString& field) {
        return field.contains(QLatin1Char('|')) || field.contains(QLatin1Char(','));
    });
}

StationInputCheck CheckStationInput(const QString& name, const QString& address, const QString& aeTitle,
                                    const QString& port, bool requireAll)
{
    // Without `requireAll` only an empty name or address can pass: an empty port or AE title still
    // fails its own check below.
    if (requireAll && (name.isEmpty() || address.isEmpty() || aeTitle.isEmpty() || port.isEmpty()))
        return StationInputCheck::Incomplete;
    if (HasListSeparator({name, address, aeTitle, port}))
        return StationInputCheck::Separator;
    int number = 0;
    if (!ParsePort(port, number))
        return StationInputCheck::InvalidPort;
    if (!IsAcceptableAeTitle(aeTitle))
        return StationInputCheck::InvalidAeTitle;
    return StationInputCheck::Ok;
}

unsigned StationInputMessage(StationInputCheck check)
{
    switch (check) {
    case StationInputCheck::Incomplete:
        return IDS_INCOMPLETE_INPUT;
    case StationInputCheck::Separator:
        return IDS_STATION_FIELD_SEPARATOR;
    case StationInputCheck::InvalidPort:
        return IDS_INVALID_PORT;
    case StationInputCheck::InvalidAeTitle:
        return IDS_INVALID_AE_TITLE;
    case StationInputCheck::Ok:
        break;
    }
    return 0;
}

}  // namespace fetchwell
