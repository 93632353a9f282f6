#pragma once
// The scanner sources whose series Lumivol reads. A series is read only when its first
// file names one of them: either by the first five characters of its Source
// Application Entity Title (0002,0016), or, for files without that element, by the
// implementation, manufacturer, study description and model texts together.

#include <array>

namespace lumivol {

namespace accepted_sources {

// Five-character prefixes of (0002,0016), compared without regard to case: our own
// scanner first, then the other maker's scanner whose series we also read.
inline constexpr std::array<const char*, 2> kSourceTitlePrefixes = {"KELPO", "ORBIS"};

// The chain for files without (0002,0016), which an archive does not keep: the series
// of our scanner as the family's receiver (Fetchwell) files it. The implementation
// prefix is the first five characters of the implementation version name that the
// receiver writes; manufacturer, study description and model are what the scanner
// writes (and the sample maker, tools/samplect, with it).
inline constexpr const char* kImplementationPrefix = "KELPO";            // (0002,0013), 5 characters
inline constexpr const char* kManufacturer = "Norvane Dental Imaging Inc.";  // (0008,0070), compared over 30
inline constexpr int kManufacturerCompareLength = 30;
inline constexpr const char* kStudyDescription = "Kelpo CBCT ";     // (0008,1030), 11 characters
inline constexpr const char* kModelName = "KP900";                  // (0008,1090), 5 characters

}  // namespace accepted_sources

}  // namespace lumivol
