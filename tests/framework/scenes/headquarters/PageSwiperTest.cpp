/*
 * Checks how lists of generals are split into pages of eight, how a page slides in or is turned by
 * a finger, and how the shop sorts generals into tabs. PagedItemIndex turns a place in the list
 * into a repeater item, and PagedForDisplay lays out a whole list the same way. For the swiper,
 * ShowPage starts a slide and Update moves it by the time passed; until it ends, another page is
 * refused. No scene is opened: the swiper is bound to a repeater of dots and nulls.
 */
#include "framework/scenes/headquarters/GeneralShopCatalogue.h"
#include "framework/scenes/headquarters/PageSwiper.h"

#include "framework/data/GeneralRecords.h"
#include "gui/controls/Repeater.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// position counts through the list page by page, while item counts along the repeater's two rows,
// each 4 * pages wide. Position 12 of 3 pages is on page 1 (12 / 8), in its lower four, first
// column: 12 for the upper row plus 4 for page 0 gives item 16.
TEST(PagedListTest, EachPageShowsFourAboveFourAcrossTheRepeatersRows)
{
    const struct {
        int position = 0;
        int pages = 0;
        int item = 0;
    } cases[] = {
        {0, 2, 0},   {3, 2, 3},   {4, 2, 8},   {7, 2, 11}, {8, 2, 4},
        {11, 2, 7},  {12, 2, 12}, {14, 2, 14}, {0, 1, 0},  {5, 1, 5},
        // A third page, for a corps with more generals than the settings' seats.
        {16, 3, 8},  {20, 3, 20}, {12, 3, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PagedItemIndex(c.position, c.pages), c.item) << c.position << " of " << c.pages << " pages";
    // The page count rounds up: 8 generals fill one page, a ninth opens a second, and an empty
    // list has none.
    EXPECT_EQ(PagesFor(0), 0);
    EXPECT_EQ(PagesFor(8), 1);
    EXPECT_EQ(PagesFor(9), 2);
}

// Three dots stand for pages 0 to 2, which is the range ShowPage accepts.
class PageSwiperTest : public testing::Test {
protected:
    void SetUp() override
    {
        dots.SetItemCount(3);
        swiper.Bind(nullptr, &dots, nullptr, nullptr);
    }

    // Declared before the swiper, so it is destroyed after it: the swiper is bound to its address.
    CRepeater dots;
    // The width of a page: a slide starts with this much left to scroll.
    CPageSwiper swiper{1000};
};

TEST_F(PageSwiperTest, APageSlidesInAtTheSameSpeedWhateverTheFrameRate)
{
    // One second of frames at 30, 60 and 240 a second: the slide's distance follows the time.
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 240}) {
        // A new swiper for each frame rate starts at page 0 with no slide running.
        CPageSwiper paced{1000};
        paced.Bind(nullptr, &dots, nullptr, nullptr);
        ASSERT_TRUE(paced.ShowPage(nullptr, 1));
        float elapsed = 0;
        // The small allowance keeps rounding in the summed time from dropping the last frame. At
        // 30 a second, six frames reach 0.2.
        while (elapsed + dt <= 0.2f + 1e-4f) {
            paced.Update(dt);
            elapsed += dt;
        }
        // The slide covers 3000 units a second, so after 0.2 seconds 1000 - 600 = 400 are left.
        // One frame at 30 a second moves 100, so a frame too many or too few would exceed the
        // tolerance of 1.
        EXPECT_NEAR(paced.GetPendingScroll(), 1000 - 3000 * elapsed, 1.0f) << "frames of " << dt;
        // Even at 240 a second this is over four seconds, while a slide needs a third of one. What
        // is left must be exactly 0, without running past the page.
        for (int frame = 0; frame < 1000; ++frame)
            paced.Update(dt);
        EXPECT_EQ(paced.GetPendingScroll(), 0) << "stops at the page, frames of " << dt;
    }
}

TEST_F(PageSwiperTest, PagesOutsideTheDotsOrDuringASlideAreRefused)
{
    EXPECT_FALSE(swiper.ShowPage(nullptr, -1));
    EXPECT_FALSE(swiper.ShowPage(nullptr, 3));
    EXPECT_TRUE(swiper.ShowPage(nullptr, 1));
    EXPECT_EQ(swiper.GetPendingScroll(), 1000);
    EXPECT_FALSE(swiper.ShowPage(nullptr, 2)) << "a slide runs";
    EXPECT_EQ(swiper.GetPage(), 1);
    // A second is time for 3000 units, so the slide of 1000 is over and the next page can be asked
    // for.
    swiper.Update(1.0f);
    EXPECT_TRUE(swiper.ShowPage(nullptr, 0));
    // Going back leaves a negative distance; its size is the same as going forward.
    EXPECT_EQ(swiper.GetPendingScroll(), -1000);
    swiper.Update(1.0f);
    dots.SetVisible(false);
    EXPECT_FALSE(swiper.ShowPage(nullptr, 1)) << "hidden dots: one page only";
}

