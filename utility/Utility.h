#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IVarSet;

// Text, number and random-number helpers shared by every layer.
//
// Functions that return const char* hand out process-wide buffers: the result stays valid until
// the next call that writes the same buffer, so a caller that keeps it copies it. Main thread only.

// Decodes UTF-8 into 16-bit units after zeroing bufferBytes bytes of the buffer. Characters outside
// the basic plane become surrogate pairs. A stray continuation byte, an invalid lead byte or a
// sequence cut short by the end of the text ends the conversion. A buffer of one unit per input
// byte plus one is always big enough; a smaller one gets as many whole characters as fit, still
// terminated.
char16_t* Utf8ToUtf16(const char* text, char16_t* buffer, size_t bufferBytes);

// atoi / atof of the text; the default for a null text.
int StrToInt(const char* text, int defaultValue);
float StrToFloat(const char* text, float defaultValue);
const char* StrOrDefault(const char* text, const char* defaultValue);
bool StrEqual(const char* a, const char* b);
// Ignores ASCII letter case only.
bool StrEqualNoCase(const char* a, const char* b);

// Calls visit(part) for each run of characters between any of the delimiters, skipping empty
// runs (",,5" split at ',' has the one part "5"), until visit returns false. Returns the number of
// parts visited. Works on the text in place and keeps no state between calls.
template <typename Visit> int ForEachToken(std::string_view text, std::string_view delimiters, Visit&& visit)
{
    int count = 0;
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        ++count;
        if (!visit(part) || end == std::string_view::npos)
            break;
        start = text.find_first_not_of(delimiters, end);
    }
    return count;
}

// Assigns the non-empty parts of the text between any of the delimiter characters to parts[0],
// parts[1], ... and stops after maxCount of them; returns how many were assigned. The whole text
// is split, however long.
int SplitString(const char* text, const char* delimiters, std::string* parts, int maxCount);

// "ui/icons/a.png" gives the directory "ui/icons/" (separator kept), the base "a" and the
// extension "png". The separator is the last '\\', or the last '/' when there is none; without a
// separator the directory is left as it was. A '.' that lies only in the directory part gives no
// extension.
void SplitPath(const std::string& path, std::string& directory, std::string& base, std::string& extension);

// "%d" of the value; "+%d" when showSign is set and the value is above 0.
const char* IntToStr(int value, bool showSign = false);
// "%0.2f" of the value; "+%0.2f" when showSign is set and the value is above 0.
const char* FloatToStr(float value, bool showSign = false);
// "I" to "V" for 1 to 5, the empty text otherwise.
const char* RomanNumeral(int n);
// "hh:mm:ss"; hours are not wrapped at 24. Shares FormatString's buffer.
const char* FormatTime(int64_t seconds);
// printf into a shared buffer, cut to 511 characters.
const char* FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf into the destination, cut to size - 1 characters and terminated; returns destination.
char* FormatStringTo(char* destination, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Replaces the first "{i}" of the text by strings[i], for each i. Only placeholders written in the
// text itself are replaced: a string inserted for {0} that contains "{1}" is kept as it is. An
// empty list returns the text itself.
const char* ReplaceParams(const char* text, const std::vector<std::string>& strings);
// ReplaceParams with the items of the set as the strings: texts as they are, ints by "%d", floats
// by "%0.2f" (through IntToStr and FloatToStr, whose buffers it overwrites). Any other item type
// is a programming error.
const char* ParseParamString(const char* text, const IVarSet& args);

// The value is moved into [low, high] and returned.
int ClampInt(int& value, int low, int high);
float ClampFloat(float& value, float low, float high);
void SwapInt(int& a, int& b);

// The standard library's generator: cosmetic effects and computer-player choices only. Battle rules
// draw from the game generator below.
void SetRandSeed(unsigned int seed);
// rand() % n; 0 when n is 0.
int Rand(int n);
// An integer from a to b inclusive. a when the range is empty (b < a); no draw is taken then, nor
// when a equals b.
int RandRange(int a, int b);
// 0 to 0.999 in steps of 0.001.
float RandFloat();
// An index chosen with probability proportional to its weight; -1 for an empty list or when all
// weights are 0.
int RandWeighted(const std::vector<int>& weights);
// A random element; 0, without a draw, for an empty list.
int RandElement(const std::vector<int>& values);

// The game's own generator. Its exact sequence is part of the battle rules and of the two-player
// protocol: both devices exchange the seed and must draw the same numbers in the same order.
void SetGameSeed(int32_t seed);
int32_t GetGameSeed();
// 0 to n - 1; GameRand(0) is 0 and takes no step.
int GameRand(int n);
// a to b - 1; GameRandRange(a, a) is a and takes no step.
int GameRandRange(int a, int b);
// RandWeighted on the game generator: one step unless the list is empty or its weights sum to 0.
int GameRandWeighted(const std::vector<int>& weights);

// Whole milliseconds since the program started.
int64_t GetTickCountMs();
