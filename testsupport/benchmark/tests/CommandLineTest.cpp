/*
 * Checks the benchmark command line from outside: what it stores, what it refuses and what it
 * prints. Declared binds a set of variables to a CommandLine and captures both output streams
 * around read(). The accepted and refused tables are run row by row, each on a new Declared, so
 * values set by one row cannot reach the next. The remaining tests compare the whole usage text,
 * call refuse() directly and try the arguments that bench::VolumeRun declares.
 */
#include "testsupport/benchmark/CommandLine.h"
#include "tools/samplect/VolumeRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A command line with every kind of argument a benchmark declares.
struct Declared {
    // `line` keeps references to these variables, and a copy of a Declared would go on writing to
    // the original's, so it is used in place. Their initial values are the defaults that the
    // tables and the usage test expect.
    samplect::VolumeSize size{512, 512, 400};
    int repeats = 5;
    int rounds = 7;
    std::vector<int> sections{5000, 20000};
    QString work = QStringLiteral("/tmp/bench");
    bool quick = false;
    bench::CommandLine line;

    Declared()
    {
        // Two groups, so that "repeats" can be given only after both columns and rows. Slices are
        // in neither and change only through "--size".
        line.positionals({{"columns", bench::number(size.columns, 2)}, {"rows", bench::number(size.rows, 2)}},
                         "the picture's size");
        line.positionals({{"repeats", bench::number(repeats, 1)}}, "runs of each figure");
        line.option("--rounds", "N", bench::number(rounds, 1), "rounds");
        line.option("--sections", "N,N...", bench::numbers(sections, 1), "file sizes");
        line.option("--size", "CxRxS", bench::volumeSize(size), "the volume's size");
        line.option("--work", "FOLDER", bench::text(work), "where files go");
        line.flag("--quick", quick, "fewer figures");
    }

    // read() on "bench_name" and `arguments`, with what it printed.
    bool read(const std::vector<std::string>& arguments)
    {
        // The folder part is there to be cut off: messages must begin with "bench_name" alone. The
        // pointers borrow from `arguments`, which outlives the call.
        std::vector<const char*> argv{"/build/tools/bench_name"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        // Both captures start before read() and are both fetched after it, so that a test can also
        // check that the other stream stayed empty.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool run = line.read(int(argv.size()), argv.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return run;
    }

    std::string out, err;
};

// A command line that read() must accept, with the value each variable must hold afterwards,
// whether it was given or left at its default.
struct Accepted {
    const char* name;
    std::vector<std::string> arguments;
    int columns, rows, slices, repeats, rounds;
    std::vector<int> sections;
    const char* work;
    bool quick;
};

// The rows cover defaults, repetition, mixed order and lower bounds. In "64 --rounds 2 32 9" the
// option takes the 2, leaving 64, 32 and 9 for columns, rows and repeats.
const Accepted kAccepted[] = {
    {"nothing: the defaults", {}, 512, 512, 400, 5, 7, {5000, 20000}, "/tmp/bench", false},
    {"options and a flag",
     {"--rounds", "3", "--quick", "--work", "/data/a b"},
     512, 512, 400, 5, 3, {5000, 20000}, "/data/a b", true},
    {"the last of a repeated option", {"--rounds", "3", "--rounds", "4"}, 512, 512, 400, 5, 4, {5000, 20000},
     "/tmp/bench", false},
    {"one positional group", {"64", "32"}, 64, 32, 400, 5, 7, {5000, 20000}, "/tmp/bench", false},
    {"positional groups among options",
     {"64", "--rounds", "2", "32", "9"},
     64, 32, 400, 9, 2, {5000, 20000}, "/tmp/bench", false},
    {"lowest values", {"2", "2", "1", "--rounds", "1"}, 2, 2, 400, 1, 1, {5000, 20000}, "/tmp/bench", false},
    {"a list", {"--sections", "1,20,300"}, 512, 512, 400, 5, 7, {1, 20, 300}, "/tmp/bench", false},
    {"a volume size", {"--size", "64x32x16"}, 64, 32, 16, 5, 7, {5000, 20000}, "/tmp/bench", false},
};

TEST(BenchCommandLine, ReadsOptionsFlagsAndPositionalGroups)
{
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.name);
        Declared d;
        // Stops the test at a refusal, showing the captured message, since the values below would
        // then mean little.
        ASSERT_TRUE(d.read(c.arguments)) << d.err;
        EXPECT_EQ(d.err, "");
        EXPECT_EQ(d.size.columns, c.columns);
        EXPECT_EQ(d.size.rows, c.rows);
        EXPECT_EQ(d.size.slices, c.slices);
        EXPECT_EQ(d.repeats, c.repeats);
        EXPECT_EQ(d.rounds, c.rounds);
        EXPECT_EQ(d.sections, c.sections);
        EXPECT_EQ(d.work, QString::fromUtf8(c.work));
        EXPECT_EQ(d.quick, c.quick);
    }
}

// A command line that read() must refuse, with the exact reason expected between the program's
// name and the usage.
struct Refused {
    std::vector<std::string> arguments;
    const char* reason;
};

