#include "utility/Utility.h"

#include "utility/Assert.h"
#include "utility/Clock.h"
#include "utility/Var.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <strings.h>
#include <tuple>

namespace {

char g_intText[32];
char g_floatText[32];
char g_formattedText[512];
// Both formatting functions print here first, so a result never exceeds 1022 characters before it
// is cut, and an argument that is itself the formatted text (FormatString("%s", FormatTime(t)))
// is read before that buffer is overwritten.
char g_formatWork[1023];
std::string g_romanText;
std::string g_placeholderText;

// Until something seeds it, the game generator runs as if seeded with 1.
uint32_t g_gameState = 1;

size_t FormatIntoWork(const char* format, va_list args)
{
    const int length = std::vsnprintf(g_formatWork, sizeof(g_formatWork), format, args);
    if (length < 0) {
        g_formatWork[0] = '\0';
        return 0;
    }
    return std::min(static_cast<size_t>(length), sizeof(g_formatWork) - 1);
}

void CopyCut(char* destination, size_t size, const char* source, size_t length)
{
    const size_t kept = std::min(length, size - 1);
    std::memcpy(destination, source, kept);
    destination[kept] = '\0';
}

// One step of the linear congruential generator; unsigned arithmetic wraps modulo 2^32 as the
// shared battle sequence requires.
int NextGameDraw()
{
    g_gameState = g_gameState * 214013u + 2531011u;
    return static_cast<int>((g_gameState >> 16) & 0x7fff);
}

} // namespace

char16_t* Utf8ToUtf16(const char* text, char16_t* buffer, size_t bufferBytes)
{
    std::memset(buffer, 0, bufferBytes);
    const size_t units = bufferBytes / sizeof(char16_t);
    if (units == 0)
        return buffer;
    const size_t lastUnit = units - 1; // keeps the terminating 0
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    size_t out = 0;
    while (*in) {
        const unsigned lead = in[0];
        size_t length;
        uint32_t code;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            break; // a stray continuation byte or a lead byte no character uses
        }
        size_t i = 1;
        for (; i < length && in[i] != 0; ++i)
            code = (code << 6) | (in[i] & 0x3F);
        if (i < length || code > 0x10FFFF)
            break;
        const size_t needed = code >= 0x10000 ? 2 : 1;
        if (out + needed > lastUnit)
            break;
        if (needed == 2) {
            code -= 0x10000;
            buffer[out++] = static_cast<char16_t>(0xD800 | (code >> 10));
            buffer[out++] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        } else {
            buffer[out++] = static_cast<char16_t>(code);
        }
        in += length;
    }
    return buffer;
}

int StrToInt(const char* text, int defaultValue)
{
    return text ? std::atoi(text) : defaultValue;
}

float StrToFloat(const char* text, float defaultValue)
{
    return text ? static_cast<float>(std::atof(text)) : defaultValue;
}

const char* StrOrDefault(const char* text, const char* defaultValue)
{
    return text ? text : defaultValue;
}

bool StrEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool StrEqualNoCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

int SplitString(const char* text, const char* delimiters, std::string* parts, int maxCount)
{
    int assigned = 0;
    if (maxCount <= 0)
        return 0;
    ForEachToken(text, delimiters, [&](std::string_view part) {
        parts[assigned++].assign(part);
        return assigned < maxCount;
    });
    return assigned;
}

void SplitPath(const std::string& path, std::string& directory, std::string& base, std::string& extension)
{
    size_t separator = path.rfind('\\');
    if (separator == std::string::npos)
        separator = path.rfind('/');
    const size_t baseStart = separator == std::string::npos ? 0 : separator + 1;
    if (separator != std::string::npos)
        directory = path.substr(0, baseStart);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < baseStart)
        dot = path.size();
    base = path.substr(baseStart, dot - baseStart);
    extension = dot < path.size() ? path.substr(dot + 1) : std::string();
}

const char* IntToStr(int value, bool showSign)
{
    std::snprintf(g_intText, sizeof(g_intText), showSign && value > 0 ? "+%d" : "%d", value);
    return g_intText;
}

const char* FloatToStr(float value, bool showSign)
{
    std::snprintf(g_floatText, sizeof(g_floatText), showSign && value > 0 ? "+%0.2f" : "%0.2f",
                  static_cast<double>(value));
    return g_floatText;
}

const char* RomanNumeral(int n)
{
    static const char* const numerals[] = {"I", "II", "III", "IV", "V"};
    g_romanText = n >= 1 && n <= 5 ? numerals[n - 1] : "";
    return g_romanText.c_str();
}

const char* FormatTime(int64_t seconds)
{
    return FormatString("%02lld:%02d:%02d", static_cast<long long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                        static_cast<int>(seconds % 60));
}

