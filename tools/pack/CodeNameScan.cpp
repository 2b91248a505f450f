/*
 * Finds the picture names, name formats and text keys that C++ source spells out, by scanning its
 * characters rather than parsing the language. Comments are blanked first, and the later steps
 * share offsets into that one blanked text. Small helpers step over literals and brackets and cut
 * a call into its arguments. CScanner uses them in two passes: first over the string literals and
 * the concatenations they begin, then over calls to known functions. Both passes add to one list,
 * so names come in the order found, not by line, and a name can appear more than once.
 */
#include "tools/pack/CodeNameScan.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <string_view>

namespace {

// The source with its comments blanked out (line breaks kept, so offsets keep their lines); string
// and character literals stay as they are.
std::string WithoutComments(const std::string& source)
{
    std::string out = source;
    size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        // Literals are stepped over before comment marks are looked for, so two slashes inside a
        // string stay. An unclosed literal ends at the line break, which keeps a stray quote from
        // hiding the rest of the source.
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not close the
            // literal. j may end past the text; the outer loop tests the bound before reading
            // again.
            while (j < out.size() && out[j] != c && out[j] != '\n')
                j += out[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // An unclosed comment gives npos, which min turns into size - 2, so end becomes the
            // size and the rest is blanked. The subtraction cannot wrap, as two characters have
            // just been matched.
            const size_t end = std::min(out.find("*/", i + 2), out.size() - 2) + 2;
            for (; i < end; ++i) {
                if (out[i] != '\n')
                    out[i] = ' ';
            }
        } else {
            ++i;
        }
    }
    return out;
}

struct Literal {
    size_t begin = 0; // the opening quote
    size_t end = 0;   // one past the closing quote
    // Without the quotes, and with the backslash of each escape dropped: \" is kept as a plain
    // quote.
    std::string text;
};

// The string literal opening at `at`, when there is one.
std::optional<Literal> LiteralAt(const std::string& code, size_t at)
{
    // Callers may pass the offset that SkipSpaces returns, which can be the size of the code, so
    // the bound is tested before the character.
    if (at >= code.size() || code[at] != '"')
        return std::nullopt;
    Literal literal;
    literal.begin = at;
    size_t i = at + 1;
    while (i < code.size() && code[i] != '"' && code[i] != '\n') {
        if (code[i] == '\\' && i + 1 < code.size()) {
            literal.text += code[i + 1];
            i += 2;
        } else {
            literal.text += code[i++];
        }
    }
    // The loop stopped at a line break or the end of the code, so the quote opens no literal; the
    // scanning loops then move on by one character.
    if (i >= code.size() || code[i] != '"')
        return std::nullopt;
    literal.end = i + 1;
    return literal;
}

// Past the character literal that opens at `at`: '\'' and '"' hold no string.
size_t PastCharacter(const std::string& code, size_t at)
{
    size_t i = at + 1;
    if (i < code.size() && code[i] == '\\')
        ++i;
    // The search starts one past the held character. For '\'' at offset 0, i is 2, the search
    // begins at 3 and the result is 4. Without a closing quote the result is the size, which ends
    // the caller's loop.
    const size_t close = code.find('\'', i + 1);
    return close == std::string::npos ? code.size() : close + 1;
}

// Collects the literals that open in [begin, end), in code order; end must not exceed the size of
// the code. Character literals are stepped over first, since the quote in '"' would otherwise open
// a string.
std::vector<Literal> Literals(const std::string& code, size_t begin, size_t end)
{
    std::vector<Literal> literals;
    size_t i = begin;
    while (i < end) {
        if (code[i] == '\'') {
            i = PastCharacter(code, i);
            continue;
        }
        if (std::optional<Literal> literal = LiteralAt(code, i)) {
            i = literal->end;
            literals.push_back(std::move(*literal));
            continue;
        }
        ++i;
    }
    return literals;
}

size_t SkipSpaces(const std::string& code, size_t at)
{
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}

