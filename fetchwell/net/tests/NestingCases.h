#pragma once
// The generated data sets and commands that the nesting scan is held against DCMTK's
// parser on (NestingAgreementTest): every VR on the tags that matter, private elements
// under creators in and out of order, defined and undefined lengths, values that hold
// items, nesting past the limit, at the top level and inside items of several kinds, in
// each transfer syntax the scan reads, cut short; wide items, elements and creators
// out of ascending order or too many for the parser's time; and mutants of them.

#include "DcmtkReferee.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fetchwell::testpeer {

struct NestingCase {
    std::string name;
    EncodedCase encoded;
    int limit;  // sequences nested deeper than this are too deep
};

std::vector<NestingCase> GeneratedCases();

// `count` mutants of the cases, drawn with `seed`: bytes changed, lengths made
// undefined or small, slices copied elsewhere or dropped, items, delimiters and private
// creators put in.
std::vector<NestingCase> Mutants(const std::vector<NestingCase>& cases, unsigned seed, std::size_t count);

}  // namespace fetchwell::testpeer
