/*
 * Keeps the list of stations and stores it as one text value in the registry. Saving joins the
 * nodes into records and writes them; loading reads the text, splits it and passes each whole
 * record to AddNode. The station name is the key throughout, compared without regard to case, and
 * AddNode refuses a name that is already there.
 */
#include "fetchwell/stations/DicomNode.h"

#include "common/app/RegistryHelpers.h"

#include <QStringList>

#include <algorithm>

using common::ReadRegistryString;
using common::WriteRegistryString;

namespace fetchwell {

namespace {

const QString kNodeListValue = QStringLiteral("SCPList");
const QChar kRecordSeparator = QLatin1Char('|');
const QChar kFieldSeparator = QLatin1Char(',');

// A template so that both FindNode overloads share one comparison and get the iterator type that
// fits their list.
template <typename List>
auto findIn(List& list, const QString& name)
{
    return std::find_if(list.begin(), list.end(), [&name](const CDicomNode& node) {
        return node.StationName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

bool CDicomNode::IsEqual(const CDicomNode& other) const
{
    // Exact on the name too, unlike the lookup: "Main" and "MAIN" find the same station but are
    // not equal here.
    return StationName == other.StationName && IPAddress == other.IPAddress && AETitle == other.AETitle
        && Port == other.Port;
}

CDicomNodeList::iterator FindNode(CDicomNodeList& list, const QString& name)
{
    return findIn(list, name);
}

CDicomNodeList::const_iterator FindNode(const CDicomNodeList& list, const QString& name)
{
    return findIn(list, name);
}

bool GetNodeByStation(const CDicomNodeList& list, const QString& name, CDicomNode& node)
{
    const auto it = FindNode(list, name);
    // On a miss, `node` keeps whatever the caller had in it.
    if (it == list.end())
        return false;
    node = *it;
    return true;
}

bool AddNode(CDicomNodeList& list, const CDicomNode& node)
{
    if (FindNode(list, node.StationName) != list.end())
        return false;
    list.push_back(node);
    return true;
}

bool UpdateNode(CDicomNodeList& list, const CDicomNode& node)
{
    // The lookup uses the new node's own name, so an update can change the case of a name but
    // can't rename a station.
    const auto it = FindNode(list, node.StationName);
    if (it == list.end())
        return false;
    *it = node;
    return true;
}

bool DeleteNode(CDicomNodeList& list, const QString& name)
{
    const auto it = FindNode(list, name);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

QString FormatNodeList(const CDicomNodeList& list)
{
    if (list.empty())
        return QString();
    QString text(kRecordSeparator);
    for (const CDicomNode& node : list)
        text += QStringList({node.StationName, node.IPAddress, node.AETitle, node.Port}).join(kFieldSeparator)
            + kRecordSeparator;
    return text;
}

int ParseNodeList(const QString& text, CDicomNodeList& list)
{
    if (text.isEmpty())
        return 0;
    // One separator more than there are records, so "|a|b|" announces 2.
    const int announced = int(text.count(kRecordSeparator)) - 1;
    QString remainder = text.mid(1);
    for (int n = 0; n < announced; ++n) {
        const int end = int(remainder.indexOf(kRecordSeparator));
        const QString record = end < 0 ? remainder : remainder.left(end);
        remainder = end < 0 ? QString() : remainder.mid(end + 1);
        const QStringList fields = record.split(kFieldSeparator);
        // A record of another shape is damaged: none of its fields can be trusted.
        if (fields.size() != 4)
            continue;
        // A repeated name is dropped, so the first record with it wins.
        AddNode(list, CDicomNode(fields[0], fields[1], fields[2], fields[3]));
    }
    // Damaged and repeated records count too, so the result can exceed the number of nodes added.
    // Text without a separator announces -1, which becomes 0.
    return std::max(announced, 0);
}

QString FamilyKeyPath()
{
    return QStringLiteral("Software\\Norvane\\Halden");
}

int LoadNodeList(CDicomNodeList& list)
{
    QString text;
    if (ReadRegistryString(kNodeListValue, text, FamilyKeyPath()) != 0)
        return 0;
    // Nodes are added to what the list already holds; it isn't cleared first.
    return ParseNodeList(text, list);
}

bool SaveNodeList(const CDicomNodeList& list)
{
    return WriteRegistryString(FormatNodeList(list), FamilyKeyPath(), kNodeListValue);
}

}  // namespace fetchwell
