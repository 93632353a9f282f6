#include "DatasetNesting.h"

#include "DcmtkElementReading.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <cstdint>
#include <memory>
#include <set>

namespace fetchwell {

namespace {

// What the parser holds open while it reads: the data set, an item, a sequence or the
// fragments of encapsulated pixel data. Each is one call deeper in DCMTK's parser.
struct Container {
    enum Kind { kDataSet, kItem, kSequence, kFragments };
    Container(Kind kind, E_TransferSyntax syntax, std::size_t start, Uint32 length)
        : kind(kind), syntax(syntax), start(start), length(length)
    {
    }
    Kind kind;
    E_TransferSyntax syntax;  // of what it holds
    std::size_t start;        // its first byte after its header
    Uint32 length;            // DCM_UndefinedLength: up to its delimiter
    // Items: the parser refuses an element longer than what is left of the item, but
    // not in a directory record (an item of (0004,1220)), nor when the item's length
    // is undefined.
    bool checksElementLengths = false;
    // Sequences: their items are directory records.
    bool holdsDirectoryRecords = false;
    // Items and the data set: the private creators read in them so far.
    std::unique_ptr<DcmPrivateTagCache> creators;
    std::set<DcmTagKey> reservations;
};

class Scan {
public:
    Scan(const std::vector<ByteBlock>& blocks, E_TransferSyntax syntax, int limit)
        : m_cursor(blocks, DcmXfer(syntax).getByteOrder() == EBO_BigEndian), m_limit(limit)
    {
        Open(Container(Container::kDataSet, syntax, 0, DCM_UndefinedLength));
    }

    NestingVerdict Result()
    {
        while (!m_open.empty() && m_verdict.scan == NestingScan::kWithinLimit) {
            Container& innermost = m_open.back();
            // Read up to the length, or past it when a value of undefined length ran on.
            if (m_position - innermost.start >= innermost.length)
                Close();
            else if (innermost.kind == Container::kSequence || innermost.kind == Container::kFragments)
                StepInSequence(innermost);
            else
                StepInItem(innermost);
        }
        return m_verdict;
    }

private:
    void Open(Container container)
    {
        if (container.kind == Container::kItem || container.kind == Container::kDataSet)
            container.creators = std::make_unique<DcmPrivateTagCache>();
        if (container.kind == Container::kSequence && ++m_depth > m_limit)
            Refuse(NestingScan::kTooDeep, "sequences nested deeper than " + std::to_string(m_limit) + " levels at byte "
                                              + std::to_string(m_position));
        m_open.push_back(std::move(container));
    }

    void Close()
    {
        if (m_open.back().kind == Container::kSequence)
            --m_depth;
        m_open.pop_back();
    }

    void Refuse(NestingScan scan, const std::string& reason)
    {
        m_verdict = {scan, reason};
    }

    void Unreadable(const std::string& reason)
    {
        Refuse(NestingScan::kUnreadable, reason + " (byte " + std::to_string(m_position) + ")");
    }

    bool AtEnd() const { return m_position == m_cursor.Size(); }

    // One element of an item or of the data set.
    void StepInItem(Container& item)
    {
        ElementHeader header;
        std::string refusal;
        switch (ReadElementHeader(m_cursor, m_position, DcmXfer(item.syntax), *item.creators, header, refusal)) {
        case HeaderReading::kEndOfData:
            Close();  // the parser takes the end of the data as the end of the item
            return;
        case HeaderReading::kRefused:
            Unreadable(refusal);
            return;
        case HeaderReading::kRead:
            break;
        }
        m_position += header.size;
        if (!FitsItsItem(item, header))
            return;
        ElementKind kind = ClassifyElement(header.tag, header.length, item.syntax, *item.creators);
        // The parser keeps the first element of a tag and drops a later one.
        const DcmTagKey key = header.tag.getXTag();
        const bool firstCreator = key.isPrivateReservation() && item.reservations.insert(key).second;
        switch (kind.kind) {
        case ElementKind::kItemEnd:
            Close();
            return;
        case ElementKind::kRefused:
            Unreadable(kind.refusal);
            return;
        case ElementKind::kSequence:
        case ElementKind::kFragments:
            OpenValue(header, kind);
            return;
        case ElementKind::kValue:
            SkipValue(header, kind, firstCreator ? item.creators.get() : nullptr);
            return;
        }
    }

