#pragma once
// How DCMTK's parser reads one element, taken from DCMTK itself wherever it decides:
// the data dictionary (also for private tags, by their creator), its reading of a VR
// string, and the class it makes for a tag of that VR and length. The nesting scan
// walks the structure with these answers, so that it reads the bytes as the parser
// will (DcmItem::readTagAndLength and DcmItem::newDicomElement of DCMTK 3.6.7).

#include "ByteBlocks.h"

#include <dcmtk/dcmdata/dcpcache.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cstddef>
#include <memory>
#include <string>

class DcmElement;

namespace fetchwell {

// The parser's settings that the scan follows are DCMTK's defaults (this program
// changes none): empty when they are in force, else the first one that is not.
std::string ParserSettingNotFollowed();

enum class HeaderReading {
    kRead,
    kEndOfData,  // no byte left: the item or data set ends here
    kRefused,    // the parser fails on this header
};

struct ElementHeader {
    DcmTag tag;
    Uint32 length = 0;
    std::size_t size = 0;  // bytes of tag, VR and length field
};

// The header of the element of an item or data set at `position`, read in `syntax`
// with the private creators known in that item.
HeaderReading ReadElementHeader(BlockCursor& cursor, std::size_t position, const DcmXfer& syntax,
                                const DcmPrivateTagCache& creators, ElementHeader& header, std::string& refusal);

// What the parser makes of an element.
struct ElementKind {
    enum Kind {
        kValue,      // a value of `length` bytes, read as it stands
        kSequence,   // items of data sets, read in `contentSyntax`
        kFragments,  // encapsulated pixel data: items of bytes up to its delimiter
        kItemEnd,    // an item delimiter: the item or data set ends
        kRefused,    // the parser fails: `refusal` says why
    };
    Kind kind = kRefused;
    E_TransferSyntax contentSyntax = EXS_Unknown;  // of the value or the sequence's items
    std::unique_ptr<DcmElement> element;           // the parser's own object for it
    std::string refusal;
};

ElementKind ClassifyElement(DcmTag& tag, Uint32 length, E_TransferSyntax syntax, const DcmPrivateTagCache& creators);

// Where the parser looks up a private element's creator: an odd group, elements 0x1000
// and above (the invalid groups 0001 to 0007 and FFFF too).
bool InPrivateBlock(const DcmTagKey& tag);

// Where the parser may take an element's value for a private creator: an odd group,
// elements 0x10 to 0xFF (the invalid groups 0001 to 0007 and FFFF too).
bool StandsForACreator(const DcmTagKey& tag);

// Reads a value of `length` bytes at `position` into the parser's object of `kind`
// as the parser does.
void TakeValue(BlockCursor& cursor, std::size_t position, ElementKind& kind, Uint32 length);

// "(gggg,eeee)"
std::string TagText(const DcmTagKey& tag);

}  // namespace fetchwell