// The rows take the refusals in turn: unknown names, missing values, bad numbers, bad lists and
// sizes, and positional words too few, too low or too many. "--rounds -3" gets as far as the
// number check because only a leading "--" marks a value as missing.
const Refused kRefused[] = {
    {{"--round", "3"}, "unknown option \"--round\""},
    {{"-x"}, "unknown option \"-x\""},
    {{"--rounds"}, "--rounds wants a value (N)"},
    {{"--work", "--quick"}, "--work wants a value (FOLDER)"},
    {{"--rounds", "0"}, "--rounds \"0\": wants a whole number of at least 1"},
    {{"--rounds", "-3"}, "--rounds \"-3\": wants a whole number of at least 1"},
    {{"--rounds", "3x"}, "--rounds \"3x\": wants a whole number of at least 1"},
    {{"--rounds", ""}, "--rounds \"\": wants a whole number of at least 1"},
    {{"--rounds", "99999999999"}, "--rounds \"99999999999\": wants a whole number of at least 1"},
    {{"--sections", "5,,6"}, "--sections \"5,,6\": wants whole numbers of at least 1, separated by commas"},
    {{"--sections", "5,0"}, "--sections \"5,0\": wants whole numbers of at least 1, separated by commas"},
    {{"--size", "64x32"}, "--size \"64x32\": wants columns x rows x slices, each at least 1"},
    {{"--size", "64x0x3"}, "--size \"64x0x3\": wants columns x rows x slices, each at least 1"},
    {{"64"}, "give columns rows together, or none of them"},
    {{"1", "32"}, "columns \"1\": wants a whole number of at least 2"},
    {{"64", "32", "9", "extra"}, "unexpected argument \"extra\""},
};

TEST(BenchCommandLine, RefusesWithTheReasonAndTheUsage)
{
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.reason);
        Declared d;
        EXPECT_FALSE(d.read(c.arguments));
        EXPECT_EQ(d.line.exitStatus(), 2);
        EXPECT_EQ(d.out, "");
        // The whole message is compared, so a second reason or a second usage would fail. usage()
        // can be called after read() because it shows the defaults recorded at declaration, not
        // what the variables hold now.
        EXPECT_EQ(d.err, "bench_name: " + std::string(c.reason) + "\n" + d.line.usage());
    }
}

TEST(BenchCommandLine, UsageListsEveryArgumentWithItsDefault)
{
    Declared d;
    ASSERT_FALSE(d.read({"--help"}));
    EXPECT_EQ(d.line.exitStatus(), 0);
    EXPECT_EQ(d.err, "");
    // The help texts line up two spaces after the longest left part. "--sections N,N..." has 17
    // characters, so "columns rows" with 12 is followed by 7 spaces. "each" stands only where a
    // group has several parts with the same requirement.
    EXPECT_EQ(d.out, "usage: bench_name [columns rows [repeats]] [--rounds N] [--sections N,N...] [--size CxRxS] "
                     "[--work FOLDER] [--quick]\n"
                     "  columns rows       the picture's size (default 512 512; each a whole number of at least 2)\n"
                     "  repeats            runs of each figure (default 5; a whole number of at least 1)\n"
                     "  --rounds N         rounds (default 7; a whole number of at least 1)\n"
                     "  --sections N,N...  file sizes (default 5000,20000; whole numbers of at least 1, "
                     "separated by commas)\n"
                     "  --size CxRxS       the volume's size (default 512x512x400; columns x rows x slices, each "
                     "at least 1)\n"
                     "  --work FOLDER      where files go (default /tmp/bench)\n"
                     "  --quick            fewer figures\n");
}

TEST(BenchCommandLine, RefusesARuleBetweenArguments)
{
    Declared d;
    // The read must succeed first: it also takes the program's name, which the refusal below is
    // expected to begin with.
    ASSERT_TRUE(d.read({"--quick"}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.line.refuse("--quick wants --rounds"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bench_name: --quick wants --rounds\n" + d.line.usage());
}

// Runs the arguments that VolumeRun declares through a real read(): the size is given whole or not
// at all, and repeats only after it.
TEST(BenchCommandLine, VolumeRunTakesTheWholeSizeThenTheRepeats)
{
    // The zeros in the refused rows are fillers, as the loop goes on to the next row before
    // comparing sizes. A single slice is among the refused values here, although "--size" above
    // names 1 as its lowest.
    const struct {
        std::vector<std::string> arguments;
        bool run;
        int columns, rows, slices, repeats;
    } cases[] = {
        {{}, true, 512, 512, 400, 5},
        {{"64", "48", "32"}, true, 64, 48, 32, 5},
        {{"64", "48", "32", "2"}, true, 64, 48, 32, 2},
        {{"64", "48"}, false, 0, 0, 0, 0},
        {{"64", "48", "1"}, false, 0, 0, 0, 0},
        {{"64", "48", "32", "0"}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // A new run and line for each row, so that the first row sees the defaults and no status
        // or value carries over.
        bench::VolumeRun run;
        bench::CommandLine line;
        run.declare(line);
        std::vector<const char*> argv{"removal_bench"};
        for (const std::string& argument : c.arguments)
            argv.push_back(argument.c_str());
        testing::internal::CaptureStderr();
        const bool read = line.read(int(argv.size()), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(read, c.run) << err;
        if (!c.run) {
            // Only the usage's first line is looked for, as the reason before it differs from row
            // to row.
            EXPECT_NE(err.find("usage: removal_bench [columns rows slices [repeats]]\n"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(run.size.columns, c.columns);
        EXPECT_EQ(run.size.rows, c.rows);
        EXPECT_EQ(run.size.slices, c.slices);
        EXPECT_EQ(run.repeats, c.repeats);
    }
}

}  // namespace
