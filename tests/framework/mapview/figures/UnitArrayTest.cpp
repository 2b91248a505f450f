/*
 * Checks how a formation of up to four figures grows, shrinks, places its figures and passes
 * actions on to them, using fakes instead of drawn soldiers. The fixture's maker hands each fake
 * to the formation and keeps a plain pointer to it in order of creation; the fakes store what they
 * are told, and the tests read it back. Init sets the figures up before SetSoldierCount changes
 * their number, and animated casualties leave only once Update has let them fade. A seeded random
 * stream decides who falls, so a run can be repeated.
 */
#include "framework/data/BattleDefRecords.h"
#include "framework/mapview/figures/UnitArray.h"
#include "gui/actions/PresentationRandom.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A figure that only remembers what the formation asked of it.
struct FakeFigure : IFormationFigure {
    explicit FakeFigure(int variant) : variant(variant) {}

    bool IsDying() const override { return dying; }
    // Needs both conditions: a living figure never counts as faded, whatever its remaining time.
    bool IsFadedOut() const override { return dying && fadeLeft <= 0; }
    void PlayDie() override { dying = true; }
    void SetOffset(float x, float y) override
    {
        offsetX = x;
        offsetY = y;
    }
    float GetOffsetY() const override { return offsetY; }
    void SetPosition(float, float, float) override {}
    void SetDirection(int d) override { direction = d; }
    void SetAlpha(float) override {}
    void SetViewScale(float s) override { scale = s; }
    void SetColor(uint32_t) override {}
    void SetAction(int a, int) override { action = a; }
    // These calls are stored as the action they stand for, so one table of expected actions can
    // cover them and SetAction alike.
    void PlaySelect() override { action = READY; }
    void PlayUnselect() override { action = UNDO_READY; }
    void PlayMoveEnd() override { action = STOP; }
    void FadeIn() override { fadingIn = true; }
    void PlayAttack(int, float delay, bool withEffect) override
    {
        attackDelay = delay;
        strikes = withEffect;
    }
    void PlayMove(bool withSound) override { heard = withSound; }
    void Update(float dt) override
    {
        // The fade runs only while the figure is dying, so updates before its fall do not shorten
        // it.
        if (dying)
            fadeLeft -= dt;
    }
    void Draw() override {}

    int variant = 0;
    bool dying = false;
    float fadeLeft = 1;
    // No slot uses -99, so a figure that was never placed cannot pass for one that was.
    float offsetX = -99, offsetY = -99;
    int direction = 0;
    int action = -1;
    // Stays at -1 until an attack is asked for, which tells a figure left out from the first
    // attacker, whose delay is 0.
    float attackDelay = -1;
    bool strikes = false;
    bool heard = false;
    float scale = 1;
    bool fadingIn = false;
};

// Four slots at most: one in front, then a row of two, then a second row behind.
ArrayDef Formations()
{
    ArrayDef def;
    def.name = "Test";
    def.maxUnit = 4;
    // The entry at index n - 1 describes a formation of n figures: its slots, the look of the
    // figure in each slot, and each one's attack delay. A smaller y is further back. The looks of
    // the formation of four run 3, 1, 2, 0 and not in order, so a test can tell which formation a
    // figure was made for.
    def.variants = {{{{0, -8}}, {0}, {0}},
                    {{{-8, -8}, {8, -8}}, {0, 1}, {0, 0.06f}},
                    {{{-8, 4}, {8, 4}, {0, -8}}, {0, 1, 2}, {0, 0.06f, 0.12f}},
                    {{{-8, 4}, {8, 4}, {-8, -8}, {8, -8}}, {3, 1, 2, 0}, {0, 0.06f, 0.12f, 0.18f}}};
    return def;
}

// The order of the members matters: the formation is built last from the definition, the maker and
// the random stream, and the maker writes into the list of made figures, so all of these must
// exist before it and outlast it.
class Formation : public ::testing::Test {
protected:
    CUnitArray::FigureMaker Maker()
    {
        return [this](int variant, int direction) {
            auto figure = std::make_unique<FakeFigure>(variant);
            figure->direction = direction;
            // The formation owns the figure; this pointer is good only as long as the formation
            // keeps it.
            made.push_back(figure.get());
            return figure;
        };
    }
    // The cast holds because every figure of this formation comes from Maker.
    FakeFigure& Figure(int index) const { return static_cast<FakeFigure&>(m_array.GetFigure(index)); }
    int Living() const
    {
        int living = 0;
        for (int i = 0; i < m_array.GetFigureCount(); ++i)
            living += Figure(i).dying ? 0 : 1;
        return living;
    }

