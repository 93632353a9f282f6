/*
 * Prepares the station and the date texts of a query; a station that cannot be used comes back as
 * a default StationChoice, with found false and port 0.
 */
#include "fetchwell/query/QueryRequest.h"

#include "fetchwell/stations/StationInput.h"

#include <utility>

namespace fetchwell {

StationChoice ChooseNode(CDicomNode node)
{
    StationChoice choice;
    if (!StationPort(node, choice.port))
        return StationChoice();
    choice.node = std::move(node);
    choice.node.AETitle = TrimAeTitle(choice.node.AETitle);
    choice.found = true;
    return choice;
}

StationChoice ChooseStation(const CDicomNodeList& list, const QString& name)
{
    CDicomNode node;
    if (!GetNodeByStation(list, name, node))
        return StationChoice();
    return ChooseNode(std::move(node));
}

QString DicomDateText(const QDate& date)
{
    // The empty text makes BuildStudyIdentifier leave out the whole date range. Year 2024, month
    // 5, day 3 gives "20240503".
    if (!date.isValid())
        return QString();
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

}  // namespace fetchwell
