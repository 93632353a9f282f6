/*
 * Tells, one element at a time, how DCMTK's parser would read given bytes. ReadElementHeader
 * yields the tag and length that ClassifyElement takes, and TakeValue fills the object that
 * ClassifyElement had DCMTK make. The private creators known in the current item come from the
 * caller, as nothing is remembered between calls. The answers hold only under the parser settings
 * that ParserSettingNotFollowed checks.
 */
#include "DcmtkElementReading.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcobject.h>
#include <dcmtk/dcmdata/dcvr.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace fetchwell {

namespace {

// DCMTK decides an element's class in a protected member of DcmItem; asking it there
// is what makes the scan's reading the parser's own.
class ParserElementFactory : private DcmItem {
public:
    static OFCondition Make(DcmElement*& element, DcmTag& tag, Uint32 length, const DcmPrivateTagCache& creators,
                            OFBool& readAsUn)
    {
        // DCMTK takes the cache by a pointer to non-const, but only looks creators up in it.
        return DcmItem::newDicomElement(element, tag, length, const_cast<DcmPrivateTagCache*>(&creators), readAsUn);
    }
};

bool IsUnknownVr(DcmEVR vr)
{
    // DCMTK has two internal VRs besides UN for VR strings it does not know, one with a 4-byte and
    // one with a 2-byte length field.
    return vr == EVR_UN || vr == EVR_UNKNOWN || vr == EVR_UNKNOWN2B;
}

// The VR written in an explicit-VR header, as the parser takes it.
DcmVR ExplicitVr(BlockCursor& cursor, std::size_t position, const DcmTag& tag)
{
    // The third byte stays zero and ends the string after the two that are copied in.
    char vrName[3] = {};
    cursor.Copy(position, 2, reinterpret_cast<unsigned char*>(vrName));
    DcmVR vr(vrName);
    // The parser's work-around for a VR that some writers put on Pixel Data.
    if (!vr.isStandard() && tag == DCM_PixelData && std::strncmp(vrName, "OX", 2) == 0)
        vr.setVR(EVR_OW);
    return vr;
}

}  // namespace

std::string TagText(const DcmTagKey& tag)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%04X,%04X)", unsigned(tag.getGroup()), unsigned(tag.getElement()));
    return text;
}

std::string ParserSettingNotFollowed()
{
    struct Setting {
        const char* name;
        bool followed;
    };
    // `followed` is true while a setting has the value the scan counts on. Most must be off, but
    // dcmEnableCP246Support must be on and dcmStopParsingAfterElement must name no tag. They are
    // read at each call, so a later change is noticed by the next one.
    const Setting settings[] = {
        {"dcmAcceptUnexpectedImplicitEncoding", !dcmAcceptUnexpectedImplicitEncoding.get()},
        {"dcmPreferVRFromDataDictionary", !dcmPreferVRFromDataDictionary.get()},
        {"dcmPreferLengthFieldSizeFromDataDictionary", !dcmPreferLengthFieldSizeFromDataDictionary.get()},
        {"dcmReadImplPrivAttribMaxLengthAsSQ", !dcmReadImplPrivAttribMaxLengthAsSQ.get()},
        {"dcmIgnoreParsingErrors", !dcmIgnoreParsingErrors.get()},
        {"dcmReplaceWrongDelimitationItem", !dcmReplaceWrongDelimitationItem.get()},
        {"dcmConvertUndefinedLengthOBOWtoSQ", !dcmConvertUndefinedLengthOBOWtoSQ.get()},
        {"dcmConvertVOILUTSequenceOWtoSQ", !dcmConvertVOILUTSequenceOWtoSQ.get()},
        {"dcmEnableUnknownVRConversion", !dcmEnableUnknownVRConversion.get()},
        {"dcmEnableCP246Support", dcmEnableCP246Support.get()},
        {"dcmAutoDetectDatasetXfer", !dcmAutoDetectDatasetXfer.get()},
        {"dcmStopParsingAfterElement", dcmStopParsingAfterElement.get() == DCM_UndefinedTagKey},
    };
    for (const Setting& setting : settings) {
        if (!setting.followed)
            return setting.name;
    }
    return std::string();
}