    ArrayDef m_def = Formations();
    CPresentationRandom m_random{7};
    std::vector<FakeFigure*> made;
    CUnitArray m_array{m_def, Maker(), m_random};
};

TEST_F(Formation, CountsStayWithinTheFormationWhateverTheStrengthSays)
{
    struct Case {
        int init = 0, set = 0;
        int figures = 0;
    };
    // Init brings its count into 1 to 4, while SetSoldierCount may go down to none: 9 becomes 4 in
    // either call, but -5 ends at 0 where Init would have given 1.
    const Case cases[] = {{1, 3, 3}, {2, 9, 4}, {4, -5, 0}, {0, 2, 2}, {9, 4, 4}, {-3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.init << " then " << c.set);
        LogCapture log;
        m_array.Init(c.init);
        // A count the formation cannot place is the data's fault: said, never a stop.
        EXPECT_EQ(log.Reported("formation \"Test\": " + std::to_string(c.init) + " soldiers asked, it places 1 to 4"),
                  c.init < 1 || c.init > 4);
        EXPECT_GE(m_array.GetFigureCount(), 1) << "an army shows at least one figure";
        EXPECT_LE(m_array.GetFigureCount(), m_def.maxUnit);
        // Without animation the surplus leaves within the call, so the figures present and the
        // soldiers counted agree straight away.
        m_array.SetSoldierCount(c.set, false);
        EXPECT_EQ(m_array.GetFigureCount(), c.figures);
        EXPECT_EQ(m_array.GetSoldierCount(), c.figures);
    }
}

TEST_F(Formation, FiguresTakeTheSlotsOfTheirCountAndAreDrawnBackToFront)
{
    m_array.Init(3);
    const float slots[][2] = {{-8, 4}, {8, 4}, {0, -8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Figure(i).offsetX, slots[i][0]) << i;
        EXPECT_EQ(Figure(i).offsetY, slots[i][1]) << i;
    }
    const std::vector<IFormationFigure*>& order = m_array.GetDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    // Slot 2 has y = -8 and the other two share y = 4. Their order among themselves is left open,
    // which is why the next check allows equal values.
    EXPECT_EQ(order[0], &Figure(2)) << "the one further back first";
    EXPECT_LE(order[1]->GetOffsetY(), order[2]->GetOffsetY());
}

TEST_F(Formation, RaisingTheCountGivesNewFiguresTheVariantsOfTheLargerFormation)
{
    m_array.Init(2);
    m_array.SetSoldierCount(4, false);
    // Two figures from Init and two from the raise: the first pair is kept, not made again.
    ASSERT_EQ(made.size(), 4u);
    // The first two keep the variants of the formation of two; the new ones take slots 2 and 3
    // of the formation of four.
    EXPECT_EQ(made[0]->variant, 0);
    // The second look is 1 in both formations; it is the first figure that tells them apart, since
    // a remade one would have look 3.
    EXPECT_EQ(made[1]->variant, 1);
    EXPECT_EQ(made[2]->variant, 2);
    EXPECT_EQ(made[3]->variant, 0);
}

