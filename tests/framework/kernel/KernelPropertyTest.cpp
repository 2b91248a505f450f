/*
 * Checks how named kernel properties behave: which changes reach a callback, with which old and
 * new values, and what happens on a wrong type or an undefined name. The fixture defines int,
 * float and string properties on a kernel that is never initialised, since properties need no
 * running systems. Tests register ChangeRecorder::OnChange with a recorder as user data, change a
 * property, then compare the recorded lines. Registering on a number already produces a line, so
 * tests about later changes clear the recorder first or expect that line.
 */
#include "framework/kernel/Kernel.h"

#include "tests/framework/kernel/KernelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Every change a callback heard, as "name old->new [value stored when called]".
struct ChangeRecorder {
    std::vector<std::string> heard;

    // Static, so it can be passed as a plain function pointer; the recorder arrives through
    // userData, which must therefore point to a ChangeRecorder. Two recorders can share this one
    // function.
    static void OnChange(CKernel* kernel, const char* name, const CVar& oldValue, const CVar& newValue, void* userData)
    {
        auto* recorder = static_cast<ChangeRecorder*>(userData);
        // Floats are recorded without the stored value. std::to_string prints six decimals, so 1.5
        // is heard as "1.500000".
        if (newValue.Type() == VAR_TYPE_FLOAT) {
            recorder->heard.push_back(std::string(name) + " " + std::to_string(oldValue.Float()) + "->" +
                                      std::to_string(newValue.Float()));
            return;
        }
        // The kernel is asked for the value while the callback runs, so the number in brackets
        // proves that the new value was stored before the call and not after it.
        recorder->heard.push_back(std::string(name) + " " + std::to_string(oldValue.Int()) + "->" +
                                  std::to_string(newValue.Int()) + " [" + std::to_string(kernel->QueryInt(name)) + "]");
    }
};

class KernelPropertyTest : public testing::Test {
protected:
    KernelPropertyTest() : m_kernel(CKernelRegistration())
    {
        Define("GameRound", 5);
        Define("Gold", 0);
        const float speed = 1.5f;
        m_kernel.GetProperties().Add("Zoom", VAR_TYPE_FLOAT, &speed, false);
        // A string is passed as its characters, while the numbers above are passed by address.
        m_kernel.GetProperties().Add("PlayerName", VAR_TYPE_STRING, "Ann", false);
    }

    // Add gets the address of the by-value parameter, which is valid just until this call returns.
    void Define(const char* name, int32_t value) { m_kernel.GetProperties().Add(name, VAR_TYPE_INT, &value, false); }

    CKernel m_kernel;
    ChangeRecorder m_first;
    ChangeRecorder m_second;
};

TEST_F(KernelPropertyTest, ANewCallbackHearsTheCurrentValueAtOnceButOnlyOnce)
{
    EXPECT_TRUE(m_kernel.AddPropCallBack("GameRound", ChangeRecorder::OnChange, &m_first));
    EXPECT_THAT(m_first.heard, ElementsAre("GameRound 0->5 [5]"));
    // Name, function and user data together identify a listener, so this exact repeat is refused.
    EXPECT_FALSE(m_kernel.AddPropCallBack("GameRound", ChangeRecorder::OnChange, &m_first));
    EXPECT_EQ(m_first.heard.size(), 1u) << "a refused pair is not called";
    EXPECT_TRUE(m_kernel.AddPropCallBack("GameRound", ChangeRecorder::OnChange, &m_second))
        << "the same callback with other user data is another listener";
}

TEST_F(KernelPropertyTest, FloatPropertiesAlsoCallAtOnceAndStringsDoNot)
{
    EXPECT_TRUE(m_kernel.AddPropCallBack("Zoom", ChangeRecorder::OnChange, &m_first));
    EXPECT_THAT(m_first.heard, ElementsAre("Zoom 0.000000->1.500000"));
    // Registering on a string succeeds, yet neither the registration nor the SetString below
    // produces a call.
    EXPECT_TRUE(m_kernel.AddPropCallBack("PlayerName", ChangeRecorder::OnChange, &m_second));
    m_kernel.SetString("PlayerName", "Bea");
    EXPECT_STREQ(m_kernel.QueryString("PlayerName"), "Bea");
    EXPECT_THAT(m_second.heard, IsEmpty());
}

TEST_F(KernelPropertyTest, AChangeReachesEveryCallbackInOrderWithTheValueStored)
{
    ASSERT_TRUE(m_kernel.AddPropCallBack("Gold", ChangeRecorder::OnChange, &m_first));
    ASSERT_TRUE(m_kernel.AddPropCallBack("Gold", ChangeRecorder::OnChange, &m_second));
    // Registering has already recorded "Gold 0->0 [0]" in both recorders; without clearing, the
    // checks below would see that line too.
    m_first.heard.clear();
    m_second.heard.clear();

    m_kernel.SetInt("Gold", 0);
    EXPECT_THAT(m_first.heard, IsEmpty()) << "an unchanged value calls nothing";

    m_kernel.SetInt("Gold", 120);
    // AddInt returns the new total, 120 - 20 = 100, and notifies just as SetInt does.
    EXPECT_EQ(m_kernel.AddInt("Gold", -20), 100);
    EXPECT_THAT(m_first.heard, ElementsAre("Gold 0->120 [120]", "Gold 120->100 [100]"));
    EXPECT_EQ(m_second.heard, m_first.heard);
}

