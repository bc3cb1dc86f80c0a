/*
 * Turns the text of an input script into a list of commands, each with its frame and line number.
 * Loading reads the whole file, then parsing goes line by line: words are split off, the frame is
 * checked, and a table picks the parser for the command's name and checks the word count before
 * calling it. Those parsers index their words without further checks, so the table's limits must
 * match what they read. Inside, a refusal is thrown as a bare reason; the line loop catches it and
 * rethrows it as Error with file and line. Words are views into the text, so whatever a command
 * keeps must be copied out of it.
 */
#include "app/script.h"

#include "app/error.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace App
{
namespace
{
// A reason a line is refused; ParseScript puts the file and line in front of it.
struct LineError
{
    std::string Reason;
};

// Splits at runs of blanks, so no word is ever empty and a blank line gives an empty list.
// Carriage return counts as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> Words(std::string_view a_line)
{
    constexpr std::string_view k_space = " \t\r\f\v";
    std::vector<std::string_view> words;
    std::size_t at = a_line.find_first_not_of(k_space);
    while (at != std::string_view::npos)
    {
        // The last word has no blank after it, so the search gives npos; the minimum turns that
        // into the end of the line.
        const std::size_t end = std::min(a_line.find_first_of(k_space, at), a_line.size());
        words.push_back(a_line.substr(at, end - at));
        at = a_line.find_first_not_of(k_space, end);
    }
    return words;
}

// The whole word must be the number: "12" gives 12, while "12a", "-1", "+5" and a value too large
// for 64 bits are refused.
std::int64_t ParseFrame(std::string_view a_word)
{
    std::int64_t frame = -1;
    const auto [end, error] = std::from_chars(a_word.data(), a_word.data() + a_word.size(), frame);
    if (error != std::errc{} || end != a_word.data() + a_word.size() || frame < 0)
        throw LineError{fmt::format("expected a frame number (0 or more), found '{}'", a_word)};
    return frame;
}

// The words after the command's name, read in order by its parser.
class Arguments
{
public:
    Arguments(std::string_view a_command, std::vector<std::string_view> a_words)
        : m_command(a_command),
          m_words(std::move(a_words))
    {
    }

    std::size_t Count() const { return m_words.size(); }
    std::string_view Word(std::size_t a_index) const { return m_words[a_index]; }

    // from_chars also reads "inf" and "nan" as numbers, so the finite check is what keeps them out
    // of positions and sizes. NumberIn relies on it, since a NaN would pass both of its
    // comparisons.
    float Number(std::size_t a_index, std::string_view a_label) const
    {
        const std::string_view word = m_words[a_index];
        float value = 0.0f;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
            throw LineError{fmt::format("'{}' {}: expected a number, found '{}'", m_command, a_label, word)};
        return value;
    }

    // Both bounds are allowed: with -1 to 1, the word "1" passes and "1.01" is refused.
    float NumberIn(std::size_t a_index, std::string_view a_label, float a_min, float a_max) const
    {
        const float value = Number(a_index, a_label);
        if (value < a_min || value > a_max)
            throw LineError{fmt::format("'{}' {} must lie in {}..{}, found {}", m_command, a_label, a_min, a_max,
                                        m_words[a_index])};
        return value;
    }

    // a_choices[i] for the word that equals it.
    template <std::size_t N>
    std::size_t Choice(std::size_t a_index, std::string_view a_label,
                       const std::array<std::string_view, N>& a_choices) const
    {
        const auto found = std::find(a_choices.begin(), a_choices.end(), m_words[a_index]);
        if (found == a_choices.end())
            throw LineError{fmt::format("'{}' {} must be {}, found '{}'", m_command, a_label,
                                        fmt::join(a_choices, " or "), m_words[a_index])};
        return static_cast<std::size_t>(found - a_choices.begin());
    }

private:
    std::string_view m_command;
    std::vector<std::string_view> m_words;
};

// Accepts the five names or a single lower-case letter or digit: "w" and "7" pass, "W" and "f1" do
// not. The list is repeated in ParseKey's message, so the two must change together.
bool IsKeyName(std::string_view a_name)
{
    constexpr std::array<std::string_view, 5> k_named = {"space", "left-shift", "left-ctrl", "left-alt", "escape"};
    if (std::find(k_named.begin(), k_named.end(), a_name) != k_named.end())
        return true;
    return a_name.size() == 1 && ((a_name[0] >= 'a' && a_name[0] <= 'z') || (a_name[0] >= '0' && a_name[0] <= '9'));
}

ScriptArguments ParseBox(const Arguments& a_args)
{
    BoxCommand box;
    box.Centre = {a_args.Number(0, "cx"), a_args.Number(1, "cy"), a_args.Number(2, "cz")};
    box.Size = {a_args.Number(3, "sx"), a_args.Number(4, "sy"), a_args.Number(5, "sz")};
    if (box.Size.x <= 0.0f || box.Size.y <= 0.0f || box.Size.z <= 0.0f)
        throw LineError{"'box' size must be above zero on every axis"};
    // The seventh word is optional; without it Yaw keeps the value BoxCommand starts with.
    if (a_args.Count() > 6)
        box.Yaw = a_args.Number(6, "yaw");
    return box;
}

ScriptArguments ParseStick(const Arguments& a_args)
{
    return StickCommand{{a_args.NumberIn(0, "x", -1.0f, 1.0f), a_args.NumberIn(1, "y", -1.0f, 1.0f)}};
}

ScriptArguments ParseKey(const Arguments& a_args)
{
    if (!IsKeyName(a_args.Word(0)))
        throw LineError{
            fmt::format("unknown key '{}' (known: space, left-shift, left-ctrl, left-alt, escape, a to z, 0 to 9)",
                        a_args.Word(0))};
    constexpr std::array<std::string_view, 2> k_states = {"down", "up"};
    // The choice gives 0 for "down" and 1 for "up", so the comparison makes the flag true for a
    // press. The name is copied because the word is only a view.
    return KeyCommand{std::string(a_args.Word(0)), a_args.Choice(1, "state", k_states) == 0};
}

ScriptArguments ParseTouch(const Arguments& a_args)
{
    constexpr std::array<std::string_view, 3> k_phases = {"down", "move", "up"};
    TouchCommand touch;
    touch.Position = {a_args.NumberIn(0, "x", 0.0f, 1.0f), a_args.NumberIn(1, "y", 0.0f, 1.0f)};
    // The index becomes the enum value directly: k_phases must stay in the order of TouchPhase,
    // counted from 0.
    touch.Phase = static_cast<TouchPhase>(a_args.Choice(2, "phase", k_phases));
    return touch;
}

ScriptArguments ParseTap(const Arguments& a_args)
{
    // An object name may hold spaces: the words are joined again by single spaces.
    std::string name(a_args.Word(0));
    // Runs of blanks shrink to one: "tap Play   Button" looks for "Play Button", so an object
    // whose name holds two spaces in a row cannot be named.
    for (std::size_t i = 1; i < a_args.Count(); ++i)
        name.append(" ").append(a_args.Word(i));
    return TapCommand{std::move(name)};
}

ScriptArguments ParseScreenshot(const Arguments& a_args)
{
    // The extension is compared exactly, so "a.PNG" is refused; a bare ".png" is too, because a
    // path treats it as a name without extension.
    const std::filesystem::path file(a_args.Word(0));
    if (file.extension() != ".png" || file.stem().empty())
        throw LineError{fmt::format("'screenshot' needs a file name ending in .png, found '{}'", a_args.Word(0))};
    return ScreenshotCommand{file};
}

// One row of the command table. The word limits leave out the frame and the command's name. A
// row's place must equal its alternative's index in ScriptArguments, since CommandName looks rows
// up by that index.
struct Syntax
{
    std::string_view Name;
    std::string_view Usage;
    std::size_t MinWords;
    std::size_t MaxWords;
    ScriptArguments (*Parse)(const Arguments&);
};

// In the order of the ScriptArguments alternatives.
constexpr std::array<Syntax, std::variant_size_v<ScriptArguments>> k_syntax = {{
    {"box", "box cx cy cz sx sy sz [yaw]", 6, 7, ParseBox},
    {"stick", "stick x y", 2, 2, ParseStick},
    {"key", "key NAME down|up", 2, 2, ParseKey},
    {"touch", "touch x y down|move|up", 3, 3, ParseTouch},
    {"tap", "tap OBJECT", 1, SIZE_MAX, ParseTap},
    {"screenshot", "screenshot FILE.png", 1, 1, ParseScreenshot},
}};

// The count check comes before the parser runs and guards its indexing: "box 0 0 0 1 1" has 5
// words where 6 or 7 are needed, so ParseBox never reaches for the missing one.
ScriptArguments ParseCommand(std::string_view a_name, std::vector<std::string_view> a_words)
{
    const auto syntax =
        std::find_if(k_syntax.begin(), k_syntax.end(), [&](const Syntax& s) { return s.Name == a_name; });
    if (syntax == k_syntax.end())
        throw LineError{fmt::format("unknown command '{}' (known: box, stick, key, touch, tap, screenshot)", a_name)};
    if (a_words.size() < syntax->MinWords || a_words.size() > syntax->MaxWords)
        throw LineError{fmt::format("'{}' takes {}, found {} argument{}", a_name, syntax->Usage, a_words.size(),
                                    a_words.size() == 1 ? "" : "s")};
    return syntax->Parse(Arguments(a_name, std::move(a_words)));
}
} // namespace

std::string_view CommandName(const ScriptArguments& a_arguments) { return k_syntax[a_arguments.index()].Name; }

Script ParseScript(std::string_view a_text, std::string a_file)
{
    Script script{std::move(a_file), {}};
    int lineNumber = 0;
    std::int64_t lastFrame = 0;
    // Each pass cuts one line off the front of the text. Blank and comment lines are counted as
    // well, so the numbers in messages match an editor's.
    while (!a_text.empty())
    {
        ++lineNumber;
        const std::size_t end = std::min(a_text.find('\n'), a_text.size());
        std::string_view line = a_text.substr(0, end);
        // A last line without a line break leaves nothing after it; the minimum keeps the cut from
        // going past the end.
        a_text.remove_prefix(std::min(end + 1, a_text.size()));
        // A '#' starts a comment anywhere in a line, even within an object name; without one, npos
        // keeps the whole line.
        line = line.substr(0, line.find('#'));

        std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        try
        {
            const std::int64_t frame = ParseFrame(words[0]);
            // Equal frames are allowed, so several commands can share one: 30, 30, 45 passes, but
            // 29 after 30 is refused.
            if (frame < lastFrame)
                throw LineError{
                    fmt::format("frame {} comes after frame {}: frames must not go back", frame, lastFrame)};
            if (words.size() < 2)
                throw LineError{fmt::format("a command must follow frame {}", frame)};
            const std::string_view name = words[1];
            // Drops the frame and the name, leaving only the arguments. The name stays valid,
            // since it views the text and not the erased elements.
            words.erase(words.begin(), words.begin() + 2);
            script.Commands.push_back({frame, lineNumber, ParseCommand(name, std::move(words))});
            lastFrame = frame;
        }
        catch (const LineError& error)
        {
            throw Error(fmt::format("{}:{}: {}", script.File, lineNumber, error.Reason));
        }
    }
    return script;
}

Script LoadScript(const std::filesystem::path& a_file)
{
    std::error_code error;
    // Caught first to give a clear reason, as some systems let a folder be opened as a file. With
    // the error code a missing file does not throw here but falls through to the open below.
    if (std::filesystem::is_directory(a_file, error))
        throw Error(fmt::format("{}: cannot read the script: it is a folder", a_file.string()));
    // Cleared so that the message cannot report a stale error from an earlier call.
    errno = 0;
    std::ifstream in(a_file, std::ios::binary);
    if (!in)
        throw Error(fmt::format("{}: cannot read the script: {}", a_file.string(),
                                errno != 0 ? std::strerror(errno) : "cannot open it"));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw Error(fmt::format("{}: cannot read the script", a_file.string()));
    // The temporary text lives until ParseScript returns, which is long enough for the views into
    // it. An empty file gives a script without commands.
    return ParseScript(text.str(), a_file.string());
}
} // namespace App
