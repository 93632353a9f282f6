#include "DatasetNesting.h"

#include "DcmtkElementReading.h"
#include "ItemCreators.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <algorithm>
#include <cstdint>
#include <memory>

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
    DcmTagKey tag;            // sequences and fragments: the element they are the value of
    // Items: the parser refuses an element longer than what is left of the item, but
    // not in a directory record (an item of (0004,1220)), nor when the item's length
    // is undefined.
    bool checksElementLengths = false;
    // Sequences: their items are directory records.
    bool holdsDirectoryRecords = false;
    // Read as the sequence it may be (see Guess): it and, when its element is read as
    // fragments otherwise, its items of defined length must end where that reading ends.
    bool guessed = false;
    bool itemsEndAsFragments = false;
    bool mustEndAtLength = false;
    // Sequences: counted in the depth. A sequence read as the one an element may be is
    // counted once an item opens in it, or when it ends without any.
    bool counted = false;
    // Items and the data set: the private creators known in them, the highest tag read
    // in them, and how many of their elements came at or below an earlier one.
    std::unique_ptr<ItemCreators> creators;
    DcmTagKey highest;
    bool anyElement = false;
    int outOfOrder = 0;
    int creatorSlots = 0;  // elements where a private creator may stand
};

// An element read as the sequence it may be, and how it is read when it is not.
struct Guess {
    std::size_t openBelow;     // containers open below its sequence
    std::size_t valueStart;    // the first byte after its header
    ElementHeader header;
    ElementKind::Kind otherwise;
    std::string refusal;       // when otherwise the parser refuses it
    // Where its value ends (SIZE_MAX for an undefined length), and the first such end of
    // it and the guesses it lies in.
    std::size_t valueEnd;
    std::size_t earliestEnd;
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
            if (!m_guesses.empty() && m_position > m_guesses.back().earliestEnd) {
                ReadOverrunValue();
                continue;
            }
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
            container.creators = std::make_unique<ItemCreators>();
        m_open.push_back(std::move(container));
        if (m_open.back().kind == Container::kSequence && !m_open.back().guessed)
            CountLevel(m_open.back());
    }

    void CountLevel(Container& sequence)
    {
        sequence.counted = true;
        if (++m_depth > m_limit)
            TooDeep();
    }

    void TooDeep()
    {
        Refuse(NestingScan::kTooDeep, "sequences nested deeper than " + std::to_string(m_limit) + " levels at byte "
                                          + std::to_string(m_position) + GuessNote());
    }

    // Closes the innermost container; a sequence or fragments complete their element.
    void Close()
    {
        // Read as a sequence, the element ends elsewhere than its value: the parser does
        // not read it so, but as its value.
        if (m_open.back().mustEndAtLength && m_position != m_open.back().start + m_open.back().length) {
            Unreadable("a sequence that ends elsewhere than its value");
            return;
        }
        Container closing = std::move(m_open.back());
        m_open.pop_back();
        if (closing.kind != Container::kSequence && closing.kind != Container::kFragments)
            return;
        if (closing.counted) {
            --m_depth;
        } else if (closing.kind == Container::kSequence && m_depth + 1 > m_limit) {
            // Read as the sequence it may be, the element ends without items: as an
            // empty sequence it would still be one level deeper.
            TooDeep();
            return;
        }
        if (closing.guessed)
            m_guesses.pop_back();
        if (!m_open.empty())
            m_open.back().creators->ElementRead(closing.tag, nullptr);
    }

    void Refuse(NestingScan scan, const std::string& reason)
    {
        m_verdict = {scan, reason, !m_guesses.empty()};
    }

    // What the parser cannot read. Inside an element read as the sequence it may be, the
    // element is read again as the parser reads it when it is not a sequence.
    void Unreadable(const std::string& reason)
    {
        if (m_guesses.empty()) {
            Refuse(NestingScan::kUnreadable, reason + " (byte " + std::to_string(m_position) + ")");
            return;
        }
        Guess guess = std::move(m_guesses.back());
        m_guesses.pop_back();
        while (m_open.size() > guess.openBelow) {
            if (m_open.back().counted)
                --m_depth;
            m_open.pop_back();
        }
        m_position = guess.valueStart;
        ElementKind kind;
        kind.kind = guess.otherwise;
        kind.contentSyntax = m_open.back().syntax;
        kind.refusal = guess.refusal;
        ReadElementValue(guess.header, kind);
    }

    // The scan has passed the end of an element read as a sequence: it ends elsewhere
    // than its value, and is read as its value at once (the outermost such one), so
    // that no byte is read under a wrong guess more than once.
    void ReadOverrunValue()
    {
        std::size_t overrun = 0;
        while (m_guesses[overrun].valueEnd >= m_position)
            ++overrun;
        m_guesses.resize(overrun + 1);
        Unreadable("a sequence that ends elsewhere than its value");
    }

    std::string GuessNote() const
    {
        return m_guesses.empty() ? std::string()
                                 : ", counting element " + TagText(m_guesses.front().header.tag) + " as a sequence";
    }

    bool AtEnd() const { return m_position == m_cursor.Size(); }

    // One element of an item or of the data set.
    void StepInItem(Container& item)
    {
        const DcmXfer syntax(item.syntax);
        ElementHeader header;
        std::string refusal;
        switch (ReadElementHeader(m_cursor, m_position, syntax, item.creators->Known(), header, refusal)) {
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
        ElementKind kind = ClassifyElement(header.tag, header.length, item.syntax, item.creators->Known());
        if (kind.kind == ElementKind::kItemEnd) {
            Close();
            return;
        }
        // Up to the first element out of order, the creators known are the parser's for
        // certain: it has put every element at the end of its list and taken it so.
        const bool creatorsCertain = item.outOfOrder == 0;
        if (!InOrder(item, header.tag) || !FewCreators(item, header.tag))
            return;
        if (!creatorsCertain && kind.kind != ElementKind::kSequence
            && DependsOnCreators(header.tag, syntax.isExplicitVR())) {
            GuessSequence(header, std::move(kind));
            return;
        }
        ReadElementValue(header, kind);
    }

    // The parser puts an element that comes at or below an earlier one of its item into
    // its list by a search from the list's end, and hands the list's last element to
    // its creator cache once more: each costs time in the size of the item. An item
    // whose elements leave ascending order more than a few times is refused.
    bool InOrder(Container& item, const DcmTagKey& tag)
    {
        if (!item.anyElement || item.highest < tag) {
            item.anyElement = true;
            item.highest = tag;
            return true;
        }
        if (++item.outOfOrder <= kMaxElementsOutOfOrder)
            return true;
        Refuse(NestingScan::kTooCostly, "more than " + std::to_string(kMaxElementsOutOfOrder)
                                             + " elements of one item out of ascending tag order, the last "
                                             + TagText(tag) + " at byte " + std::to_string(m_position));
        return false;
    }

    // The parser looks every private element's creator up in a list of the item's
    // creators: an item that may hold more than a few hundred is refused.
    bool FewCreators(Container& item, const DcmTagKey& tag)
    {
        if (!StandsForACreator(tag) || ++item.creatorSlots <= kMaxPrivateCreators)
            return true;
        Refuse(NestingScan::kTooCostly, "more than " + std::to_string(kMaxPrivateCreators)
                                            + " private creators in one item, the last " + TagText(tag) + " at byte "
                                            + std::to_string(m_position));
        return false;
    }

    // In Implicit VR the parser takes the VR of a private element from the dictionary
    // under the creator it knows for the element's block. Once an element of the item
    // has come out of order, however well the scan follows the parser's creators, the
    // element is counted as the sequence it may be.
    static bool DependsOnCreators(const DcmTag& tag, bool explicitVr)
    {
        return !explicitVr && InPrivateBlock(tag);
    }

    void GuessSequence(const ElementHeader& header, ElementKind otherwise)
    {
        const std::size_t valueEnd =
            header.length == DCM_UndefinedLength ? SIZE_MAX : m_position + std::size_t(header.length);
        const std::size_t earliestEnd = m_guesses.empty() ? valueEnd : std::min(valueEnd, m_guesses.back().earliestEnd);
        m_guesses.push_back(
            {m_open.size(), m_position, header, otherwise.kind, otherwise.refusal, valueEnd, earliestEnd});
        Container sequence(Container::kSequence, EXS_LittleEndianImplicit, m_position, header.length);
        sequence.tag = header.tag.getXTag();
        sequence.guessed = true;
        // Read otherwise, it is a value of this length, or fragments in items of their length.
        sequence.mustEndAtLength = header.length != DCM_UndefinedLength;
        sequence.itemsEndAsFragments = otherwise.kind == ElementKind::kFragments;
        OpenValue(std::move(sequence));
    }

    void ReadElementValue(const ElementHeader& header, ElementKind& kind)
    {
        switch (kind.kind) {
        case ElementKind::kRefused:
            Unreadable(kind.refusal);
            return;
        case ElementKind::kSequence:
        case ElementKind::kFragments: {
            Container value(kind.kind == ElementKind::kSequence ? Container::kSequence : Container::kFragments,
                            kind.contentSyntax, m_position, header.length);
            value.tag = header.tag.getXTag();
            value.holdsDirectoryRecords = value.tag == DCM_DirectoryRecordSequence;
            OpenValue(std::move(value));
            return;
        }
        case ElementKind::kValue:
        case ElementKind::kItemEnd:
            SkipValue(header, kind);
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

    void OpenValue(Container value)
    {
        Open(std::move(value));
        // A sequence that starts where the data end is taken as read, and so is what
        // holds it.
        if (AtEnd() && m_verdict.scan == NestingScan::kWithinLimit) {
            Close();
            if (m_verdict.scan == NestingScan::kWithinLimit)
                Close();
        }
    }

    void SkipValue(const ElementHeader& header, ElementKind& kind)
    {
        if (header.length == DCM_UndefinedLength || header.length > m_cursor.Size() - m_position) {
            Unreadable("a value longer than the data");
            return;
        }
        std::unique_ptr<DcmElement> creator;
        if (StandsForACreator(header.tag)) {
            TakeValue(m_cursor, m_position, kind, header.length);
            creator = std::move(kind.element);
        }
        m_position += header.length;
        m_open.back().creators->ElementRead(header.tag.getXTag(), std::move(creator));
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
            SkipFragment(length);
            return;
        }
        if (!sequence.counted) {
            CountLevel(sequence);
            if (m_verdict.scan != NestingScan::kWithinLimit)
                return;
        }
        Container item(Container::kItem, sequence.syntax, m_position, length);
        item.checksElementLengths = !sequence.holdsDirectoryRecords;
        item.mustEndAtLength = sequence.itemsEndAsFragments && length != DCM_UndefinedLength;
        Open(std::move(item));
    }

    void SkipFragment(Uint32 length)
    {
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
    }

    BlockCursor m_cursor;
    int m_limit;
    std::size_t m_position = 0;
    int m_depth = 0;
    std::vector<Container> m_open;
    std::vector<Guess> m_guesses;  // innermost last
    NestingVerdict m_verdict;
};

}  // namespace

NestingVerdict ScanNesting(const std::vector<ByteBlock>& blocks, E_TransferSyntax syntax, int limit)
{
    const DcmXfer transferSyntax(syntax);
    if (transferSyntax.getStreamCompression() != ESC_none || transferSyntax.getByteOrder() == EBO_unknown
        || (transferSyntax.isImplicitVR() && transferSyntax.getByteOrder() == EBO_BigEndian))
        return {NestingScan::kUnreadable,
                std::string("the transfer syntax ") + transferSyntax.getXferName() + " is not read as it stands"};
    const std::string setting = ParserSettingNotFollowed();
    if (!setting.empty())
        return {NestingScan::kUnreadable, "DCMTK's parser runs with " + setting + " changed"};
    return Scan(blocks, syntax, limit).Result();
}

}  // namespace fetchwell
