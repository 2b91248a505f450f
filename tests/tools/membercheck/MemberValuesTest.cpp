#include "tools/membercheck/MemberValues.h"

#include <clang/Frontend/FrontendAction.h>
#include <clang/Tooling/Tooling.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Findings = std::vector<CMemberValues::Finding>;

// The check's findings in code given in memory, with headers given in memory too, parsed as the
// check parses a unit.
Findings Find(const CMemberValues& check, const std::string& code, const std::string& fileName = "members.cpp",
              const clang::tooling::FileContentMappings& headers = {})
{
    Findings findings;
    EXPECT_TRUE(clang::tooling::runToolOnCodeWithArgs(
        check.MakeAction([&findings](Findings found) { findings = std::move(found); }), code,
        {"-std=c++20", "-resource-dir=" HEXMARCH_CLANG_RESOURCE_DIR}, fileName, "members-test",
        std::make_shared<clang::PCHContainerOperations>(), headers))
        << code;
    return findings;
}

// The reported members, by "Class::member".
std::vector<std::string> Reported(const std::string& code)
{
    std::vector<std::string> members;
    for (const CMemberValues::Finding& finding : Find(CMemberValues("", {}), code))
        members.push_back(finding.member);
    return members;
}

struct Case {
    const char* what = nullptr;
    const char* code = nullptr;
    std::vector<std::string> reported;
};

const Case kCases[] = {
    {"scalars, pointers and enumerations without a value",
     "enum class Kind { A }; struct S { int count; float* data; Kind kind; bool on; };",
     {"S::count", "S::data", "S::kind", "S::on"}},
    {"each with its value",
     "enum Kind { A }; struct S { int count = 0; float* data = nullptr; Kind kind{}; bool on{}; };",
     {}},
    // A constructor that sets the member does not count: another one may be added that does not.
    {"set by the constructor only", "struct S { S() : count(1) {} int count; };", {"S::count"}},
    {"arrays of numbers", "struct S { int empty[3]; int zeroed[3]{}; char name[2][4]; };", {"S::empty", "S::name"}},
    {"a member of a plain struct",
     "struct P { int x; int y; }; struct S { P unset; P set{}; };",
     {"P::x", "P::y", "S::unset"}},
    {"a member of a struct whose members have values", "struct P { int x = 0; }; struct S { P point; };", {}},
    {"a member of a struct of references", "struct R { const int& a; }; struct S { S(const R& r) : refs(r) {} R refs; };",
     {}},
    {"classes with a constructor, references and empty classes",
     "struct C { C() {} int v = 0; }; struct E {}; struct S { S(int& r) : ref(r) {} C c; E e; int& ref; };",
     {}},
    {"bit-fields", "struct S { unsigned a : 3; unsigned b : 3 = 1; unsigned : 2; };", {"S::a"}},
    // Only one member of a union may have an initialiser: the union is judged as a whole.
    {"unions", "struct S { union { int i; float f; }; union { int j = 0; float g; }; };", {"S::(anonymous union)"}},
    {"an anonymous struct's members one by one", "struct S { struct { int x; int y = 0; }; };", {"S::x"}},
    {"a lambda's captures", "int F() { int n = 1; auto l = [n] { return n; }; return l(); }", {}},
    {"a class declared in a function", "void F() { struct Local { int x; }; (void)sizeof(Local); }", {"Local::x"}},
    // A template's member of a dependent type is judged in each use of the template instead.
    {"templates", "template <typename T> struct W { T value; int count; };", {"W::count"}},
    {"static members", "struct S { static int count; static constexpr int kLimit = 2; };", {}},
};

TEST(MemberValues, EveryMemberThatDefaultInitialisationLeavesUnsetIsReported)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Reported(c.code), c.reported);
    }
}

// Bodies of functions outside the project are not even parsed; the project's are, for the classes
// declared in them.
TEST(MemberValues, OnlyMembersOfTheProjectsOwnFilesAreReported)
{
    const CMemberValues check("/project", {"/project/build"});
    const Findings findings = Find(
        check, "#include \"/project/own.h\"\n#include \"/project/build/generated.h\"\n#include \"/projects/other.h\"\n",
        "/project/unit.cpp",
        {{"/project/own.h", "struct Own {\n  int a;\n};\ninline int F() { struct Local { int b; } l{}; return l.b; }"},
         {"/project/build/generated.h", "struct Generated { int c; };"},
         {"/projects/other.h",
          "struct Other { int d; };\ninline int G() { struct Hidden { int e; } h{}; return h.e; }"}});
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].file, "own.h") << "named from the root";
    EXPECT_EQ(findings[0].line, 2u);
    EXPECT_EQ(findings[0].column, 7u);
    EXPECT_EQ(findings[0].member, "Own::a");
    EXPECT_EQ(findings[0].type, "int");
    EXPECT_EQ(findings[1].member, "Local::b");
}

} // namespace