TEST_F(PageSwiperTest, ATouchAtTheLeftEdgeSwipesAndTapsLikeAnyOther)
{
    // The finger going right asks for the previous page, going left for the next; 50 units is
    // not yet a swipe.
    const struct {
        // The distance is taken from where the touch began, and must be more than 50: 300 to 240
        // is -60 and turns to the next page, 300 to 250 is exactly 50 and does nothing.
        float startX = 0;
        float moveX = 0;
        int turn = 0;
    } swipes[] = {{0, 60, -1}, {0, 50, 0}, {300, 240, 1}, {300, 250, 0}, {300, 351, -1}, {0, 0, 0}};
    for (const auto& s : swipes) {
        swiper.TouchBegan(s.startX, 100);
        EXPECT_EQ(swiper.TouchMoved(s.moveX, 100), s.turn) << s.startX << " to " << s.moveX;
        // Moving on by 200 takes a touch that has not yet turned past the limit, so it now asks
        // for the previous page. One that has turned gives 0 until it ends.
        EXPECT_EQ(swiper.TouchMoved(s.moveX + 200, 100), s.turn != 0 ? 0 : -1)
            << "a touch swipes once: " << s.startX << " to " << s.moveX;
        swiper.TouchEnded(s.moveX, 100);
    }
    swiper.TouchBegan(0, 0);
    EXPECT_TRUE(swiper.HasTouch()) << "x = 0 is a touch";
    // A tap may move less than 20 on each axis, taken separately: 19 and 19 still count, though
    // the straight distance is about 27.
    EXPECT_TRUE(swiper.TouchEnded(19, 19));
    EXPECT_FALSE(swiper.HasTouch());
    swiper.TouchBegan(0, 0);
    // Ending a touch clears it even when it was no tap, so the next call fails although it ends at
    // the starting point.
    EXPECT_FALSE(swiper.TouchEnded(20, 0)) << "moved 20: no tap";
    EXPECT_FALSE(swiper.TouchEnded(0, 0)) << "no touch left to end";
}

GeneralSetting General(int id, int armyType, int quality, int costMedals)
{
    GeneralSetting general;
    general.id = id;
    general.armyType = armyType;
    general.quality = quality;
    general.costMedals = costMedals;
    return general;
}

TEST(GeneralShopCatalogueTest, TabsHoldTheirArmyTypeInTheShopsOrderEachGeneralOnce)
{
    const GeneralSetting generals[] = {General(1, 1, 2, 100), General(2, 1, 1, 50), General(3, 1, 1, 80),
                                       General(4, 1, 1, 80),  General(5, 2, 1, 10), General(6, 1, 3, 0)};
    // The catalogue hands back pointers to the settings it was offered, so the array has to
    // outlive it.
    CGeneralShopCatalogue catalogue;
    for (const GeneralSetting& general : generals)
        catalogue.Offer(&general, general.id == 6);
    // A stage prize and a domination offer of general 3 again.
    catalogue.Offer(&generals[2], false);
    catalogue.Offer(&generals[2], false);
    // A null offer adds nothing to any tab.
    catalogue.Offer(nullptr, false);
    catalogue.Sort();
    // Generals 3 and 4 both cost 80, so 4 leads; 2 costs 50 and follows. General 1 is the dearest
    // at 100 but has quality 2, which puts it last.
    std::vector<int> tab1;
    for (const GeneralSetting* general : catalogue.GetSorted(1))
        tab1.push_back(general->id);
    // Quality 1 first; the dearer first; for equal price the higher id first; general 6 is owned.
    EXPECT_EQ(tab1, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(catalogue.GetSorted(2).size(), 1u);
    EXPECT_TRUE(catalogue.GetSorted(3).empty());
    // An army type without generals gives an empty list, not a failure.
    EXPECT_TRUE(catalogue.GetSorted(9).empty());
}

TEST(GeneralShopCatalogueTest, NineGeneralsFillTwoPagesFourAboveFour)
{
    std::vector<GeneralSetting> generals;
    for (int id = 1; id <= 9; ++id)
        generals.push_back(General(id, 1, id, 0));
    // Pointers are taken only once the vector is full, since push_back may move its elements.
    std::vector<const GeneralSetting*> sorted;
    for (const GeneralSetting& general : generals)
        sorted.push_back(&general);
    // The ninth general is the first of the second page, so it lands at index 4, right after the
    // first page's upper four. Seats without a general are null, which fills the list up to 2 * 8
    // = 16.
    const std::vector<const GeneralSetting*> shown = PagedForDisplay(sorted);
    ASSERT_EQ(shown.size(), 16u);
    std::vector<int> ids;
    for (const GeneralSetting* general : shown)
        ids.push_back(general ? general->id : 0);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 9, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0}));
    EXPECT_TRUE(PagedForDisplay({}).empty());
}

} // namespace
