#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What a coupon code gives and how often it may be used.
struct CouponGift {
    bool oncePerDevice = true;
    int32_t commander = 0;
    int32_t medal = 0;
    int32_t hqLevel = 0;
    int32_t res1 = 0;
    int32_t res2 = 0;
    int32_t res3 = 0;
};

// The codes the server accepts, read from a text table of comma-separated lines (see
// data/server/coupons.csv). A bad line refuses the whole table, with its line number.
class CCouponTable {
public:
    [[nodiscard]] bool Load(const std::string& path);
    [[nodiscard]] bool Parse(const std::string& text, const std::string& origin);
    std::optional<CouponGift> Find(const std::string& code) const;
    size_t Size() const { return m_coupons.size(); }

private:
    std::map<std::string, CouponGift> m_coupons;
};