TEST_F(Formation, FallenFiguresStayWhereTheyStoodUntilTheyFade)
{
    m_array.Init(4);
    std::vector<std::pair<float, float>> before;
    for (int i = 0; i < 4; ++i)
        before.emplace_back(Figure(i).offsetX, Figure(i).offsetY);
    // Two figures start to fall but stay in the formation, so the soldier count and the figure
    // count differ until they have faded.
    m_array.SetSoldierCount(2, true);
    EXPECT_EQ(m_array.GetFigureCount(), 4);
    EXPECT_EQ(Living(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::make_pair(Figure(i).offsetX, Figure(i).offsetY), before[static_cast<size_t>(i)]) << i;
    m_array.Update(0.5f);
    EXPECT_EQ(m_array.GetFigureCount(), 4);
    // A fake fades for 1 s. After 0.5 s half is left; another 0.6 s takes it below zero, clear of
    // any rounding at exactly 1 s.
    m_array.Update(0.6f);
    ASSERT_EQ(m_array.GetFigureCount(), 2);
    // The survivors close ranks in the formation of two.
    EXPECT_EQ(Figure(0).offsetX, -8);
    EXPECT_EQ(Figure(1).offsetX, 8);
    EXPECT_EQ(Figure(0).offsetY, -8);
}

TEST_F(Formation, WithoutAnimationTheFirstLivingFiguresLeaveAtOnce)
{
    m_array.Init(4);
    // The pointers are taken before the count drops, since afterwards the first two in the list
    // may point to figures that are gone.
    FakeFigure* third = made[2];
    FakeFigure* fourth = made[3];
    m_array.SetSoldierCount(2, false);
    ASSERT_EQ(m_array.GetFigureCount(), 2);
    EXPECT_EQ(&Figure(0), third);
    EXPECT_EQ(&Figure(1), fourth);
    EXPECT_EQ(Figure(0).offsetX, -8);
    EXPECT_EQ(Figure(0).offsetY, -8);
}

TEST_F(Formation, WhichFigureFallsComesFromThePresentationStream)
{
    const auto fallen = [this](uint32_t seed) {
        // Seeding comes before Init, so that everything drawn from the stream in this run starts
        // from the same point.
        m_random.SetSeed(seed);
        m_array.Init(4);
        // The list still holds pointers from earlier runs and is not used here.
        made.clear();
        m_array.SetSoldierCount(3, true);
        for (int i = 0; i < m_array.GetFigureCount(); ++i) {
            if (Figure(i).dying)
                return i;
        }
        return -1;
    };
    const int first = fallen(11);
    EXPECT_GE(first, 0);
    EXPECT_EQ(fallen(11), first) << "the same stream, the same figure";
    bool another = false;
    // Another seed may well pick the same one of four figures, so up to 39 are tried until one
    // picks differently.
    for (uint32_t seed = 1; seed < 40 && !another; ++seed)
        another = fallen(seed) != first;
    EXPECT_TRUE(another);
}

TEST_F(Formation, FiguresAttackOneAfterAnotherAndOnlyTheFirstStrikes)
{
    m_array.Init(4);
    m_array.SetSoldierCount(3, true); // one falls; three attack in the formation of three
    m_array.PlayAttack(2);
    EXPECT_EQ(m_array.GetAttackVariant(), 2);
    const float delays[] = {0, 0.06f, 0.12f};
    // Counts the living figures only, because the delays close up over the fallen one: if figure 1
    // falls, figures 0, 2 and 3 get 0, 0.06 and 0.12.
    int index = 0;
    for (int i = 0; i < m_array.GetFigureCount(); ++i) {
        const FakeFigure& figure = Figure(i);
        if (figure.dying) {
            EXPECT_EQ(figure.attackDelay, -1) << "the fallen do not attack";
            continue;
        }
        EXPECT_FLOAT_EQ(figure.attackDelay, delays[index]);
        EXPECT_EQ(figure.strikes, index == 0);
        ++index;
    }
    EXPECT_EQ(index, 3);
    m_array.PlayMove(true);
    int heard = 0;
    // Adds up over all figures, since the test asks only that one of them is heard, not which.
    for (int i = 0; i < m_array.GetFigureCount(); ++i)
        heard += Figure(i).heard ? 1 : 0;
    EXPECT_EQ(heard, 1);
}

// What the formation asks of its figures, it asks of the living ones; the fallen go on falling.
TEST_F(Formation, ActionsReachTheLivingFiguresOnly)
{
    struct Case {
        const char* name = nullptr;
        std::function<void(CUnitArray&)> play;
        int action = 0;
    };
    const Case cases[] = {
        {"cheer", [](CUnitArray& a) { a.PlayCheer(); }, IFormationFigure::CHEER},
        {"select", [](CUnitArray& a) { a.PlaySelect(); }, IFormationFigure::READY},
        {"unselect", [](CUnitArray& a) { a.PlayUnselect(); }, IFormationFigure::UNDO_READY},
        {"move end", [](CUnitArray& a) { a.PlayMoveEnd(); }, IFormationFigure::STOP},
        {"build", [](CUnitArray& a) { a.SetAction(IFormationFigure::BUILD, 0); }, IFormationFigure::BUILD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set of figures for each case, so that no action from the case before is left and
        // the fallen one still has its -1.
        m_array.Init(4);
        m_array.SetSoldierCount(3, true);
        c.play(m_array);
        int acting = 0;
        for (int i = 0; i < m_array.GetFigureCount(); ++i) {
            const FakeFigure& figure = Figure(i);
            EXPECT_EQ(figure.action, figure.dying ? -1 : c.action) << i;
            acting += figure.action == c.action ? 1 : 0;
        }
        EXPECT_EQ(acting, 3);
    }
    m_array.Init(4);
    m_array.SetSoldierCount(3, true);
    m_array.FadeIn();
    m_array.SetScale(0.5f);
    for (int i = 0; i < m_array.GetFigureCount(); ++i) {
        EXPECT_EQ(Figure(i).fadingIn, !Figure(i).dying) << i;
        // Unlike the fade-in, the scale also reaches the figure that is falling.
        EXPECT_EQ(Figure(i).scale, 0.5f) << "every figure takes the scale";
    }
}

} // namespace
