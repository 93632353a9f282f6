/*
 * Turns a zoom's flags into its report codes: with notify, smooth gives data 105 and command 107,
 * otherwise both are 104.
 */
#include "lumivol/zoom/ZoomCompletion.h"

namespace lumivol {

ZoomCompletion MakeZoomCompletion(ZoomKind kind, uint64_t ticket, bool smooth, bool notify, ZoomResult result)
{
    ZoomCompletion completion;
    completion.kind = kind;
    completion.ticket = ticket;
    completion.result = result;
    completion.dataCode = smooth ? kZoomDataRendered : kZoomDataPainting;
    completion.command = notify ? (smooth ? kZoomCommandSmooth : kZoomCommandPainting) : 0;
    return completion;
}

}  // namespace lumivol
