#pragma once

#include <cstddef>
#include <type_traits>

// Formatting with a format that comes from data (a localised text): before printf sees it, every
// conversion is checked against the arguments the caller passes, so a wrong or hostile text can
// never read an argument that is not there, read one as the wrong type or write through %n.

// What a printf argument is, as far as a conversion can tell.
enum class FormatArgKind : unsigned char { Int, Long, Double, String, Pointer };

template <typename T> constexpr FormatArgKind FormatArgKindOf()
{
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return FormatArgKind::String;
    } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
        return FormatArgKind::Pointer;
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return FormatArgKind::Double;
    } else {
        static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "pass numbers, texts (c_str()) or pointers");
        return sizeof(U) <= sizeof(int) ? FormatArgKind::Int : FormatArgKind::Long;
    }
}

// True when each conversion of the format takes the kind of argument at its place: d i o u x X c
// an Int (or a Long with l, ll, j, z or t), f e g a and their capitals a Double, s a String, p a
// Pointer; '*' widths and precisions take an Int. Formats that name arguments by position ("%1$s"),
// write through %n or need more arguments than there are do not fit. Unused arguments are fine.
bool FormatFitsArguments(const char* format, const FormatArgKind* kinds, size_t count);

// vsnprintf of the format: only for formats that passed FormatFitsArguments.
int FormatCheckedArgs(char* destination, size_t size, const char* format, ...);

// Formats into the destination, cut to size - 1 characters and terminated. A format that does not
// fit the arguments is logged and copied as it stands, unformatted; the result is then false.
template <typename... Args>
bool FormatChecked(char* destination, size_t size, const char* format, const Args&... args)
{
    constexpr FormatArgKind kinds[] = {FormatArgKindOf<Args>()..., FormatArgKind::Int};
    if (FormatFitsArguments(format, kinds, sizeof...(Args))) {
        FormatCheckedArgs(destination, size, format, args...);
        return true;
    }
    FormatCheckedArgs(destination, size, "%s", format ? format : "");
    return false;
}
