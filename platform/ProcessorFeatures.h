#pragma once
// The processor-feature test.

namespace platform {

enum ProcessorFeature {
    kPf3DNowInstructionsAvailable = 7,
    kPfMmxInstructionsAvailable = 3,
    kPfXmmiInstructionsAvailable = 6,
    kPfXmmi64InstructionsAvailable = 10,
};

// true when the processor reports the feature (through cpuid on x86).
bool isProcessorFeaturePresent(int feature);

}  // namespace platform
