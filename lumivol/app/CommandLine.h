#pragma once
// Lumivol's command line. Only the first argument after the program name acts; one
// leading "-" or "/" is skipped and then only its first letter counts: "A"/"a" starts
// in host mode, "R"/"r" reopens the last folder; anything else starts normally.

#include <QStringList>

namespace lumivol {

enum class StartRequest { None, HostVolume, LastFolder };

// `arguments` as the process received them, the program name first.
StartRequest ParseStartRequest(const QStringList& arguments);

}  // namespace lumivol
