// The upright objects' drawing order: sheet by sheet, but never against the painter's order where
// objects can overlap (one cell and its neighbours).
#include "framework/mapview/layers/UprightOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

// Cells in a line, each touching the one before and after it.
int LineNeighbours(int cell, int* out)
{
    out[0] = cell - 1;
    out[1] = cell + 1;
    return 2;
}

int SheetChanges(const std::vector<std::pair<int, int>>& objects, const std::vector<int>& order)
{
    int changes = 0;
    for (size_t i = 1; i < order.size(); ++i)
        changes += objects[static_cast<size_t>(order[i])].second != objects[static_cast<size_t>(order[i - 1])].second;
    return changes;
}

std::vector<int> Arrange(CUprightOrder& upright, int cells, const std::vector<std::pair<int, int>>& objects)
{
    upright.Begin(cells);
    for (const auto& [cell, sheet] : objects)
        upright.Add(cell, sheet);
    return upright.Arrange(LineNeighbours);
}

TEST(UprightOrder, ObjectsApartShareTheirSheetsRunWhileNeighboursKeepThePaintersOrder)
{
    struct Case {
        const char* name = nullptr;
        std::vector<std::pair<int, int>> objects; // cell, sheet
        std::vector<int> order;
    };
    const Case cases[] = {
        // Buildings (sheet 0) and soldiers (sheet 1) in cells far apart: each sheet once.
        {"apart", {{0, 0}, {0, 1}, {4, 0}, {4, 1}, {8, 0}, {8, 1}}, {0, 2, 4, 1, 3, 5}},
        // Side by side the later building must wait for the soldiers before it.
        {"neighbours", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {0, 1, 2, 3}},
        // One cell keeps its own order whatever the sheets.
        {"one cell", {{3, 1}, {3, 0}, {3, 1}}, {0, 1, 2}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUprightOrder upright;
        EXPECT_EQ(Arrange(upright, 10, c.objects), c.order);
    }
}

// Random fields of objects: every object drawn once, every pair that can overlap in the painter's
// order, and never more sheet changes than the painter's order itself.
TEST(UprightOrder, AnyFieldKeepsEveryOverlapInOrderWithFewerSheetChanges)
{
    std::mt19937 random(7);
    CUprightOrder upright;
    for (int round = 0; round < 200; ++round) {
        const int cells = 1 + static_cast<int>(random() % 12);
        std::vector<std::pair<int, int>> objects(random() % 30);
        for (auto& [cell, sheet] : objects) {
            cell = static_cast<int>(random() % static_cast<unsigned>(cells));
            sheet = static_cast<int>(random() % 3);
        }
        // The painter's order walks the cells in order.
        std::stable_sort(objects.begin(), objects.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::vector<int> order = Arrange(upright, cells + 1, objects);
        ASSERT_EQ(order.size(), objects.size());
        std::vector<int> position(objects.size(), -1);
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(position[static_cast<size_t>(order[i])], -1) << "drawn twice";
            position[static_cast<size_t>(order[i])] = static_cast<int>(i);
        }
        for (size_t a = 0; a < objects.size(); ++a) {
            for (size_t b = a + 1; b < objects.size(); ++b) {
                if (std::abs(objects[a].first - objects[b].first) <= 1) {
                    EXPECT_LT(position[a], position[b]) << "round " << round << ": " << a << " before " << b;
                }
            }
        }
        std::vector<int> painters(objects.size());
        for (size_t i = 0; i < painters.size(); ++i)
            painters[i] = static_cast<int>(i);
        EXPECT_LE(SheetChanges(objects, order), SheetChanges(objects, painters));
    }
}

} // namespace
