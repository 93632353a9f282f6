#include "common/dicom/UidGenerator.h"

#include "common/app/CommonConstants.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace common {

namespace {

constexpr int kMaxUidLength = 64;
constexpr int kPaddedLength = 10;

QString withoutLeadingZeros(const QString& digits)
{
    int first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return first == digits.size() ? QStringLiteral("0") : digits.mid(first);
}

QString padded(quint64 number)
{
    return QString::number(number).rightJustified(kPaddedLength, QLatin1Char('9'));
}

// Root, node digits and tail; node digits are dropped from the left while the whole
// is longer than a UID may be (one digit always stays).
QString fitUid(QString node, const QString& tail)
{
    const QString root = QString::fromLatin1(common::kUidRoot);
    const int excess = int(root.size() + node.size() + tail.size()) - kMaxUidLength;
    if (excess > 0)
        node = withoutLeadingZeros(node.mid(qMin(excess, int(node.size()) - 1)));
    return root + node + tail;
}

// The UIDs made in the current second, and the last counter given to each. UIDs of
// another second cannot be equal to them, so they are forgotten when the second
// changes: a receiver that runs for months does not gather every UID it made.
struct IssuedUids {
    std::mutex mutex;
    QString second;
    QSet<QString> issued;
    QHash<QString, quint32> counters;
};

IssuedUids& issuedUids()
{
    static IssuedUids uids;
    return uids;
}

QString uniqueUid(const QString& node, const QString& second, const QString& tail)
{
    const QString base = fitUid(node, tail);
    IssuedUids& uids = issuedUids();
    std::lock_guard<std::mutex> lock(uids.mutex);
    if (uids.second != second) {
        uids.second = second;
        uids.issued.clear();
        uids.counters.clear();
    }
    QString uid = base;
    quint32& counter = uids.counters[base];
    while (uids.issued.contains(uid))
        uid = fitUid(node, tail + QLatin1Char('.') + QString::number(++counter));
    uids.issued.insert(uid);
    return uid;
}

}  // namespace

UidClock UidClock::system()
{
    return {[] { return QDateTime::currentDateTimeUtc(); }, QTimeZone::systemTimeZone()};
}

QString UidSecondsText(const QDateTime& now, int year, const QTimeZone& zone)
{
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), zone);
    return padded(quint64(qMax<qint64>(0, start.secsTo(now))));
}

QString MakeUid(const QString& node, int kind, quint32 sequence, const UidClock& clock)
{
    const QDateTime now = clock.now();
    const QString second = UidSecondsText(now, 2000, clock.zone);
    QString tail = QLatin1Char('.') + second;
    if (kind == 1)
        tail += QLatin1Char('.') + UidSecondsText(now, 1999, clock.zone);
    else if (kind == 2)
        tail += QLatin1Char('.') + padded(sequence);
    return uniqueUid(withoutLeadingZeros(node), second, tail);
}

}  // namespace common
