#pragma once
// The command line of a benchmark, read in one place: options by name with a value
// ("--rounds 5"), flags ("--loads-only") and positional arguments ("[work-folder]"),
// each with its default (what its variable holds when it is declared) and the values it
// takes. Anything else (an unknown option, a value of the wrong kind or below its lower
// bound, a missing value, an argument too many) stops the benchmark with the reason and
// one usage message, so that a typing slip never runs for minutes on a default.
//
//     int rounds = 5;
//     bench::CommandLine line;
//     line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the median is printed");
//     if (!line.read(argc, argv))
//         return line.exitStatus();
//
// "--help" (or "-h") prints the usage on the standard output and stops with status 0.

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// How an argument's text becomes a variable's value.
struct Value {
    std::string shown;   // the default as the usage shows it; empty for none
    std::string wanted;  // what the text must be ("a whole number of at least 1")
    std::function<bool(const std::string& text)> read;  // sets the variable; false for a text it refuses
};

// A whole number of at least `lowest` (decimal, nothing after it).
Value number(int& variable, int lowest);
// Whole numbers of at least `lowest` each, separated by commas ("5000,20000").
Value numbers(std::vector<int>& variable, int lowest);
// Any text (a folder, a program), decoded as the system's file names are; the default
// shows only when there is one.
Value text(QString& variable);

// A value with its name: a positional argument of a group, or an option's value.
struct NamedValue {
    std::string name;
    Value value;
};

class CommandLine {
public:
    // "--name METAVAR": the option takes the next argument as its value.
    void option(std::string name, std::string metavar, Value value, std::string help);
    // "--name": sets `variable` to true.
    void flag(std::string name, bool& variable, std::string help);
    // Positional arguments, taken in the order their groups are declared, wherever
    // they stand among the options. A group's arguments are given all or none, and a
    // group only after the ones declared before it: "[columns rows slices [repeats]]".
    void positionals(std::vector<NamedValue> group, std::string help);

    // Reads the arguments after the program's name into the declared variables. False
    // when the benchmark must not run: for "--help" (the usage on the standard output),
    // or for arguments it refuses (the reason and the usage on the standard error).
    bool read(int argc, const char* const* argv);
    // What main returns after read() said false, or after refuse(): 0 for "--help", else 2.
    int exitStatus() const { return m_status; }

    // For a rule between arguments that the declarations cannot say ("--large-only
    // and --small-only exclude each other"): prints the reason and the usage on the
    // standard error; returns the exit status, 2.
    int refuse(const std::string& reason);

    // "usage: <program> [--rounds N] ...", then one line an argument with its help, its
    // default and what it takes.
    std::string usage() const;

private:
    // An option (one part, named as the option), a flag (no part) or a positional group
    // (a part a positional argument).
    struct Argument {
        enum class Kind { Option, Flag, Group } kind;
        std::string name;     // "--rounds"; a group's names, spaced ("columns rows slices")
        std::string metavar;  // an option's "N"
        std::string help;
        std::vector<NamedValue> parts;
        bool* flag = nullptr;  // a flag's variable
    };

    const Argument* optionNamed(const std::string& name) const;
    bool readPositionals(const std::vector<std::string>& words);
    bool readPart(const NamedValue& part, const std::string& text);
    bool stop(const std::string& reason);
    std::string synopsis() const;

    std::string m_program = "benchmark";
    std::vector<Argument> m_arguments;  // in declaration order, as the usage lists them
    int m_status = 0;
};

}  // namespace bench
