/*
 * Turns a benchmark's declared arguments into a parser and a usage text. number(), numbers() and
 * text() tie a variable, by reference, to a reader and record its present content as the default
 * to show; option(), flag() and positionals() store the results in m_arguments, which read() works
 * through. Options and flags take effect as read() meets them, while positional words are
 * collected and dealt out to the groups at the end. Refusals end in refuse(), which prints the
 * reason with the usage and sets the status to 2. Declarations must come before read(), and the
 * bound variables must still exist when it runs.
 */
#include "testsupport/benchmark/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

bool readNumber(const std::string& text, int lowest, int& number)
{
    // strtol turns an empty text into 0 with nothing left over, which would pass wherever `lowest`
    // is 0 or less.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale error would
    // refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Text left over refuses "3x"; the INT_MAX test catches what fits a 64-bit long but not an
    // int, such as 99999999999. `number` is written only after these tests, so a refused text
    // leaves it as it was.
    if (errno != 0 || *end != '\0' || parsed < lowest || parsed > INT_MAX)
        return false;
    number = int(parsed);
    return true;
}

std::string wantedNumber(int lowest)
{
    return "a whole number of at least " + std::to_string(lowest);
}

std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string all;
    for (const std::string& item : items)
        all += (all.empty() ? "" : separator) + item;
    return all;
}

// "(default 5; a whole number of at least 1)", "(default 512 512; each a whole number of
// at least 2)" for a group, or less where there is less to say.
std::string defaultsAndWanted(const std::vector<NamedValue>& parts)
{
    std::vector<std::string> defaults, wanted;
    for (const NamedValue& part : parts) {
        if (!part.value.shown.empty())
            defaults.push_back(part.value.shown);
        // Equal requirements are kept once: two parts with the same lower bound leave one entry,
        // which "each" below extends to both.
        if (std::find(wanted.begin(), wanted.end(), part.value.wanted) == wanted.end())
            wanted.push_back(part.value.wanted);
    }
    std::vector<std::string> notes;
    if (!defaults.empty())
        notes.push_back("default " + joined(defaults, " "));
    // A text() value has an empty requirement, so `wanted` can hold an entry and still have
    // nothing to say; joining the entries shows that.
    if (!joined(wanted, "").empty())
        notes.push_back((parts.size() > 1 && wanted.size() == 1 ? "each " : "") + joined(wanted, "; "));
    return notes.empty() ? std::string() : " (" + joined(notes, "; ") + ")";
}

}  // namespace

// The default's text is made here, but the variable is written later through the captured
// reference, so it must hold its default before this call.
Value number(int& variable, int lowest)
{
    return {std::to_string(variable), wantedNumber(lowest),
            [&variable, lowest](const std::string& text) { return readNumber(text, lowest, variable); }};
}

Value numbers(std::vector<int>& variable, int lowest)
{
    std::vector<std::string> shown;
    for (const int n : variable)
        shown.push_back(std::to_string(n));
    return {joined(shown, ","), "whole numbers of at least " + std::to_string(lowest) + ", separated by commas",
            [&variable, lowest](const std::string& text) {
                // Filled aside and assigned only once the whole list is read, so "5,0" does not
                // leave half a list in the variable.
                std::vector<int> read;
                std::size_t from = 0;
                for (;;) {
                    // With no further comma, find() gives npos and min() makes that the end of the
                    // text. "5,,6" yields 5, then an empty piece at position 2, which readNumber
                    // refuses; a trailing comma fails the same way.
                    const std::size_t comma = std::min(text.find(',', from), text.size());
                    int n = 0;
                    if (!readNumber(text.substr(from, comma - from), lowest, n))
                        return false;
                    read.push_back(n);
                    if (comma == text.size())
                        break;
                    from = comma + 1;
                }
                variable = read;
                return true;
            }};
}

Value text(QString& variable)
{
    // The reader accepts every text, even an empty one, so there is no requirement to show or to
    // quote in a refusal.
    return {variable.toLocal8Bit().toStdString(), std::string(), [&variable](const std::string& text) {
                variable = QString::fromLocal8Bit(text.c_str());
                return true;
            }};
}

void CommandLine::option(std::string name, std::string metavar, Value value, std::string help)
{
    // The name is stored twice: optionNamed() matches the argument's, and readPart() quotes the
    // part's when it refuses a value.
    m_arguments.push_back({Argument::Kind::Option, name, std::move(metavar), std::move(help),
                           {NamedValue{name, std::move(value)}}});
}

void CommandLine::flag(std::string name, bool& variable, std::string help)
{
    m_arguments.push_back({Argument::Kind::Flag, std::move(name), std::string(), std::move(help), {}, &variable});
}

