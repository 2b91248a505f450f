// The UI actions stepped frame by frame through their manager: traces of the progress each action
// sees, the pool, composites, reversal, and the safety of removals and destroyed targets.
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionRepeat.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTargeted.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace {

// A manager and a parent element with two children to animate.
class UIActionTest : public ::testing::Test {
protected:
    UIActionTest()
    {
        root.AddChild(a, false);
        root.AddChild(b, false);
    }

    // Records the progress a call-func-interval action sees.
    CUICallFuncInterval* Probe(float duration, std::vector<float>& seen)
    {
        return actions.CreateCallFuncInterval([&seen](float t) { seen.push_back(t); }, duration);
    }
    void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            actions.Update(dt);
    }

    CGUIActionManager actions;
    CElement root;
    CElement* a = new CElement();
    CElement* b = new CElement();
};

void ExpectTrace(const std::vector<float>& seen, const std::vector<float>& expected)
{
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "update " << i;
}

TEST_F(UIActionTest, AnIntervalActionIsUpdatedFromZeroToOneThenReleasedAndPooled)
{
    std::vector<float> seen;
    CUIAction* delay = Probe(1.5f, seen);
    delay->Run(a);
    actions.Update(0.5f); // the step after a run shows the first state: dt is not counted
    actions.Update(0.5f);
    actions.Update(0.5f);
    actions.Update(0.5f);
    ExpectTrace(seen, {0.0f, 1.0f / 3, 2.0f / 3, 1.0f});
    EXPECT_EQ(delay->GetState(), UI_ACTION_RUNNING);
    actions.Update(0.5f);
    EXPECT_EQ(delay->GetState(), UI_ACTION_RELEASED);
    EXPECT_EQ(actions.GetRunningCount(), 1);
    actions.Update(0.5f);
    EXPECT_EQ(actions.GetRunningCount(), 0);
    EXPECT_EQ(actions.GetPooledCount(), 1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(UIActionTest, AZeroDurationBecomesTheSmallestStepAndEndsOnTheSecondStep)
{
    std::vector<float> seen;
    CUIAction* instant = Probe(0.0f, seen);
    EXPECT_FLOAT_EQ(instant->GetDuration(), kSmallestDuration);
    instant->Run(a);
    Frames(2, 0.016f);
    ExpectTrace(seen, {0.0f, 1.0f});
}

TEST_F(UIActionTest, ThePoolHandsBackAReleasedActionOfTheSameTypeOnly)
{
    CUIAction* fade = actions.CreateFade(0, 255, false, 0.1f);
    fade->Run(a);
    Frames(4, 0.1f);
    ASSERT_EQ(actions.GetPooledCount(), 1);
    EXPECT_NE(actions.CreateAction(UI_ACTION_MOVE), fade);
    EXPECT_EQ(actions.CreateAction(UI_ACTION_FADE), fade);
    CUIAction* another = actions.CreateAction(UI_ACTION_FADE);
    EXPECT_NE(another, fade);
    EXPECT_EQ(another->GetType(), UI_ACTION_FADE);
    EXPECT_EQ(fade->GetState(), UI_ACTION_CREATED);
}

TEST_F(UIActionTest, TweensInterpolateTheirPropertyAtTheProgressGiven)
{
    CUIMove* move = actions.CreateMoveX(1, 10, 110);
    move->StartWithTarget(a);
    move->Update(0.25f);
    EXPECT_FLOAT_EQ(a->GetX(), 35);
    EXPECT_FLOAT_EQ(a->GetY(), 0) << "y is locked";

    auto* throwUp = actions.Create<CUIParabolicMove>();
    throwUp->Init(1, 0, 0, 100, 0, 10);
    throwUp->StartWithTarget(b);
    throwUp->Update(0.5f);
    EXPECT_FLOAT_EQ(b->GetX(), 50);
    EXPECT_FLOAT_EQ(b->GetY(), -1.25f);
    throwUp->Update(1);
    EXPECT_NEAR(b->GetY(), 0, 1e-5f);

    CUIFade* fade = actions.CreateFade(0, 255, false, 1);
    fade->StartWithTarget(a);
    fade->Update(0.5f);
    EXPECT_EQ(fade->GetCurrentAlpha(), 127);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 127 / 255.0f);

    CUIFade* clamped = actions.CreateFade(300, -20, false, 1);
    clamped->StartWithTarget(a);
    clamped->Update(0);
    EXPECT_EQ(clamped->GetCurrentAlpha(), 255);
    clamped->Update(1);
    EXPECT_EQ(clamped->GetCurrentAlpha(), 0);

    CUIScale* scale = actions.CreateScale(1, 1, 1, 2, 3);
    scale->StartWithTarget(b);
    scale->Update(0.5f);
    EXPECT_FLOAT_EQ(b->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(b->GetScaleY(), 2.0f);
}

TEST_F(UIActionTest, AFadeWithTheShowHideFlagHidesAtZeroAndShowsFromTheFirstVisibleStep)
{
    CUIFade* fade = actions.CreateFade(0, 255, true, 1);
    fade->StartWithTarget(a);
    fade->Update(0);
    EXPECT_FALSE(a->IsVisible());
    fade->Update(0.001f);
    EXPECT_FALSE(a->IsVisible()) << "alpha still 0";
    fade->Update(0.01f);
    EXPECT_TRUE(a->IsVisible());
}

TEST_F(UIActionTest, ARotationTurnsAnImageAndStopsItselfOnAnythingElse)
{
    auto* image = new CImage();
    root.AddChild(image, false);
    CUIRotate* turn = actions.CreateRotate(1, 0, 90);
    turn->Run(image);
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(image->GetRotation(), 3.14159265f / 4);

    CUIRotate* wrong = actions.CreateRotate(1, 0, 90);
    wrong->Run(a);
    actions.Update(0.5f);
    EXPECT_EQ(wrong->GetState(), UI_ACTION_STOPPED);
    EXPECT_EQ(wrong->GetTarget(), nullptr);
}

TEST_F(UIActionTest, ASequencePlaysItsPartsInTurnEachEndingOnItsFinalState)
{
    std::vector<float> first;
    std::vector<float> second;
    CUIAction* sequence = actions.CreateSequence(Probe(1, first), Probe(1, second));
    EXPECT_FLOAT_EQ(sequence->GetDuration(), 2);
    sequence->Run(a);
    actions.Update(0.5f); // t = 0
    actions.Update(0.5f); // t = 0.25
    actions.Update(1.0f); // t = 0.75: the first part ends, the second is half way
    ExpectTrace(first, {0.0f, 0.5f, 1.0f});
    ExpectTrace(second, {0.5f});
    actions.Update(0.5f);
    ExpectTrace(second, {0.5f, 1.0f});
}

TEST_F(UIActionTest, InstantsInASequenceHappenOnceWhenTheTimelineReachesThem)
{
    int calls = 0;
    std::vector<std::string> sounds;
    CGuiManager::SetSoundPlayer([&sounds](const std::string& name) { sounds.push_back(name); });
    CUIAction* callFirst = actions.CreateSequence(actions.CreateCallFunc([&calls] { ++calls; }), actions.CreateDelay(2));
    callFirst->Run(a);
    actions.Update(0.1f);
    EXPECT_EQ(calls, 1) << "called at the first update";
    Frames(30, 0.1f);
    EXPECT_EQ(calls, 1);

    CUIAction* soundLast = actions.CreateSequence(actions.CreateFade(255, 0, false, 0.5f), actions.CreatePlaySound("click"));
    soundLast->Run(b);
    Frames(5, 0.1f);
    EXPECT_TRUE(sounds.empty());
    Frames(5, 0.1f);
    EXPECT_EQ(sounds, std::vector<std::string>{"click"});
    CGuiManager::SetSoundPlayer(nullptr);
}

TEST_F(UIActionTest, ASequenceJumpingPastItsSplitStillStartsAndEndsItsFirstPart)
{
    std::vector<float> first;
    std::vector<float> second;
    auto* sequence = actions.CreateSequence(Probe(1, first), Probe(1, second));
    sequence->StartWithTarget(a);
    sequence->Update(0.75f);
    ExpectTrace(first, {1.0f});
    ExpectTrace(second, {0.5f});
    sequence->Update(0.25f); // back in time: the second part returns to its start
    ExpectTrace(second, {0.5f, 0.0f});
    ExpectTrace(first, {1.0f, 0.5f});
}

TEST_F(UIActionTest, ASpawnPadsTheShorterActionAndDrivesBothWithOneProgress)
{
    CUIFade* fade = actions.CreateFade(0, 255, false, 0.3f);
    CUIMove* move = actions.CreateMoveX(1, 0, 100);
    CUIAction* spawn = actions.CreateSpawn(fade, move);
    EXPECT_FLOAT_EQ(spawn->GetDuration(), 1);
    ASSERT_NE(fade->GetOwner(), spawn) << "the fade is wrapped in a sequence with a delay";
    EXPECT_EQ(fade->GetOwner()->GetType(), UI_ACTION_SEQUENCE);
    EXPECT_FLOAT_EQ(fade->GetOwner()->GetDuration(), 1);
    spawn->Run(a);
    actions.Update(0);
    actions.Update(0.15f);
    EXPECT_FLOAT_EQ(a->GetX(), 15);
    EXPECT_EQ(fade->GetCurrentAlpha(), 127);
    actions.Update(0.5f);
    EXPECT_EQ(fade->GetCurrentAlpha(), 255);
    EXPECT_FLOAT_EQ(a->GetX(), 65);
}

struct RepeatCase {
    const char* name = nullptr;
    float dt = 0;
    std::vector<float> expected;
};

TEST_F(UIActionTest, ARepeatGivesEachRepetitionItsOwnProgressAndEndsOnTheFinalState)
{
    const RepeatCase cases[] = {
        // Three repetitions of 1 s; each update's t and what the inner action saw.
        {"quarter seconds", 0.25f, {0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f, 0.5f, 0.75f, 1, 0, 0.25f, 0.5f, 0.75f, 1}},
        {"0.4 s, crossing repetitions mid-way", 0.4f, {0, 0.4f, 0.8f, 1, 0.2f, 0.6f, 1, 0, 0.4f, 0.8f, 1}},
        {"one big step to the end", 5.0f, {0, 1, 1, 1}},
    };
    for (const RepeatCase& c : cases) {
        std::vector<float> seen;
        auto* repeat = actions.Create<CUIRepeat>();
        repeat->InitWithAction(Probe(1, seen), 3);
        EXPECT_FLOAT_EQ(repeat->GetDuration(), 3);
        repeat->Run(a);
        Frames(20, c.dt);
        SCOPED_TRACE(c.name);
        ExpectTrace(seen, c.expected);
        EXPECT_EQ(repeat->GetCompleted(), 3u);
    }
}

TEST_F(UIActionTest, ARepeatForeverRestartsItsActionCarryingTheTimePastItsEnd)
{
    std::vector<float> seen;
    CUIAction* forever = actions.CreateRepeatForever(Probe(0.5f, seen));
    forever->Run(a);
    Frames(5, 0.2f);
    ExpectTrace(seen, {0, 0.4f, 0.8f, 1, 0, 0.2f, 0.6f});
    EXPECT_FALSE(forever->IsDone());
    EXPECT_TRUE(actions.IsTargetActive(a));
}

TEST_F(UIActionTest, ASequenceListNestsToTheLeftAndPadsASingleAction)
{
    CUIAction* x = actions.CreateDelay(1);
    CUIAction* y = actions.CreateDelay(2);
    CUIAction* z = actions.CreateDelay(3);
    CVarSet three;
    three.AddPointer(x);
    three.AddPointer(y);
    three.AddPointer(z);
    auto* outer = static_cast<CUISequence*>(actions.CreateSequenceList(three));
    EXPECT_EQ(outer->GetInner(1), z);
    auto* inner = static_cast<CUISequence*>(outer->GetInner(0));
    EXPECT_EQ(inner->GetInner(0), x);
    EXPECT_EQ(inner->GetInner(1), y);
    EXPECT_FLOAT_EQ(outer->GetDuration(), 6);

    CVarSet one;
    one.AddPointer(x = actions.CreateDelay(1));
    auto* padded = static_cast<CUISequence*>(actions.CreateSequenceList(one));
    EXPECT_EQ(padded->GetInner(0), x);
    EXPECT_EQ(padded->GetInner(1)->GetType(), UI_ACTION_EXTRA);
    EXPECT_EQ(actions.CreateSequenceList(CVarSet()), nullptr);
}

TEST_F(UIActionTest, EaseWrappersPassTheEasedProgressToTheirInnerAction)
{
    auto* easeIn = actions.Create<CUIEaseIn>();
    easeIn->InitWithAction(actions.CreateMoveX(1, 0, 100), 2);
    easeIn->StartWithTarget(a);
    easeIn->Update(0.5f);
    EXPECT_FLOAT_EQ(a->GetX(), 25);

    CUIFade* fade = actions.CreateFade(0, 255, false, 2);
    CUIActionEase* sine = actions.CreateEaseSineIn(fade);
    EXPECT_FLOAT_EQ(sine->GetDuration(), 2);
    sine->StartWithTarget(b);
    sine->Update(0.5f);
    EXPECT_EQ(fade->GetCurrentAlpha(), static_cast<int>(255 * 0.29289f));

    auto* elastic = actions.Create<CUIEaseElasticOut>();
    elastic->InitWithAction(actions.CreateMoveX(1, 0, 100), 0);
    elastic->StartWithTarget(a);
    elastic->Update(0.3f);
    EXPECT_TRUE(std::isfinite(a->GetX())) << "a period of 0 does not divide by zero";
}

TEST_F(UIActionTest, AReversedActionPlaysBackwardsWithInAndOutSwapped)
{
    CUIActionEase* sine = actions.CreateEaseSineIn(actions.CreateMoveX(1, 0, 100));
    auto* reverse = dynamic_cast<CUIActionEase*>(actions.CreateReverse(sine));
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->GetType(), UI_ACTION_EASE_SINE_OUT);
    reverse->StartWithTarget(a);
    reverse->Update(0);
    EXPECT_FLOAT_EQ(a->GetX(), 100);
    reverse->Update(1);
    EXPECT_FLOAT_EQ(a->GetX(), 0);

    auto* easeIn = actions.Create<CUIEaseIn>();
    easeIn->InitWithAction(actions.CreateMoveX(1, 0, 100), 2);
    auto* reversedIn = dynamic_cast<CUIActionEaseRate*>(actions.CreateReverse(easeIn));
    ASSERT_NE(reversedIn, nullptr);
    EXPECT_EQ(reversedIn->GetType(), UI_ACTION_EASE_IN);
    EXPECT_FLOAT_EQ(reversedIn->GetRate(), 0.5f);

    std::vector<float> unused;
    CUIAction* sequence = actions.CreateSequence(actions.CreateVisible(true), actions.CreateFade(0, 255, false, 1));
    auto* reversedSequence = dynamic_cast<CUISequence*>(actions.CreateReverse(sequence));
    ASSERT_NE(reversedSequence, nullptr);
    EXPECT_EQ(reversedSequence->GetInner(0)->GetType(), UI_ACTION_FADE);
    EXPECT_FALSE(static_cast<CUIVisible*>(reversedSequence->GetInner(1))->GetVisible());

    EXPECT_EQ(actions.CreateReverse(Probe(1, unused)), nullptr);
    EXPECT_EQ(actions.CreateReverse(actions.CreateAction(UI_ACTION_SCALE_TREE)), nullptr);
    EXPECT_EQ(actions.CreateReverse(actions.CreateAction(UI_ACTION_DYNAMIC_LABEL)), nullptr);
}

TEST_F(UIActionTest, AnInstantRunOnItsOwnTakesEffectOnceAndIsFreed)
{
    int calls = 0;
    CUIAction* call = actions.CreateCallFunc([&calls] { ++calls; });
    call->Run(a);
    CUIAction* hide = actions.CreateVisible(false);
    hide->Run(b);
    Frames(3, 0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(actions.GetRunningCount(), 0);
    EXPECT_EQ(actions.GetPooledCount(), 2);
}

TEST_F(UIActionTest, ActionsNeverRunAndOnesThatStoppedThemselvesAreFreed)
{
    actions.CreateMoveX(1, 0, 10);                 // created, forgotten
    (void)actions.CreateReverse(actions.CreateFade(0, 255, false, 1)); // reversed, forgotten
    actions.CreateRotate(1, 0, 90)->Run(a);          // stops itself: not an image
    actions.Update(0.016f);
    EXPECT_EQ(actions.GetRunningCount(), 4) << "one pass of grace for actions created but not yet run";
    Frames(3, 0.016f);
    EXPECT_EQ(actions.GetRunningCount(), 0);
    EXPECT_EQ(actions.GetPooledCount(), 4);
}

TEST_F(UIActionTest, ASoakOfOpeningAndClosingPopUpsKeepsTheListsBounded)
{
    size_t most = 0;
    for (int round = 0; round < 1000; ++round) {
        // A pop-up slides in, its title fades, a sound plays; it is closed before it finishes,
        // and a reverse made for the closing is sometimes never run.
        auto* popup = new CElement();
        root.AddChild(popup, false);
        auto* title = new CElement();
        popup->AddChild(title, false);
        actions.CreateSpawn(actions.CreateEaseSineOut(actions.CreateMoveY(0.3f, -400, 0)),
                            actions.CreateSequence(actions.CreateDelay(0.1f), actions.CreatePlaySound("open")))
            ->Run(popup);
        actions.CreateFade(0, 255, true, 0.5f)->Run(title);
        Frames(round % 7, 0.05f);
        if (round % 2)
            actions.RemoveActionsFromTargetTree(popup);
        CUIAction* leave = actions.CreateReverse(actions.CreateMoveY(0.3f, -400, 0));
        if (round % 3 == 0)
            leave->Run(popup);
        root.DestroyChild(popup);
        Frames(2, 0.05f);
        most = std::max(most, static_cast<size_t>(actions.GetRunningCount() + actions.GetPooledCount()));
    }
    Frames(3, 0.05f);
    EXPECT_EQ(actions.GetRunningCount(), 0);
    EXPECT_LT(most, 40u);
}

TEST_F(UIActionTest, RemovingAnElementsActionsReleasesTheirWholeCompositeAtOnce)
{
    CUIMove* move = actions.CreateMoveX(1, 0, 100);
    CUIFade* fade = actions.CreateFade(0, 255, false, 1);
    CUIAction* sequence = actions.CreateSequence(move, fade);
    sequence->Run(a);
    actions.CreateMoveY(1, 0, 100)->Run(b);
    Frames(2, 0.1f);
    ASSERT_TRUE(actions.IsTargetActive(a));
    actions.RemoveActionsFromTarget(a);
    EXPECT_FALSE(actions.IsTargetActive(a));
    EXPECT_EQ(sequence->GetState(), UI_ACTION_RELEASED);
    EXPECT_EQ(fade->GetState(), UI_ACTION_RELEASED);
    EXPECT_EQ(actions.GetPooledCount(), 3);
    EXPECT_TRUE(actions.IsTargetActive(b));

    actions.RemoveActionsFromTargetTree(&root);
    EXPECT_FALSE(actions.IsTargetActive(b));
    EXPECT_EQ(actions.GetRunningCount(), 0);
    actions.RemoveActionsFromTargetTree(nullptr);
}

TEST_F(UIActionTest, ATargetedActionIsRemovedWithEitherOfItsElements)
{
    CUIMove* inner = actions.CreateMoveX(1, 0, 50);
    CUIAction* targeted = actions.CreateTargeted(b, inner);
    targeted->Run(a);
    actions.Update(0.1f);
    actions.Update(0.5f);
    EXPECT_FLOAT_EQ(b->GetX(), 25);
    EXPECT_FLOAT_EQ(a->GetX(), 0);
    actions.RemoveActionsFromTarget(b);
    EXPECT_EQ(targeted->GetState(), UI_ACTION_RELEASED) << "no composite keeps a pooled inner action";
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(b->GetX(), 25);
}

TEST_F(UIActionTest, RemovalsAndNewActionsFromACallbackDuringThePassAreSafe)
{
    std::vector<float> seen;
    actions.CreateMoveX(1, 0, 100)->Run(b);
    CUIAction* selfRemoving = actions.CreateSequence(actions.CreateCallFunc([this, &seen] {
                                                         actions.RemoveActionsFromTarget(a);
                                                         actions.RemoveActionsFromTarget(b);
                                                         Probe(1, seen)->Run(b);
                                                     }),
                                                     actions.CreateMoveX(1, 0, 100));
    selfRemoving->Run(a);
    actions.CreateFade(0, 255, false, 1)->Run(a);
    actions.Update(0.1f);
    EXPECT_EQ(selfRemoving->GetState(), UI_ACTION_RELEASED);
    EXPECT_FLOAT_EQ(a->GetX(), 0) << "the rest of the released sequence does not play";
    ExpectTrace(seen, {0.0f}); // the new action is visited in the same pass
    EXPECT_FALSE(actions.IsTargetActive(a));
    Frames(3, 0.1f);
    EXPECT_EQ(actions.GetRunningCount(), 1);
}

TEST_F(UIActionTest, DestroyingTargetsMidActionReleasesEverythingThatPointsAtThem)
{
    // Under the address sanitizer any later use of a freed element fails the run.
    auto* label = new CElement();
    root.AddChild(label, false);
    actions.CreateSequence(actions.CreateMoveX(1, 0, 100), actions.CreateFade(255, 0, true, 1))->Run(a);
    actions.CreateRepeatForever(actions.CreateScale(0.5f, 1, 1, 2, 2))->Run(a);
    actions.CreateTargeted(b, actions.CreateMoveY(1, 0, 30))->Run(label);
    actions.CreateSpawn(actions.CreateDelay(1), actions.CreateCallFunc([this] { root.DestroyChild(a); }))->Run(b);
    actions.Update(0.1f); // the callback destroys a while its own actions are in the pass
    a = nullptr;
    actions.Update(0.1f);
    root.DestroyChild(b); // the real target of the targeted move, and the spawn's target
    b = nullptr;
    Frames(5, 0.3f);
    EXPECT_EQ(actions.GetRunningCount(), 0);
    root.DestroyChild(label);
    Frames(2, 0.3f);
}

TEST_F(UIActionTest, AShakeDrawsFromThePresentationStreamNotTheGamesGenerators)
{
    SetRandSeed(7);
    const int firstRand = std::rand();
    SetRandSeed(7);
    SetGameSeed(1234);
    auto* shake = actions.Create<CUIShake>();
    shake->Init(1, 50, 60, -4, 4, -2, 2, true);
    shake->Run(a);
    Frames(3, 0.25f);
    EXPECT_NE(a->GetX(), 50) << "it moved";
    EXPECT_LE(std::abs(a->GetX() - 50), 4 * 0.75f);
    EXPECT_LE(std::abs(a->GetY() - 60), 2 * 0.75f);
    EXPECT_EQ(std::rand(), firstRand) << "the standard generator, which computer players use, is untouched";
    EXPECT_EQ(GetGameSeed(), 1234);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(a->GetX(), 50) << "back at the origin at the end";
    EXPECT_FLOAT_EQ(a->GetY(), 60);
}

} // namespace
