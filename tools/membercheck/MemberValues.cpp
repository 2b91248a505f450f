#include "tools/membercheck/MemberValues.h"

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>
#include <llvm/ADT/DenseMap.h>

#include <utility>

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "a/b" and "a/b/" both name the folder "a/b/", so that "a/bc" is not taken for a file in it; an
// empty root stays empty and holds every file.
std::string AsFolder(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

// The file's own path, or the name it was opened by when it has none on disk (code given in
// memory).
std::string PathOf(const clang::FileEntry& entry)
{
    const llvm::StringRef real = entry.tryGetRealPathName();
    return (real.empty() ? entry.getName() : real).str();
}

// A type that default-initialisation leaves indeterminate, in whole or in part.
bool IsLeftIndeterminate(clang::QualType type, const clang::ASTContext& context)
{
    if (type.isNull() || type->isDependentType())
        return false;
    const clang::QualType element = context.getBaseElementType(type);
    if (element->isScalarType())
        return true;
    const clang::CXXRecordDecl* record = element->getAsCXXRecordDecl();
    if (!record || !record->hasDefinition())
        return false;
    record = record->getDefinition();
    if (!record->hasTrivialDefaultConstructor())
        return false;
    // A trivial default constructor leaves what the bases and members leave: nothing for a record
    // of references alone, which cannot be default-initialised at all.
    for (const clang::CXXBaseSpecifier& base : record->bases()) {
        if (IsLeftIndeterminate(base.getType(), context))
            return true;
    }
    for (const clang::FieldDecl* field : record->fields()) {
        if (IsLeftIndeterminate(field->getType(), context))
            return true;
    }
    return false;
}

// Tells whether a place in the unit lies in a project file, remembering the answer per file.
class CProjectPlaces {
public:
    CProjectPlaces(const CMemberValues& check, const clang::SourceManager& sources) : m_check(check), m_sources(sources)
    {
    }

    bool Contains(clang::SourceLocation location)
    {
        if (location.isInvalid())
            return true;
        const clang::FileID file = m_sources.getFileID(m_sources.getFileLoc(location));
        const auto known = m_files.find(file);
        if (known != m_files.end())
            return known->second;
        const clang::FileEntry* entry = m_sources.getFileEntryForID(file);
        const bool inProject = entry && m_check.IsProjectFile(PathOf(*entry));
        m_files.try_emplace(file, inProject);
        return inProject;
    }

private:
    const CMemberValues& m_check;
    const clang::SourceManager& m_sources;
    llvm::DenseMap<clang::FileID, bool> m_files;
};

// Walks the declarations of the project's files only: the standard library and the packages'
// headers are passed by whole, which keeps the walk short.
class CFieldWalker : public clang::RecursiveASTVisitor<CFieldWalker> {
public:
    explicit CFieldWalker(CProjectPlaces& places) : m_places(places) {}

    bool TraverseDecl(clang::Decl* decl)
    {
        if (decl && !llvm::isa<clang::TranslationUnitDecl>(decl) && !m_places.Contains(decl->getLocation()))
            return true;
        return RecursiveASTVisitor::TraverseDecl(decl);
    }

    // Through the class rather than each member: the member that holds an anonymous union is
    // implicit, and the walk passes implicit declarations by.
    bool VisitRecordDecl(clang::RecordDecl* record)
    {
        if (!record->isThisDeclarationADefinition())
            return true;
        for (const clang::FieldDecl* field : record->fields())
            if (CMemberValues::LacksValue(*field))
                m_fields.push_back(field);
        return true;
    }

    const std::vector<const clang::FieldDecl*>& GetFields() const { return m_fields; }

private:
    CProjectPlaces& m_places;
    std::vector<const clang::FieldDecl*> m_fields;
};

class CFindConsumer : public clang::ASTConsumer {
public:
    CFindConsumer(const CMemberValues& check, const clang::SourceManager& sources, CMemberValues::Report report)
        : m_check(check), m_places(check, sources), m_report(std::move(report))
    {
    }

    void HandleTranslationUnit(clang::ASTContext& context) override { m_report(m_check.Find(context)); }

    // A body outside the project declares no member the check reports; clang still parses the
    // bodies it needs (constexpr functions, deduced return types).
    bool shouldSkipFunctionBody(clang::Decl* decl) override { return !m_places.Contains(decl->getLocation()); }

private:
    const CMemberValues& m_check;
    CProjectPlaces m_places;
    CMemberValues::Report m_report;
};

class CFindAction : public clang::ASTFrontendAction {
public:
    CFindAction(const CMemberValues& check, CMemberValues::Report report) : m_check(check), m_report(std::move(report))
    {
    }

protected:
    bool BeginInvocation(clang::CompilerInstance& compiler) override
    {
        compiler.getFrontendOpts().SkipFunctionBodies = true;
        return true;
    }

    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance& compiler, llvm::StringRef) override
    {
        return std::make_unique<CFindConsumer>(m_check, compiler.getSourceManager(), m_report);
    }

    // Parsed as a prefix (as a precompiled header is), a unit skips the instantiation of the
    // function templates it used, which a third of a test unit's time went to: members are
    // declared in classes, and the classes a unit needs are still instantiated as it is parsed.
    clang::TranslationUnitKind getTranslationUnitKind() override { return clang::TU_Prefix; }

private:
    const CMemberValues& m_check;
    CMemberValues::Report m_report;
};

