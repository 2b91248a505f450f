/*
 * Turns a text table of coupon codes into a map and answers lookups from it. Load reads the file
 * whole and hands it to Parse, which trims and splits the lines, checks their cells and collects
 * the coupons in a local map. That map replaces the held one only after the last line has passed,
 * so a failed load leaves the earlier codes in place.
 */
#include "server/CouponTable.h"

#include "utility/Log.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Dropping \r lets lines ending in \r\n parse, since the file is read as binary and getline cuts
// at \n alone.
std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ','))
        cells.push_back(Trimmed(cell));
    return cells;
}

bool ReadAmount(const std::string& cell, int32_t& value)
{
    const char* end = cell.data() + cell.size();
    const auto [stop, error] = std::from_chars(cell.data(), end, value);
    // The whole cell must be the number: "12x" stops before the end, and 2147483648 comes back as
    // out of range for 32 bits.
    return !cell.empty() && error == std::errc() && stop == end && value >= 0;
}

} // namespace

bool CCouponTable::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LogError("server: cannot read the coupon table %s", path.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

bool CCouponTable::Parse(const std::string& text, const std::string& origin)
{
    std::map<std::string, CouponGift> coupons;
    std::stringstream stream(text);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> cells = Cells(line);
        CouponGift coupon;
        // In the order of cells 2 to 7; the loop below pairs them by index.
        int32_t* const amounts[] = {&coupon.commander, &coupon.medal, &coupon.hqLevel, &coupon.res1, &coupon.res2, &coupon.res3};
        bool valid = cells.size() == 8 && !cells[0].empty() && (cells[1] == "device" || cells[1] == "global");
        for (size_t i = 0; valid && i < std::size(amounts); ++i)
            valid = ReadAmount(cells[2 + i], *amounts[i]);
        if (!valid) {
            LogError("%s:%d: expected code,device|global and six whole numbers of 0 or more", origin.c_str(), number);
            return false;
        }
        coupon.oncePerDevice = cells[1] == "device";
        // emplace leaves an existing code untouched and reports false, which is how a duplicate is
        // noticed.
        if (!coupons.emplace(cells[0], coupon).second) {
            LogError("%s:%d: the code %s stands twice", origin.c_str(), number, cells[0].c_str());
            return false;
        }
    }
    m_coupons = std::move(coupons);
    return true;
}

std::optional<CouponGift> CCouponTable::Find(const std::string& code) const
{
    const auto found = m_coupons.find(code);
    if (found == m_coupons.end())
        return std::nullopt;
    return found->second;
}
