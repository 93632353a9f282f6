/*
 * Picks the start mode from a single letter, so "-a", "/A" and "always" all give HostVolume.
 */
#include "lumivol/app/CommandLine.h"

namespace lumivol {

StartRequest ParseStartRequest(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return StartRequest::None;
    QString first = arguments.at(1);
    // Only one mark is removed: "--a" leaves "-a", which starts normally.
    if (first.startsWith('-') || first.startsWith('/'))
        first.remove(0, 1);
    // A lone "-" leaves an empty text, and at(0) below needs a character.
    if (first.isEmpty())
        return StartRequest::None;
    switch (first.at(0).unicode()) {
    case 'A':
    case 'a':
        return StartRequest::HostVolume;
    case 'R':
    case 'r':
        return StartRequest::LastFolder;
    default:
        return StartRequest::None;
    }
}

}  // namespace lumivol
