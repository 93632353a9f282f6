#pragma once
// The views of the main window by type: what tools and exports act on.

namespace lumivol {

enum ViewTypeId { kViewAxial = 0, kViewCC = 1, kViewRendered = 2, kViewAP = 3, kViewLL = 4 };

}  // namespace lumivol
