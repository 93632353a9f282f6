// The nesting scan against DCMTK's parser itself, on the generated table of data sets
// and commands (NestingCases) and on mutants of it drawn with a fixed seed.
// What the scan lets through, the parser reads no deeper than the limit; what the
// parser reads within the limit, the scan lets through, unless the scan refused on the
// deeper reading of an element whose reading depends on the creators the parser knows;
// and where the scan refuses otherwise (but for the parser's time), the parser goes too
// deep or fails as well.

#include "DatasetNesting.h"
#include "DcmtkReferee.h"
#include "NestingCases.h"
#include "QuietDcmtk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fetchwell {

namespace {

using testpeer::NestingCase;
using testpeer::ParserOutcome;

// Why the scan's verdict and the parser's reading disagree; empty when they agree.
std::string Disagreement(const NestingVerdict& verdict, const ParserOutcome& parser, int limit)
{
    const NestingScan scan = verdict.scan;
    const bool withinLimit = parser.depth <= limit;
    if (scan == NestingScan::kWithinLimit && !withinLimit)
        return "let through, but the parser nests " + std::to_string(parser.depth) + " deep";
    // Refused for the parser's time, whatever it makes of the bytes.
    if (verdict.deeperReading || scan == NestingScan::kTooCostly)
        return std::string();
    if (scan != NestingScan::kWithinLimit && parser.parsed && withinLimit)
        return "refused, but the parser reads it " + std::to_string(parser.depth) + " deep";
    if (scan == NestingScan::kTooDeep && withinLimit)
        return "too deep, but the parser fails at depth " + std::to_string(parser.depth);
    if (scan == NestingScan::kUnreadable && parser.parsed)
        return "unreadable, but the parser reads it";
    return std::string();
}

NestingVerdict ScanOf(const NestingCase& c)
{
    const std::vector<ByteBlock> blocks = {
        {reinterpret_cast<const unsigned char*>(c.encoded.bytes.constData()), std::size_t(c.encoded.bytes.size())}};
    return ScanNesting(blocks, c.encoded.syntax, c.limit);
}

// The scan's verdict on each case, after the first disagreements are reported.
std::vector<NestingVerdict> Verdicts(const std::vector<NestingCase>& cases)
{
    // DCMTK warns about the cases while the scan reads them.
    const testpeer::QuietDcmtk quiet;
    std::vector<testpeer::EncodedCase> encoded;
    for (const NestingCase& c : cases)
        encoded.push_back(c.encoded);
    const std::vector<ParserOutcome> parser = testpeer::ParseWithDcmtk(encoded);
    EXPECT_EQ(parser.size(), cases.size()) << "the parser's child process did not finish";
    std::vector<NestingVerdict> verdicts;
    int disagreements = 0;
    for (std::size_t i = 0; i < cases.size() && parser.size() == cases.size(); ++i) {
        verdicts.push_back(ScanOf(cases[i]));
        const std::string why = Disagreement(verdicts.back(), parser[i], cases[i].limit);
        if (!why.empty() && ++disagreements <= 20)
            ADD_FAILURE() << cases[i].name << ": " << why << "\n  " << cases[i].encoded.bytes.toHex().constData();
    }
    EXPECT_EQ(disagreements, 0) << "of " << cases.size() << " cases";
    return verdicts;
}

TEST(NestingAgreement, TheScanReadsEveryGeneratedCaseAsDcmtksParserDoes)
{
    const std::vector<NestingCase> cases = testpeer::GeneratedCases();
    const std::vector<NestingVerdict> verdicts = Verdicts(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    // The table reaches each verdict: the scan refuses for depth, on the deeper reading
    // of a private element, and for what the parser cannot read.
    const auto reached = [&](NestingScan scan, bool deeperReading) {
        return std::any_of(verdicts.begin(), verdicts.end(), [&](const NestingVerdict& verdict) {
            return verdict.scan == scan && verdict.deeperReading == deeperReading;
        });
    };
    EXPECT_TRUE(reached(NestingScan::kTooDeep, false));
    EXPECT_TRUE(reached(NestingScan::kTooDeep, true));
    EXPECT_TRUE(reached(NestingScan::kUnreadable, false));
    EXPECT_TRUE(reached(NestingScan::kTooCostly, false));
}

// Mutants reach readings the table does not: a fixed seed, so that a failure comes
// back on the next run, and a count that keeps the test to a few seconds.
TEST(NestingAgreement, TheScanReadsMutantsOfTheCasesAsDcmtksParserDoes)
{
    const std::vector<NestingCase> mutants = testpeer::Mutants(testpeer::GeneratedCases(), 20240521u, 20000);
    EXPECT_EQ(Verdicts(mutants).size(), mutants.size());
}

}  // namespace

}  // namespace fetchwell
