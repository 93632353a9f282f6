/*
 * Checks RemoveObject against counts worked out by hand and against a plain voxel-by-voxel fill.
 * Phantom owns a small volume and lends it out as a slice table. Both fills change their volume in
 * place, so a comparison starts from two equal phantoms, gives one to each fill, and then compares
 * the returned counts and all voxels. The cases cover connectivity, refused input, markers inside
 * and outside the range, the ends of the 16-bit values and one very large object.
 */
#include "lumivol/removal/RemoveObject.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <random>
#include <vector>

using namespace lumivol;

namespace {

struct Phantom {
    Phantom(int columns, int rows, int slices, int16_t fill) : columns(columns), rows(rows), count(slices)
    {
        // The slices get their full size before their addresses are taken; resizing one later
        // would leave the table pointing at freed memory.
        data.assign(size_t(slices), std::vector<int16_t>(size_t(columns) * size_t(rows), fill));
        for (auto& s : data)
            table.push_back(s.data());
    }
    // Columns and rows count from 0 but slices from 1: with 12 columns, at(3, 1, 2) is
    // data[1][15]. Nothing is checked, so callers stay within the volume.
    int16_t& at(int c, int r, int sliceNumber) { return data[size_t(sliceNumber - 1)][size_t(r) * size_t(columns) + size_t(c)]; }
    // Both ends of each span belong to the box, so 1 to 3 on all axes is 27 voxels. A later box
    // overwrites an earlier one.
    void box(int c0, int c1, int r0, int r1, int s0, int s1, int16_t v)
    {
        for (int s = s0; s <= s1; ++s)
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    at(c, r, s) = v;
    }
    RemovalVolume volume() { return RemovalVolume{table.data(), count, columns, rows}; }
    int columns, rows, count;
    std::vector<std::vector<int16_t>> data;
    std::vector<int16_t*> table;
};

// The fill written plainly: a queue of voxels, each taken once, six face neighbours.
int64_t ReferenceFill(Phantom& p, RemovalSeed seed, int low, int high, int16_t marker)
{
    // Taken voxels are recorded apart from the values, so the fill also ends when the marker
    // itself lies in the range.
    std::vector<char> seen(size_t(p.columns) * size_t(p.rows) * size_t(p.count), 0);
    auto index = [&](int c, int r, int s) { return (size_t(s - 1) * size_t(p.rows) + size_t(r)) * size_t(p.columns) + size_t(c); };
    auto open = [&](int c, int r, int s) {
        // The bounds come first, since index() of a voxel outside would read past the end of seen.
        if (c < 0 || r < 0 || s < 1 || c >= p.columns || r >= p.rows || s > p.count || seen[index(c, r, s)])
            return false;
        const int v = p.at(c, r, s);
        return v >= low && v <= high;
    };
    std::deque<std::array<int, 3>> queue;
    if (open(seed.column, seed.row, seed.sliceNumber)) {
        seen[index(seed.column, seed.row, seed.sliceNumber)] = 1;
        queue.push_back({seed.column, seed.row, seed.sliceNumber});
    }
    int64_t changed = 0;
    while (!queue.empty()) {
        // Taken as a copy, because pop_front destroys the queue's entry.
        const auto [c, r, s] = queue.front();
        queue.pop_front();
        p.at(c, r, s) = marker;
        ++changed;
        const int steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (const auto& d : steps) {
            if (open(c + d[0], r + d[1], s + d[2])) {
                // Marked on queueing, not on popping: a voxel with several filled neighbours would
                // otherwise be queued and counted more than once.
                seen[index(c + d[0], r + d[1], s + d[2])] = 1;
                queue.push_back({c + d[0], r + d[1], s + d[2]});
            }
        }
    }
    return changed;
}

// Objects of 1000 in a background of 0: A a box, B touching A along an edge only, C
// touching A at a corner only, D joined to A by one face through the first slice.
Phantom ObjectsPhantom()
{
    Phantom p(12, 10, 6, 0);
    p.box(1, 3, 1, 3, 1, 3, 1000);     // A: 27 voxels
    p.box(4, 6, 4, 5, 1, 3, 1000);     // B: shares only the edge x=3|4, y=3|4
    p.box(4, 5, 0, 0, 4, 6, 1000);     // C: shares only the corner (3,1,3)-(4,0,4)
    p.box(8, 10, 1, 1, 1, 1, 1000);    // D: a row in slice 1 ...
    p.box(4, 7, 1, 1, 1, 1, 1000);     // ... joined to A by this row
    return p;
}

TEST(RemoveObject, TakesTheFaceConnectedObjectOnly)
{
    struct Case {
        const char* name;
        RemovalSeed seed;
        int low, high;
        int64_t expected;
    };
    // The counts follow from the boxes: A's 27 with D's 4 + 3 is 34, B is 3 x 2 x 3 = 18, C is 2 x
    // 1 x 3 = 6, and the background is 720 - 58 = 662. The cases expecting 0 must leave the volume
    // as it was.
    const Case cases[] = {
        {"A with D, not B or C", {2, 2, 2}, 500, 1500, 27 + 4 + 3},
        {"B alone", {5, 5, 3}, 500, 1500, 18},
        {"C in the last slice", {4, 0, 6}, 500, 1500, 6},
        {"D from the first slice", {10, 1, 1}, 500, 1500, 34},
        {"the background, around every object", {11, 9, 6}, -10, 10, 12 * 10 * 6 - 27 - 18 - 6 - 7},
        {"seed outside the range", {0, 0, 1}, 500, 1500, 0},
        {"empty range", {2, 2, 2}, 1500, 500, 0},
        {"column past the slice", {12, 2, 2}, 500, 1500, 0},
        {"negative row", {2, -1, 2}, 500, 1500, 0},
        {"slice number 0", {2, 2, 0}, 500, 1500, 0},
        {"slice number past the last", {2, 2, 7}, 500, 1500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phantom p = ObjectsPhantom();
        Phantom reference = ObjectsPhantom();
        const int64_t changed = RemoveObject(p.volume(), c.seed, int16_t(c.low), int16_t(c.high), -1000);
        EXPECT_EQ(changed, c.expected);
        // For the empty range the plain fill is not run, and the result is compared with an
        // untouched phantom.
        if (c.low <= c.high)
            EXPECT_EQ(ReferenceFill(reference, c.seed, c.low, c.high, -1000), c.expected);
        else
            reference = ObjectsPhantom();
        EXPECT_EQ(p.data, reference.data);
    }
}

TEST(RemoveObject, ARangeHoldingTheMarkerEndsWithEachVoxelTakenOnce)
{
    Phantom p(16, 12, 5, 2000);
    p.box(2, 12, 2, 9, 1, 5, -1000);  // the marker value itself
    p.box(5, 7, 4, 6, 2, 3, 300);
    // A copy has its own data, but its table still points into p's slices. ReferenceFill works
    // through at(), which uses the data, so the two stay apart.
    Phantom reference = p;
    const RemovalSeed seed{2, 2, 1};
    // The marker -1000 is in range, so the written value cannot show what was taken and
    // RemoveObject keeps a bit per voxel instead. The inner box of 300 is in range too and counts
    // within the 440.
    const int64_t changed = RemoveObject(p.volume(), seed, -1000, 1000, -1000);
    EXPECT_EQ(changed, 11 * 8 * 5);
    EXPECT_EQ(ReferenceFill(reference, seed, -1000, 1000, -1000), changed);
    EXPECT_EQ(p.data, reference.data);
}

TEST(RemoveObject, MatchesThePlainFillOnRandomVolumes)
{
    // About 60 % of the voxels in range: large tangled objects reaching every face.
    std::mt19937 random(16);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // A full row of 23 columns is two groups of eight and seven single voxels, so the range
        // scan can meet both its wide and its single steps.
        Phantom p(23, 17, 9, 0);
        for (auto& slice : p.data)
            for (auto& v : slice)
                v = int16_t(random() % 10 < 6 ? 700 + int(random() % 100) : int(random() % 600));
        const RemovalSeed seeds[] = {{0, 0, 1}, {22, 16, 9}, {11, 8, 5}};
        const RemovalSeed seed = seeds[round % 3];
        // The random value may be out of range, and then nothing would be filled. This must
        // precede the copy so that both fills see it.
        p.at(seed.column, seed.row, seed.sliceNumber) = 750;
        Phantom reference = p;
        // Rounds 0 to 2 and 3 to 5 go through the same three seeds, so each seed is tried with
        // both ways of recording taken voxels.
        const int16_t marker = round < 3 ? int16_t(-1000) : int16_t(760);  // outside, then inside the range
        const int64_t changed = RemoveObject(p.volume(), seed, 700, 799, marker);
        EXPECT_GT(changed, 100);
        EXPECT_EQ(ReferenceFill(reference, seed, 700, 799, marker), changed);
        EXPECT_EQ(p.data, reference.data);
    }
}

TEST(RemoveObject, RangesAtTheEndsOfTheSixteenBitValues)
{
    struct Case {
        const char* name;
        int16_t low, high, marker;
    };
    // The range test subtracts low and compares with the width, which reaches 65535 for the last
    // case. That case alone has its marker in range.
    const Case cases[] = {
        {"everything but the lowest value", -32767, 32767, -32768},
        {"the lowest value only", -32768, -32768, 0},
        {"the highest value only", 32767, 32767, 0},
        {"around zero", -1, 0, 1},
        {"every value", -32768, 32767, -32768},
    };
    std::mt19937 random(7);
    // Values at and beside the range ends, where an error of one or a wrong sign would show.
    const int16_t picks[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phantom p(41, 13, 7, 0);
        for (auto& slice : p.data)
            for (auto& v : slice)
                v = picks[random() % 7];
        const RemovalSeed seed{20, 6, 4};
        // The low end is itself in range, so at least the seed is removed.
        p.at(seed.column, seed.row, seed.sliceNumber) = c.low;
        Phantom reference = p;
        const int64_t changed = RemoveObject(p.volume(), seed, c.low, c.high, c.marker);
        EXPECT_GT(changed, 0);
        EXPECT_EQ(ReferenceFill(reference, seed, c.low, c.high, c.marker), changed);
        EXPECT_EQ(p.data, reference.data);
    }
}

TEST(RemoveObject, AWholeVolumeObjectIsRemovedEntirely)
{
    // No cap on the object's size: one slab of 256 x 256 x 100 (6.5 million voxels).
    Phantom p(256, 256, 100, 1200);
    const int64_t changed = RemoveObject(p.volume(), RemovalSeed{128, 128, 50}, 560, 3500, -1000);
    EXPECT_EQ(changed, 256 * 256 * 100);
    // The count does not show where the marker went, so the voxels are read as well.
    for (const auto& slice : p.data)
        for (int16_t v : slice)
            ASSERT_EQ(v, -1000);
}

}  // namespace
