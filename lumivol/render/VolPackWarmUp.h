#pragma once

namespace lumivol {

// VolPack is single-threaded C: its normal-encoding table and its warp tables are built
// on first use without a lock. Call this once before any thread renders or encodes
// normals; later calls return at once.
void WarmUpVolPack();

}  // namespace lumivol