// The end of the bracketed run that opens at `at` ('(', '[' or '{'), past its closing bracket.
size_t PastBrackets(const std::string& code, size_t at)
{
    // One depth serves all three kinds of bracket, without matching one kind to another. Over
    // (a[1]) it goes 1, 2, 1, 0.
    int depth = 0;
    for (size_t i = at; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\'') {
            // The loop's ++i still follows, so one is taken off to land on the character after the
            // literal.
            i = PastCharacter(code, i) - 1;
        } else if (c == '"') {
            if (std::optional<Literal> literal = LiteralAt(code, i))
                i = literal->end - 1;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return code.size();
}

// The arguments of the call whose '(' is at `open`: each as [begin, end) of the code.
std::vector<std::pair<size_t, size_t>> CallArguments(const std::string& code, size_t open)
{
    std::vector<std::pair<size_t, size_t>> arguments;
    const size_t close = PastBrackets(code, open) - 1;
    size_t start = open + 1;
    for (size_t i = start; i < close; ++i) {
        const char c = code[i];
        if (c == '\'') {
            i = PastCharacter(code, i) - 1;
        } else if (c == '"') {
            if (std::optional<Literal> literal = LiteralAt(code, i))
                i = literal->end - 1;
        } else if (c == '(' || c == '[' || c == '{') {
            // A nested run is jumped whole, so its commas do not split this call: f(a, g(b, c))
            // gives two arguments, a and g(b, c).
            i = PastBrackets(code, i) - 1;
        } else if (c == ',') {
            arguments.emplace_back(start, i);
            start = i + 1;
        }
    }
    // f() gives no argument, but once a comma has been seen, whatever follows the last one counts,
    // even when empty.
    if (close > start || !arguments.empty())
        arguments.emplace_back(start, close);
    return arguments;
}

// The literal that an argument is, all of it.
std::optional<std::string> SoleLiteral(const std::string& code, std::pair<size_t, size_t> argument)
{
    const size_t begin = SkipSpaces(code, argument.first);
    std::optional<Literal> literal = LiteralAt(code, begin);
    // Only blanks may stand between the closing quote and the argument's end, so "a" + x is
    // refused.
    if (!literal || SkipSpaces(code, literal->end) < argument.second)
        return std::nullopt;
    return literal->text;
}

// The whole text must match, with a conversion such as %03d taken as one unit; a space or a lone %
// rules the text out.
bool IsNameShaped(const std::string& text)
{
    static const std::regex kName("[A-Za-z]([A-Za-z0-9_./]|%(0[0-9])?[ds])*");
    return std::regex_match(text, kName);
}

// Narrower than IsNameShaped: with no dot, slash or conversion allowed, neither a picture's name
// nor a format passes as a key.
bool IsKeyShaped(const std::string& text)
{
    static const std::regex kKey("[a-z][a-z0-9_]*");
    return std::regex_match(text, kKey);
}

// The size test keeps the subtraction from wrapping and leaves out a bare ".png", which is a
// suffix rather than a name.
bool IsPicture(const std::string& text)
{
    return text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0 && IsNameShaped(text);
}

// One scan of one source. The offsets passed between its methods point into m_code, which must
// stay unchanged while they are in use. Run moves the list out, so a scanner is meant for a single
// run.
class CScanner {
public:
    CScanner(const std::string& source, const std::string& file) : m_code(WithoutComments(source)), m_file(file) {}

    std::vector<CodeName> Run()
    {
        for (const Literal& literal : Literals(m_code, 0, m_code.size())) {
            if (IsPicture(literal.text))
                Add(literal.text.find('%') == std::string::npos ? CodeName::Kind::Picture : CodeName::Kind::Format,
                    literal.text, literal.begin);
            ScanConcatenation(literal);
        }
        ScanCalls();
        return std::move(m_names);
    }

private:
    void Add(CodeName::Kind kind, const std::string& name, size_t at)
    {
        // Lines count from 1: the line breaks before the offset, plus one.
        const int line = 1 + int(std::count(m_code.begin(), m_code.begin() + std::ptrdiff_t(at), '\n'));
        m_names.push_back({kind, name, m_file, line});
    }

    // "prefix" + std::to_string(...) [+ std::to_string(...)] [+ "suffix"]
    void ScanConcatenation(const Literal& literal)
    {
        static constexpr std::string_view kToString = "std::to_string(";
        std::string name = literal.text;
        size_t at = literal.end;
        int numbers = 0;
        while (true) {
            const size_t plus = SkipSpaces(m_code, at);
            if (plus >= m_code.size() || m_code[plus] != '+')
                break;
            const size_t next = SkipSpaces(m_code, plus + 1);
            if (m_code.compare(next, kToString.size(), kToString) == 0) {
                // kToString ends with its opening bracket, so size() - 1 leads to it, and
                // PastBrackets jumps whatever expression gives the number.
                at = PastBrackets(m_code, next + kToString.size() - 1);
                name += "%d";
                ++numbers;
                continue;
            }
            // A literal closes the name: "battle_" + std::to_string(n) + ".png" becomes
            // battle_%d.png. Plain "a" + "b" has no number yet and yields no format.
            if (std::optional<Literal> suffix = LiteralAt(m_code, next); suffix && numbers > 0)
                name += suffix->text;
            break;
        }
        if (numbers > 0 && IsNameShaped(name))
            Add(CodeName::Kind::Format, name, literal.begin);
    }

    // Goes by the bare name before the bracket, so a member or qualified call counts by its last
    // part. The search resumes just past that bracket, so a call nested in the arguments is found
    // in its turn.
    void ScanCalls()
    {
        // Which arguments of each call are text keys.
        static const std::map<std::string, std::vector<size_t>> kKeyArguments = {
            {"GetText", {0}},         {"FormatText", {0}},     {"LookupText", {0}},     {"SetTitle", {0}},
            {"SetText", {0}},         {"ShowRefusal", {0}},    {"DescribeText", {1}},   {"ShowTextKeyOn", {1}},
            {"ShowRefusalIn", {1}},   {"ShowTip1", {1}},       {"ShowMessageBox", {1, 2}}, {"ShowTip2", {1, 2}},
        };
        static const std::regex kCall("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\(");
        for (auto match = std::sregex_iterator(m_code.begin(), m_code.end(), kCall); match != std::sregex_iterator();
             ++match) {
            const std::string function = (*match)[1];
            const size_t open = size_t(match->position(0) + match->length(0) - 1);
            const auto keys = kKeyArguments.find(function);
            if (keys != kKeyArguments.end()) {
                ScanKeys(open, keys->second);
                continue;
            }
            if (function == "FormatString" || function == "Numbered" || function == "NumberedName" ||
                function == "WonderKey")
                ScanFormat(function, open);
        }
    }

    void ScanKeys(size_t open, const std::vector<size_t>& positions)
    {
        const auto arguments = CallArguments(m_code, open);
        for (size_t position : positions) {
            // A call with fewer arguments has no key at this position.
            if (position >= arguments.size())
                continue;
            const std::optional<std::string> key = SoleLiteral(m_code, arguments[position]);
            if (key && IsKeyShaped(*key))
                Add(CodeName::Kind::TextKey, *key, arguments[position].first);
        }
    }

    // FormatString(format, ...) and Numbered(pattern, n) take a whole format; NumberedName,
    // WonderKey and Numbered(prefix, n) a prefix, the number and an optional suffix.
    void ScanFormat(const std::string& function, size_t open)
    {
        const auto arguments = CallArguments(m_code, open);
        if (arguments.empty())
            return;
        std::string suffix;
        if (arguments.size() >= 3) {
            if (std::optional<std::string> literal = SoleLiteral(m_code, arguments[2]))
                suffix = *literal;
        }
        for (const Literal& literal : Literals(m_code, arguments[0].first, arguments[0].second)) {
            // A prefix is completed here: Numbered("icon_", n, ".png") gives icon_%d.png. Such a
            // picture must be added, because the literal pass saw only its two pieces.
            const bool whole = function == "FormatString" || literal.text.find('%') != std::string::npos;
            const std::string name = whole ? literal.text : literal.text + "%d" + suffix;
            // Pictures with conversions are found as literals already.
            if (IsNameShaped(name) && name.find('%') != std::string::npos && !(whole && IsPicture(name)))
                Add(CodeName::Kind::Format, name, literal.begin);
        }
    }

    std::string m_code;
    std::string m_file;
    std::vector<CodeName> m_names;
};

} // namespace

std::vector<CodeName> ScanCodeNames(const std::string& source, const std::string& file)
{
    return CScanner(source, file).Run();
}