const char* FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t length = FormatIntoWork(format, args);
    va_end(args);
    CopyCut(g_formattedText, sizeof(g_formattedText), g_formatWork, length);
    return g_formattedText;
}

char* FormatStringTo(char* destination, size_t size, const char* format, ...)
{
    if (size == 0)
        return destination;
    va_list args;
    va_start(args, format);
    const size_t length = FormatIntoWork(format, args);
    va_end(args);
    CopyCut(destination, size, g_formatWork, length);
    return destination;
}

const char* ReplaceParams(const char* text, const std::vector<std::string>& strings)
{
    if (strings.empty())
        return text;
    // Each placeholder is looked up in the text as written, never in what was inserted. Two
    // different placeholders cannot overlap ('{' only starts one), so the replacements can be
    // applied in text order in one pass.
    const std::string_view source(text);
    std::vector<std::tuple<size_t, size_t, size_t>> found; // position, length, string index
    char placeholder[24];
    for (size_t i = 0; i < strings.size(); ++i) {
        const int length = std::snprintf(placeholder, sizeof(placeholder), "{%zu}", i);
        const size_t at = source.find(placeholder);
        if (at != std::string_view::npos)
            found.emplace_back(at, static_cast<size_t>(length), i);
    }
    std::sort(found.begin(), found.end());
    std::string result;
    size_t copied = 0;
    for (const auto& [at, length, index] : found) {
        result.append(source, copied, at - copied);
        result.append(strings[index]);
        copied = at + length;
    }
    result.append(source, copied);
    // Built apart first: the text may be the previous result itself.
    g_placeholderText = std::move(result);
    return g_placeholderText.c_str();
}

const char* ParseParamString(const char* text, const IVarSet& args)
{
    std::vector<std::string> strings;
    strings.reserve(static_cast<size_t>(args.Count()));
    for (int i = 0; i < args.Count(); ++i) {
        switch (args.GetType(i)) {
        case VAR_TYPE_STRING:
            strings.emplace_back(args.GetString(i));
            break;
        case VAR_TYPE_INT:
            strings.emplace_back(IntToStr(args.GetInt(i)));
            break;
        case VAR_TYPE_FLOAT:
            strings.emplace_back(FloatToStr(args.GetFloat(i)));
            break;
        default:
            RK_ASSERT(!"no this type");
        }
    }
    return ReplaceParams(text, strings);
}

int ClampInt(int& value, int low, int high)
{
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

float ClampFloat(float& value, float low, float high)
{
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

void SwapInt(int& a, int& b)
{
    std::swap(a, b);
}

void SetRandSeed(unsigned int seed)
{
    std::srand(seed);
}

int Rand(int n)
{
    return n == 0 ? 0 : std::rand() % n;
}

int RandRange(int a, int b)
{
    if (b <= a)
        return a;
    // 64-bit so that the full int range does not overflow.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + std::rand() % span);
}

float RandFloat()
{
    return static_cast<float>((std::rand() % 1000) * 0.001);
}

namespace {

// The index whose share of the running total holds the drawn target; -1 past the end. The draw
// gets the sum and is not taken for an empty list or a sum of 0.
template <typename Draw> int PickWeighted(const std::vector<int>& weights, Draw&& draw)
{
    if (weights.empty())
        return -1;
    const int64_t sum = std::accumulate(weights.begin(), weights.end(), int64_t{0});
    const int64_t target = sum != 0 ? draw(sum) : 0;
    int64_t total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        if (target < total)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int RandWeighted(const std::vector<int>& weights)
{
    return PickWeighted(weights, [](int64_t sum) { return std::rand() % sum; });
}

int RandElement(const std::vector<int>& values)
{
    if (values.empty())
        return 0;
    return values[static_cast<size_t>(std::rand()) % values.size()];
}

void SetGameSeed(int32_t seed)
{
    g_gameState = static_cast<uint32_t>(seed);
}

int32_t GetGameSeed()
{
    return static_cast<int32_t>(g_gameState);
}

int GameRand(int n)
{
    if (n == 0)
        return 0;
    return NextGameDraw() % n;
}

int GameRandRange(int a, int b)
{
    if (a == b)
        return b;
    // 64-bit so that a wide range (b - a beyond int) stays defined; equal to the 32-bit result
    // for every range that fits.
    const int64_t span = static_cast<int64_t>(b) - a;
    return static_cast<int>(a + NextGameDraw() % span);
}

int GameRandWeighted(const std::vector<int>& weights)
{
    // One step, as GameRand of the sum takes.
    return PickWeighted(weights, [](int64_t sum) { return static_cast<int64_t>(NextGameDraw()) % sum; });
}

int64_t GetTickCountMs()
{
    return static_cast<int64_t>(GetTimeSinceStart() * 1000.0);
}