HeaderReading ReadElementHeader(BlockCursor& cursor, std::size_t position, const DcmXfer& syntax,
                                const DcmPrivateTagCache& creators, ElementHeader& header, std::string& refusal)
{
    // `position` must not lie past the end, or this unsigned difference wraps.
    const std::size_t available = cursor.Size() - position;
    if (available == 0)
        return HeaderReading::kEndOfData;
    const bool explicitVr = syntax.isExplicitVR();
    // Enough for the tag, and in explicit VR for the two VR letters. Whether the length field is
    // there too can be tested only once the VR has told the header's size.
    if (available < (explicitVr ? 6u : 4u)) {
        refusal = "the data end inside an element header";
        return HeaderReading::kRefused;
    }
    DcmTag tag(cursor.Read16(position), cursor.Read16(position + 2));
    DcmEVR vr = tag.getEVR();
    // Items and delimiters carry no VR, whatever the syntax.
    if (explicitVr && vr != EVR_na) {
        const DcmVR written = ExplicitVr(cursor, position + 4, tag);
        tag.setVR(written);
        vr = written.getEVR();
        // Let through, it would be measured below as an item's header, which has no VR field.
        if (vr == EVR_na) {
            refusal = "element " + TagText(tag) + " has the VR of an item";
            return HeaderReading::kRefused;
        }
    }
    if (InPrivateBlock(tag)) {
        // A private tag is found in the dictionary only together with its creator. In implicit VR
        // that second lookup supplies the VR; in explicit VR the written one stands.
        if (const char* creator = creators.findPrivateCreator(tag)) {
            tag.setPrivateCreator(creator);
            if (!explicitVr) {
                tag.lookupVRinDictionary();
                vr = tag.getEVR();
            }
        }
    }
    const bool longLength = !explicitVr || vr == EVR_na || DcmVR(vr).usesExtendedLengthEncoding();
    // An explicit US takes 8 bytes (tag 4, VR 2, length 2), an explicit OB 12 (tag 4, VR 2,
    // reserved 2, length 4), and an implicit element or an item 8 (tag 4, length 4). The length is
    // last in each, so it is read back from the header's end.
    const std::size_t size = explicitVr && vr != EVR_na ? (longLength ? 12 : 8) : 8;
    if (available < size) {
        refusal = "the data end inside the header of " + TagText(tag);
        return HeaderReading::kRefused;
    }
    header.tag = tag;
    header.length = longLength ? cursor.Read32(position + size - 4) : cursor.Read16(position + size - 2);
    header.size = size;
    return HeaderReading::kRead;
}

ElementKind ClassifyElement(DcmTag& tag, Uint32 length, E_TransferSyntax syntax, const DcmPrivateTagCache& creators)
{
    ElementKind kind;
    DcmElement* made = nullptr;
    OFBool readAsUn = OFFalse;
    const OFCondition result = ParserElementFactory::Make(made, tag, length, creators, readAsUn);
    // Owned before the result is looked at, so that an object made is freed on every path.
    kind.element.reset(made);
    // Has to come before the general test, which would take the end of an item for a failure.
    if (result == EC_ItemEnd) {
        kind.kind = ElementKind::kItemEnd;
        return kind;
    }
    if (result.bad() || !made) {
        kind.refusal = "the parser refuses element " + TagText(tag) + ": " + result.text();
        return kind;
    }
    kind.contentSyntax = readAsUn ? EXS_LittleEndianImplicit : syntax;
    const bool undefinedLength = length == DCM_UndefinedLength;
    // Goes by the class DCMTK chose, not by the tag's VR: an element of unknown VR and undefined
    // length can come back as a sequence.
    switch (made->ident()) {
    case EVR_SQ:
        // A sequence made of a VR that is not known holds its items in Implicit VR.
        if (undefinedLength && IsUnknownVr(tag.getEVR()) && dcmEnableCP246Support.get())
            kind.contentSyntax = EXS_LittleEndianImplicit;
        kind.kind = ElementKind::kSequence;
        return kind;
    case EVR_PixelData:
        // Pixel data of undefined length are fragments up to a delimiter; with a length such as
        // 512 they are one plain value.
        kind.kind = undefinedLength ? ElementKind::kFragments : ElementKind::kValue;
        return kind;
    default:
        kind.kind = ElementKind::kValue;
        return kind;
    }
}

bool InPrivateBlock(const DcmTagKey& tag)
{
    // True for (0009,1001), false for (0009,0010), which is a creator's place, and for
    // (0008,1001), whose group is even.
    return (tag.getGroup() & 1) && tag.getElement() >= 0x1000;
}

bool StandsForACreator(const DcmTagKey& tag)
{
    return (tag.getGroup() & 1) && tag.getElement() >= 0x10 && tag.getElement() <= 0xFF;
}

void TakeValue(BlockCursor& cursor, std::size_t position, ElementKind& kind, Uint32 length)
{
    // `length` must be a defined one whose bytes all lie in the cursor, and `kind` must hold an
    // element. The stream reads from this buffer, so it has to live until the read is over.
    std::vector<unsigned char> value(length);
    if (length > 0)
        cursor.Copy(position, length, value.data());
    DcmInputBufferStream stream;
    if (length > 0)
        stream.setBuffer(value.data(), offile_off_t(length));
    // Set for an empty value as well: the element is then read from a stream that has already
    // ended.
    stream.setEos();
    kind.element->transferInit();
    kind.element->read(stream, kind.contentSyntax);
    kind.element->transferEnd();
}

}  // namespace fetchwell
