#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace clang {
class ASTContext;
class FieldDecl;
class FrontendAction;
} // namespace clang

// Finds the data members that default-initialisation leaves without a value: scalars, pointers,
// enumerations, arrays of them and members of a trivially constructed class (a plain struct of
// a library, std::array of numbers), declared without an initialiser. A constructor that sets
// such a member does not count: every constructor, those added later too, must find it set.
class CMemberValues {
public:
    // A member without a value, where it is declared.
    struct Finding {
        std::string file;
        unsigned line = 0;
        unsigned column = 0;
        std::string member;
        std::string type;
    };
    using Report = std::function<void(std::vector<Finding>)>;

    // Only members declared in files under the root and not under any of the skipped folders
    // (the build folder: generated code) are reported.
    CMemberValues(std::string root, std::vector<std::string> skipped);

    // The findings of one parsed translation unit, in declaration order.
    std::vector<Finding> Find(clang::ASTContext& context) const;

    // A clang action that parses a unit for the check and reports its findings. It parses no more
    // than the check needs: the bodies of functions outside the project are skipped, and so is
    // the instantiation of the function templates the unit used.
    std::unique_ptr<clang::FrontendAction> MakeAction(Report report) const;

    bool IsProjectFile(const std::string& path) const;

    // True when default-initialisation leaves the member without a value and it has no
    // initialiser of its own.
    static bool LacksValue(const clang::FieldDecl& field);

private:
    std::string m_root;
    std::vector<std::string> m_skipped;
};
