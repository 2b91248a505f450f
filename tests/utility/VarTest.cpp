/*
 * Checks that a CVar reports the type of the value it holds, replaces that value on Set and keeps
 * its own copy of text. The tests go from setting and reading, through copying and clearing, to
 * reads of the wrong type, which are expected to end the process and print the failed condition.
 */
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CVar, HoldsOneValueAndReplacesItCleanly)
{
    CVar value;
    EXPECT_EQ(value.Type(), VAR_TYPE_EMPTY);

    value.Set("first");
    EXPECT_EQ(value.Type(), VAR_TYPE_STRING);
    EXPECT_STREQ(value.String(), "first");
    value.Set(value.String()); // the old text is the new one
    EXPECT_STREQ(value.String(), "first");

    value.Set(12);
    EXPECT_EQ(value.Type(), VAR_TYPE_INT);
    EXPECT_EQ(value.Int(), 12);
    value.Set(0.25f);
    EXPECT_EQ(value.Type(), VAR_TYPE_FLOAT);
    EXPECT_EQ(value.Float(), 0.25f);
    value.Set("");
    EXPECT_STREQ(value.String(), "");
}

TEST(CVar, TheTextIsACopyOfItsOwn)
{
    std::string source = "abc";
    CVar value(source.c_str());
    source[0] = 'X';
    EXPECT_STREQ(value.String(), "abc");

    CVar copy = value;
    value.Set("changed");
    EXPECT_STREQ(copy.String(), "abc");
    copy = value;
    EXPECT_STREQ(copy.String(), "changed");
    // Equal text is not enough: the pointers must differ, or a change to one object could reach
    // the other's text.
    EXPECT_NE(copy.String(), value.String());
    copy = CVar(3);
    EXPECT_EQ(copy.Int(), 3);
}

TEST(CVar, ClearEmptiesTextsOnly)
{
    CVar number(5);
    number.Clear();
    EXPECT_EQ(number.Type(), VAR_TYPE_INT);
    EXPECT_EQ(number.Int(), 5);

    CVar text("gone");
    text.Clear();
    EXPECT_EQ(text.Type(), VAR_TYPE_EMPTY);
    text.Clear();
    EXPECT_EQ(text.Type(), VAR_TYPE_EMPTY);
}

TEST(CVarDeathTest, ReadingAnotherTypeStopsTheProgram)
{
    CVar empty;
    const CVar number(1);
    const CVar real(1.0f);
    const CVar text("t");
    // EXPECT_DEATH runs the statement in a child process, so the test goes on; the string is a
    // pattern matched against the child's stderr.
    EXPECT_DEATH(empty.Int(), "VAR_TYPE_INT == m_unit.type");
    EXPECT_DEATH(real.Int(), "VAR_TYPE_INT == m_unit.type");
    EXPECT_DEATH(number.Float(), "VAR_TYPE_FLOAT == m_unit.type");
    EXPECT_DEATH(text.Float(), "VAR_TYPE_FLOAT == m_unit.type");
    EXPECT_DEATH(number.String(), "VAR_TYPE_STRING == m_unit.type");
    EXPECT_DEATH(empty.String(), "VAR_TYPE_STRING == m_unit.type");
}

} // namespace