// The innermost named class around the member: an anonymous struct's members are named after
// the class that holds the struct.
std::string OwnerName(const clang::FieldDecl& field)
{
    for (const clang::DeclContext* context = field.getParent(); context; context = context->getParent()) {
        const auto* record = llvm::dyn_cast<clang::RecordDecl>(context);
        if (!record)
            break;
        if (!record->getName().empty())
            return record->getName().str();
    }
    return "(anonymous)";
}

} // namespace

CMemberValues::CMemberValues(std::string root, std::vector<std::string> skipped)
    : m_root(AsFolder(std::move(root))), m_skipped(std::move(skipped))
{
    for (std::string& folder : m_skipped)
        folder = AsFolder(std::move(folder));
}

bool CMemberValues::IsProjectFile(const std::string& path) const
{
    if (!StartsWith(path, m_root))
        return false;
    for (const std::string& folder : m_skipped)
        if (StartsWith(path, folder))
            return false;
    return true;
}

bool CMemberValues::LacksValue(const clang::FieldDecl& field)
{
    const clang::RecordDecl* parent = field.getParent();
    // A lambda's captures are set by the lambda; of a union's members only one may have an
    // initialiser, so the union is judged where it is used, as a whole.
    if (field.hasInClassInitializer() || field.isUnnamedBitfield() || parent->isUnion() || parent->isLambda())
        return false;
    // An anonymous struct's own members are judged one by one.
    if (field.isAnonymousStructOrUnion() && !field.getType()->isUnionType())
        return false;
    return IsLeftIndeterminate(field.getType(), field.getASTContext());
}

std::vector<CMemberValues::Finding> CMemberValues::Find(clang::ASTContext& context) const
{
    const clang::SourceManager& sources = context.getSourceManager();
    CProjectPlaces places(*this, sources);
    CFieldWalker walker(places);
    walker.TraverseDecl(context.getTranslationUnitDecl());
    std::vector<Finding> findings;
    for (const clang::FieldDecl* field : walker.GetFields()) {
        const clang::SourceLocation where = sources.getFileLoc(field->getLocation());
        const clang::FileEntry* entry = sources.getFileEntryForID(sources.getFileID(where));
        Finding finding;
        finding.file = entry ? PathOf(*entry) : std::string();
        if (StartsWith(finding.file, m_root))
            finding.file.erase(0, m_root.size());
        finding.line = sources.getSpellingLineNumber(where);
        finding.column = sources.getSpellingColumnNumber(where);
        finding.member =
            OwnerName(*field) + "::" + (field->getName().empty() ? "(anonymous union)" : field->getName().str());
        finding.type = field->getType().getAsString();
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::unique_ptr<clang::FrontendAction> CMemberValues::MakeAction(Report report) const
{
    return std::make_unique<CFindAction>(*this, std::move(report));
}
