#include "common/records/StudyUid.h"

#include "common/CommonConstants.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

constexpr int kMaxUidLength = 64;
constexpr int kSecondsTextLength = 10;

QString withoutLeadingZeros(const QString& digits)
{
    int first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return first == digits.size() ? QStringLiteral("0") : digits.mid(first);
}

// Root, machine digits and tail; machine digits are dropped from the left while the
// whole is longer than a UID may be (one digit always stays).
QString fitUid(QString machine, const QString& tail)
{
    const QString root = QString::fromLatin1(common::kUidRoot);
    const int excess = int(root.size() + machine.size() + tail.size()) - kMaxUidLength;
    if (excess > 0)
        machine = withoutLeadingZeros(machine.mid(qMin(excess, int(machine.size()) - 1)));
    return root + machine + tail;
}

// The UIDs made so far in this process, and the last counter given to each.
struct IssuedUids {
    std::mutex mutex;
    QSet<QString> issued;
    QHash<QString, quint32> counters;
};

IssuedUids& issuedUids()
{
    static IssuedUids uids;
    return uids;
}

QString uniqueUid(const QString& machine, const QString& tail)
{
    const QString base = fitUid(machine, tail);
    IssuedUids& uids = issuedUids();
    std::lock_guard<std::mutex> lock(uids.mutex);
    QString uid = base;
    quint32& counter = uids.counters[base];
    while (uids.issued.contains(uid))
        uid = fitUid(machine, tail + QLatin1Char('.') + QString::number(++counter));
    uids.issued.insert(uid);
    return uid;
}

}  // namespace

UidClock UidClock::system()
{
    return {[] { return QDateTime::currentDateTimeUtc(); }, QTimeZone::systemTimeZone()};
}

QString UidMachinePart(const QString& machineId)
{
    const int hyphen = machineId.indexOf(QLatin1Char('-'));
    const QString text = hyphen < 0 ? machineId : machineId.mid(hyphen + 1);
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return withoutLeadingZeros(digits);
}

QString UidSecondsText(const QDateTime& now, int year, const QTimeZone& zone)
{
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), zone);
    const qint64 seconds = qMax<qint64>(0, start.secsTo(now));
    return QString::number(seconds).rightJustified(kSecondsTextLength, QLatin1Char('9'));
}

QString GenerateStudyUid(const QString& machineId, int kind, const UidClock& clock)
{
    const QDateTime now = clock.now();
    QString tail = QLatin1Char('.') + UidSecondsText(now, 2000, clock.zone);
    if (kind == 1)
        tail += QLatin1Char('.') + UidSecondsText(now, 1999, clock.zone);
    return uniqueUid(UidMachinePart(machineId), tail);
}