TEST_F(KernelPropertyTest, ARemovedCallbackHearsNothingMore)
{
    ASSERT_TRUE(m_kernel.AddPropCallBack("Gold", ChangeRecorder::OnChange, &m_first));
    EXPECT_TRUE(m_kernel.RemovePropCallBack("Gold", ChangeRecorder::OnChange, &m_first));
    EXPECT_FALSE(m_kernel.RemovePropCallBack("Gold", ChangeRecorder::OnChange, &m_first));
    // The listener was never registered under this name, so there is nothing to remove.
    EXPECT_FALSE(m_kernel.RemovePropCallBack("GameRound", ChangeRecorder::OnChange, &m_first));
    m_kernel.SetInt("Gold", 7);
    // The one line comes from registering, which calls even when old and new value are both 0. The
    // change to 7 adds nothing.
    EXPECT_THAT(m_first.heard, ElementsAre("Gold 0->0 [0]"));
}

// A listener that, when it hears a change, removes the listener whose user data it points to.
struct Remover {
    CKernel* kernel = nullptr;
    ChangeRecorder* victim = nullptr;
    static void OnChange(CKernel* kernel, const char* name, const CVar&, const CVar& newValue, void* userData)
    {
        auto* remover = static_cast<Remover*>(userData);
        // Registering calls this at once with Gold at 0, before the victim is registered. The
        // check keeps the removal for the later change to 3.
        if (newValue.Int() != 0)
            kernel->RemovePropCallBack(name, ChangeRecorder::OnChange, remover->victim);
    }
};

TEST_F(KernelPropertyTest, ACallbackRemovedByAnEarlierOneInTheSameRoundIsNotCalled)
{
    Remover remover{&m_kernel, &m_second};
    ASSERT_TRUE(m_kernel.AddPropCallBack("Gold", Remover::OnChange, &remover));
    ASSERT_TRUE(m_kernel.AddPropCallBack("Gold", ChangeRecorder::OnChange, &m_second));
    // Drops the line from registering, so anything heard afterwards must come from the SetInt
    // below.
    m_second.heard.clear();
    m_kernel.SetInt("Gold", 3);
    EXPECT_THAT(m_second.heard, IsEmpty());
}

TEST(KernelStartValuesTest, TakeEffectOnlyOnADefinitionOfTheSameType)
{
    CKernelRegistration registration;
    // The values are written while the kernel is constructed, after a fake "Property" entity
    // defined the properties.
    struct Definitions : FakeEntity {
        using FakeEntity::FakeEntity;
        bool Init(CKernel* kernel) override
        {
            const int32_t zero = 0;
            kernel->GetProperties().Add("Salt", VAR_TYPE_INT, &zero, false);
            kernel->GetProperties().Add("CountryCode", VAR_TYPE_STRING, "", false);
            kernel->GetProperties().Add("CURL", VAR_TYPE_INT, &zero, false);
            return true;
        }
    };
    // Declared before the kernel so that it outlives it: the fake entity still writes to the log
    // when it is destroyed.
    CallLog log;
    registration.AddEntity("Property", [&log] { return std::make_unique<Definitions>("Property", log); })
        .SetProperties({{"CountryCode", std::string("DE")},
                        {"Salt", 1234},
                        {"CURL", std::string("https://x/")},
                        {"FPrint", std::string("00 11")}});
    CKernel kernel(registration);
    EXPECT_STREQ(kernel.QueryString("CountryCode"), "DE");
    EXPECT_EQ(kernel.QueryInt("Salt"), 1234);
    EXPECT_EQ(kernel.QueryInt("CURL"), 0) << "a string value does not go into an int property";
    EXPECT_FALSE(kernel.GetProperties().Find("FPrint")) << "an undefined name is not created";
}

TEST_F(KernelPropertyTest, SettersOfAnotherTypeChangeNothingAndQueriesGiveDefaults)
{
    ASSERT_TRUE(m_kernel.AddPropCallBack("Zoom", ChangeRecorder::OnChange, &m_first));
    m_first.heard.clear();
    m_kernel.SetInt("Zoom", 3);
    m_kernel.SetString("Gold", "12");
    EXPECT_THAT(m_first.heard, IsEmpty());
    // Zoom still holds 1.5, but an int query does not convert it to 1; it gives the default 0.
    EXPECT_EQ(m_kernel.QueryInt("Zoom"), 0);
    EXPECT_EQ(m_kernel.QueryInt("Gold"), 0);
    EXPECT_STREQ(m_kernel.QueryString("Gold"), "");
}

TEST_F(KernelPropertyTest, AnUndefinedNameIsAProgrammingError)
{
    // EXPECT_DEATH runs the statement in a child process and looks for the text in its error
    // output, so the text has to match the failed check in the kernel. The fixture's own kernel is
    // unaffected.
    EXPECT_DEATH(m_kernel.SetInt("Nothing", 1), "m_properties.Find");
    EXPECT_DEATH(m_kernel.QueryString("Nothing"), "m_properties.Find");
    EXPECT_DEATH((void)m_kernel.AddPropCallBack("Nothing", ChangeRecorder::OnChange, &m_first), "m_properties.Find");
}

} // namespace