    bool FitsItsItem(const Container& item, const ElementHeader& header)
    {
        if (!item.checksElementLengths || item.length == DCM_UndefinedLength || header.length == DCM_UndefinedLength)
            return true;
        const std::int64_t left = std::int64_t(item.length) - std::int64_t(m_position - item.start);
        if (left < 0 && header.tag.getXTag() == DCM_SequenceDelimitationItem) {
            Unreadable("a sequence delimiter inside an item");
            return false;
        }
        if (left >= 0 && std::int64_t(header.length) > left) {
            Unreadable("an element longer than its item");
            return false;
        }
        return true;
    }

    void OpenValue(const ElementHeader& header, const ElementKind& kind)
    {
        const bool sequence = kind.kind == ElementKind::kSequence;
        Container value(sequence ? Container::kSequence : Container::kFragments, kind.contentSyntax, m_position,
                        header.length);
        value.holdsDirectoryRecords = header.tag.getXTag() == DCM_DirectoryRecordSequence;
        Open(std::move(value));
        // A sequence that starts where the data end is taken as read, and so is what
        // holds it.
        if (AtEnd() && m_verdict.scan == NestingScan::kWithinLimit) {
            Close();
            Close();
        }
    }

    // `creators`: where the value, a private creator, is to be remembered.
    void SkipValue(const ElementHeader& header, ElementKind& kind, DcmPrivateTagCache* creators)
    {
        if (header.length == DCM_UndefinedLength || header.length > m_cursor.Size() - m_position) {
            Unreadable("a value longer than the data");
            return;
        }
        if (creators)
            TakePrivateCreator(m_cursor, m_position, kind, header.length, *creators);
        m_position += header.length;
    }

    // One item, fragment or delimiter of a sequence.
    void StepInSequence(Container& sequence)
    {
        if (m_cursor.Size() - m_position < 8) {
            Unreadable("the data end inside a sequence");
            return;
        }
        const DcmTag tag(m_cursor.Read16(m_position), m_cursor.Read16(m_position + 2));
        const Uint32 length = m_cursor.Read32(m_position + 4);
        m_position += 8;
        const DcmTagKey key = tag.getXTag();
        if (tag.getEVR() != EVR_na || key == DCM_ItemDelimitationItem) {
            Unreadable("a sequence holds something other than items");
            return;
        }
        if (key == DCM_SequenceDelimitationItem) {
            Close();
            return;
        }
        if (key != DCM_Item) {
            Unreadable("a sequence holds something other than items");
            return;
        }
        if (sequence.kind == Container::kFragments) {
            if (length == DCM_UndefinedLength || length > m_cursor.Size() - m_position) {
                Unreadable("a fragment longer than the data");
                return;
            }
            m_position += length;
            // An empty fragment where the data end is taken as the end of the pixel
            // data, and of what holds it.
            if (length == 0 && AtEnd()) {
                Close();
                Close();
            }
            return;
        }
        Container item(Container::kItem, sequence.syntax, m_position, length);
        item.checksElementLengths = !sequence.holdsDirectoryRecords;
        Open(std::move(item));
    }

    BlockCursor m_cursor;
    int m_limit;
    std::size_t m_position = 0;
    int m_depth = 0;
    std::vector<Container> m_open;
    NestingVerdict m_verdict;
};

}  // namespace

NestingVerdict ScanNesting(const std::vector<ByteBlock>& blocks, E_TransferSyntax syntax, int limit)
{
    const DcmXfer transferSyntax(syntax);
    if (transferSyntax.getStreamCompression() != ESC_none || transferSyntax.getByteOrder() == EBO_unknown)
        return {NestingScan::kUnreadable,
                std::string("the transfer syntax ") + transferSyntax.getXferName() + " is not read as it stands"};
    const std::string setting = ParserSettingNotFollowed();
    if (!setting.empty())
        return {NestingScan::kUnreadable, "DCMTK's parser runs with " + setting + " changed"};
    return Scan(blocks, syntax, limit).Result();
}

}  // namespace fetchwell
