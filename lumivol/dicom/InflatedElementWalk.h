#pragma once
// Follows the inflated bytes of a deflated data set (Explicit VR Little Endian) element
// by element, as DCMTK's parser reads them, to tell the bytes of the data set's own
// Pixel Data from all the others and to hold each kind to an allowance of its own.
//
// DCMTK inflates every value of a deflated data set in full as it parses it, so a small
// file may stand for gigabytes. The walk sees each element's length as soon as its
// header is complete, before DCMTK has room made for the value: a value that would go
// past its allowance is refused there, never inflated. Sequences and items of undefined
// length are followed to their delimiters (the contents of one of VR UN in Implicit VR,
// as DCMTK reads them), so whatever comes after them is told apart again. Every byte
// counts, headers too: a walk that DCMTK's reading would go past differently than
// expected still holds the data set to the sum of both allowances.

#include <dcmtk/dcmdata/dctypes.h>

#include <cstddef>
#include <vector>

namespace lumivol {

class InflatedElementWalk {
public:
    InflatedElementWalk(long long pixelDataAllowance, long long otherAllowance);

    // Takes the next `n` bytes that the stream gives out. False when they go past an
    // allowance: the walk is then over, and the stream must give nothing more.
    bool Take(const Uint8* bytes, std::size_t n);

    // True when the next byte starts the header of an element of the data set itself
    // (not of a sequence's item).
    bool AtDataSetElement() const { return m_frames.empty() && m_at.valueLeft == 0 && m_at.headerHave == 0; }

    // When `tag` (4 bytes: group and element, little endian) names the data set's Pixel
    // Data, (7FE0,0010).
    static bool IsPixelDataTag(const Uint8* tag);

    long long PixelDataBytes() const { return m_at.pixelBytes; }
    long long OtherBytes() const { return m_at.otherBytes; }

private:
    struct Frame {
        bool implicitVr = false;  // its contents are read in Implicit VR (a sequence of VR UN)
        bool pixelData = false;   // the data set's own Pixel Data, encapsulated
    };
    struct Counts {
        long long pixelBytes = 0;
        long long otherBytes = 0;
        Uint8 header[12] = {};
        std::size_t headerHave = 0;
        long long valueLeft = 0;
        bool valueIsPixelData = false;
    };

public:
    // Where the walk is, for DCMTK's putting back what it read since it marked the
    // stream: at most one element's header, so at most one container opened or closed
    // since. Its size does not grow with the depth of the data set.
    struct Place {
        Counts at;
        std::size_t depth = 0;
        Frame innermost;  // the innermost container then open, when depth > 0
    };
    Place Save() const;
    void Restore(const Place& place);

private:

    std::size_t HeaderSize() const;
    bool HeaderComplete();
    bool Count(std::size_t n, bool pixelData);
    bool InPixelData() const;
    bool ImplicitHere() const { return !m_frames.empty() && m_frames.back().implicitVr; }

    const long long m_pixelAllowance;
    const long long m_otherAllowance;
    Counts m_at;
    std::vector<Frame> m_frames;  // the containers of undefined length now open
};

}  // namespace lumivol
