/*
 * Looks a feature number up in a table of cpuid leaves and EDX bits and tests that bit. Numbers
 * outside the table, and builds for processors other than x86, give false.
 */
#include "platform/ProcessorFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

struct FeatureBit {
    int feature;
    unsigned leaf;
    unsigned edxBit;
};

const FeatureBit kFeatureBits[] = {
    {kPfMmxInstructionsAvailable, 1, 23},
    {kPfXmmiInstructionsAvailable, 1, 25},
    {kPfXmmi64InstructionsAvailable, 1, 26},
    {kPf3DNowInstructionsAvailable, 0x80000001u, 31},
};

bool edxBitSet(unsigned leaf, unsigned bit)
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid checks that the processor knows the leaf (basic or extended).
    if (!__get_cpuid(leaf, &eax, &ebx, &ecx, &edx))
        return false;
    // For feature 6 the bit is 25: an EDX of 0x02000000 shifts down to 1, which gives true.
    return (edx >> bit) & 1u;
#else
    (void)leaf;
    (void)bit;
    return false;
#endif
}

}  // namespace

bool isProcessorFeaturePresent(int feature)
{
    for (const FeatureBit& entry : kFeatureBits) {
        if (entry.feature == feature)
            return edxBitSet(entry.leaf, entry.edxBit);
    }
    return false;
}

}  // namespace platform
