#include "fetchwell/query/QueryRequest.h"

#include "fetchwell/stations/StationInput.h"

namespace fetchwell {

StationChoice ChooseStation(const CDicomNodeList& list, const QString& name)
{
    StationChoice choice;
    if (!GetNodeByStation(list, name, choice.node) || !StationPort(choice.node, choice.port))
        return StationChoice();
    choice.node.AETitle = TrimAeTitle(choice.node.AETitle);
    choice.found = true;
    return choice;
}

QString DicomDateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

}  // namespace fetchwell
