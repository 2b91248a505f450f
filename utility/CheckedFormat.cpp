/*
 * Decides whether a printf format matches the kinds of argument a caller has, and formats with it
 * afterwards. FormatFitsArguments runs a FormatChecker over the text: each '*' and each conversion
 * consumes the next kind in order, and the first mismatch ends the check. FormatCheckedArgs checks
 * nothing itself, so a successful check of the same format and arguments has to come first.
 */
#include "utility/CheckedFormat.h"

#include "utility/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// h and hh share Short, because such arguments are promoted to int when passed.
enum class Length { None, Short, Long, LongDouble };

// Reads the length modifier at p and moves past it.
Length ReadLength(const char*& p)
{
    if (p[0] == 'h') {
        p += p[1] == 'h' ? 2 : 1;
        return Length::Short;
    }
    if (p[0] == 'l') {
        p += p[1] == 'l' ? 2 : 1;
        return Length::Long;
    }
    if (p[0] && std::strchr("jztq", p[0])) {
        ++p;
        return Length::Long;
    }
    // No argument kind stands for long double, so ConversionTakes refuses every conversion with
    // this length.
    if (p[0] == 'L') {
        ++p;
        return Length::LongDouble;
    }
    return Length::None;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the conversion with that length modifier reads an argument of that kind.
bool ConversionTakes(char conversion, Length length, FormatArgKind kind)
{
    // The conversion must not be NUL: strchr would find it as the terminator of the list and take
    // it for an integer conversion.
    if (std::strchr("diouxXc", conversion)) {
        if (conversion == 'c')
            return length == Length::None && kind == FormatArgKind::Int;
        if (kind == FormatArgKind::Int)
            return length == Length::None || length == Length::Short;
        return kind == FormatArgKind::Long && length == Length::Long;
    }
    if (std::strchr("fFeEgGaA", conversion))
        return kind == FormatArgKind::Double && (length == Length::None || length == Length::Long);
    if (conversion == 's')
        return kind == FormatArgKind::String && length == Length::None;
    if (conversion == 'p')
        return kind == FormatArgKind::Pointer && length == Length::None;
    return false; // %n, %m, positional and anything unknown
}

// Serves one pass over one format, since m_next only moves forward. For "%-*.2f" with the kinds
// Int and Double, the '*' takes kind 0 and the f takes kind 1.
class FormatChecker {
public:
    FormatChecker(const FormatArgKind* kinds, size_t count) : m_kinds(kinds), m_count(count) {}

    bool Check(const char* format)
    {
        for (const char* p = format; *p; ++p) {
            if (*p != '%')
                continue;
            ++p;
            if (*p == '%')
                continue;
            if (!CheckConversion(p))
                return false;
        }
        return true;
    }

private:
    // p is just past the '%'; on success it is left on the conversion character.
    bool CheckConversion(const char*& p)
    {
        // Without the *p test, strchr would match the terminating NUL and the loop would run past
        // the text.
        while (*p && std::strchr("-+ #0'", *p))
            ++p;
        if (!SkipCount(p))
            return false;
        if (*p == '.') {
            ++p;
            if (!SkipCount(p))
                return false;
        }
        const Length length = ReadLength(p);
        return *p && Take([&](FormatArgKind kind) { return ConversionTakes(*p, length, kind); });
    }

    // A width or precision: digits, or '*' taking an Int argument.
    bool SkipCount(const char*& p)
    {
        if (*p == '*') {
            ++p;
            return Take([](FormatArgKind kind) { return kind == FormatArgKind::Int; });
        }
        while (IsDigit(*p))
            ++p;
        return *p != '$'; // arguments by position are refused
    }

    template <typename Accepts> bool Take(Accepts accepts)
    {
        // Tested before the read, so a format with more conversions than arguments fails here.
        if (m_next >= m_count)
            return false;
        return accepts(m_kinds[m_next++]);
    }

    const FormatArgKind* m_kinds = nullptr;
    size_t m_count = 0;
    size_t m_next = 0;
};

} // namespace

bool FormatFitsArguments(const char* format, const FormatArgKind* kinds, size_t count)
{
    if (!format)
        return false;
    if (FormatChecker(kinds, count).Check(format))
        return true;
    // The format is passed as an argument to %s, so its own conversions are not interpreted.
    LogError("The text \"%s\" does not fit the %zu arguments passed with it; it is shown unformatted", format, count);
    return false;
}

int FormatCheckedArgs(char* destination, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(destination, size, format, args);
    va_end(args);
    return result;
}