void CommandLine::positionals(std::vector<NamedValue> group, std::string help)
{
    std::vector<std::string> names;
    for (const NamedValue& part : group)
        names.push_back(part.name);
    m_arguments.push_back(
        {Argument::Kind::Group, joined(names, " "), std::string(), std::move(help), std::move(group)});
}

bool CommandLine::read(int argc, const char* const* argv)
{
    if (argc > 0 && argv[0]) {
        const std::string path = argv[0];
        // Without a slash, npos + 1 wraps round to 0 and the whole path is kept as the name.
        m_program = path.substr(path.find_last_of('/') + 1);
    }
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Help acts where it stands: a bad argument before it is refused first, and options before
        // it have already set their variables.
        if (word == "--help" || word == "-h") {
            std::fputs(usage().c_str(), stdout);
            m_status = 0;
            return false;
        }
        // An empty word or a lone "-" is positional, but "-3" goes on to the option lookup, so a
        // positional value cannot be negative.
        if (word.size() < 2 || word[0] != '-') {
            words.push_back(word);
            continue;
        }
        const Argument* option = optionNamed(word);
        if (!option)
            return stop("unknown option \"" + word + "\"");
        if (option->kind == Argument::Kind::Flag) {
            *option->flag = true;
            continue;
        }
        // An option's value never starts as an option does: "--work --rounds 3" is a
        // forgotten folder, not a folder named "--rounds".
        if (i + 1 == argc || std::string(argv[i + 1]).rfind("--", 0) == 0)
            return stop(word + " wants a value (" + option->metavar + ")");
        // Stepping `i` keeps the value from being read as a word of its own. The variable is set
        // at once, so the last of a repeated option wins.
        if (!readPart(option->parts.front(), argv[++i]))
            return false;
    }
    return readPositionals(words);
}

int CommandLine::refuse(const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n%s", m_program.c_str(), reason.c_str(), usage().c_str());
    m_status = 2;
    return m_status;
}

std::string CommandLine::usage() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (const Argument& argument : m_arguments) {
        const std::string left = argument.name + (argument.metavar.empty() ? "" : " " + argument.metavar);
        rows.emplace_back(left, argument.help + defaultsAndWanted(argument.parts));
        width = std::max(width, left.size());
    }
    std::string text = "usage: " + m_program + synopsis() + "\n";
    for (const auto& [left, right] : rows)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
    return text;
}

const CommandLine::Argument* CommandLine::optionNamed(const std::string& name) const
{
    for (const Argument& argument : m_arguments)
        if (argument.kind != Argument::Kind::Group && argument.name == name)
            return &argument;
    return nullptr;
}

bool CommandLine::readPositionals(const std::vector<std::string>& words)
{
    // `at` is the next word not yet taken. With groups of two and one, "64 32 9" moves it to 2,
    // then 3; "64" alone is too short for the first group. Groups reached after the words run out
    // keep their defaults.
    std::size_t at = 0;
    for (const Argument& group : m_arguments) {
        if (group.kind != Argument::Kind::Group || at == words.size())
            continue;
        if (words.size() - at < group.parts.size())
            return stop("give " + group.name + " together, or none of them");
        for (const NamedValue& part : group.parts)
            if (!readPart(part, words[at++]))
                return false;
    }
    // Words left after the last group are refused, quoting the first of them.
    return at == words.size() || stop("unexpected argument \"" + words[at] + "\"");
}

bool CommandLine::readPart(const NamedValue& part, const std::string& text)
{
    return part.value.read(text) || stop(part.name + " \"" + text + "\": wants " + part.value.wanted);
}

bool CommandLine::stop(const std::string& reason)
{
    refuse(reason);
    return false;
}

// " [work-folder] [--rounds N] [--loads-only]": the arguments in declaration order, the
// positional groups nested where the first one is declared ("[columns rows slices
// [repeats]]").
std::string CommandLine::synopsis() const
{
    // Built from the last group outwards: "[repeats]" first, then "[columns rows [repeats]]",
    // which shows that a later group needs the earlier ones.
    std::string nested;
    for (auto group = m_arguments.rbegin(); group != m_arguments.rend(); ++group)
        if (group->kind == Argument::Kind::Group)
            nested = "[" + group->name + (nested.empty() ? "" : " " + nested) + "]";
    std::string text;
    bool groupsShown = false;
    for (const Argument& argument : m_arguments) {
        if (argument.kind == Argument::Kind::Group) {
            if (!groupsShown)
                text += " " + nested;
            groupsShown = true;
        } else {
            text += " [" + argument.name + (argument.metavar.empty() ? "" : " " + argument.metavar) + "]";
        }
    }
    return text;
}

}  // namespace bench
