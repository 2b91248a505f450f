// hexmarch_member_check BUILD_FOLDER SOURCE_FOLDER [JOBS]
//
// Lists every data member of the project that default-initialisation leaves without a value
// (see CMemberValues) and fails when there is one: a scalar or pointer member gets its value where
// it is declared, so no constructor, present or future, can leave it unset. clang-tidy's
// member-initialisation checks accept a member that the constructors set, which is how the
// fault this guards against came about; hence a matcher of our own on clang's AST.
//
// It parses the translation units of BUILD_FOLDER/compile_commands.json with clang, JOBS at a
// time (2 when not given), largest first. With the unity build those are about 120 large units
// (the benchmarks' included, which the test build lists without building) rather than one per
// source, so each header is parsed a few dozen times instead of once per source file. Members
// of files outside SOURCE_FOLDER and of generated files in BUILD_FOLDER are not reported.
//
// Exit status: 0 when every member has its value, 1 when some have none (each listed with its
// place), 2 for a unit that does not parse or arguments it cannot use.

#include "tools/membercheck/MemberValues.h"

#include <clang/Frontend/FrontendAction.h>
#include <clang/Tooling/ArgumentsAdjusters.h>
#include <clang/Tooling/CompilationDatabase.h>
#include <clang/Tooling/Tooling.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Finding = CMemberValues::Finding;

struct FindingOrder {
    bool operator()(const Finding& a, const Finding& b) const
    {
        return std::tie(a.file, a.line, a.column, a.member) < std::tie(b.file, b.line, b.column, b.member);
    }
};

// The findings of every unit; a header's members are found once per unit that includes it.
class CFindings {
public:
    void Add(std::vector<Finding> found)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (Finding& finding : found)
            m_findings.insert(std::move(finding));
    }

    const std::set<Finding, FindingOrder>& Get() const { return m_findings; }

private:
    std::mutex m_mutex;
    std::set<Finding, FindingOrder> m_findings;
};

// Hands clang a fresh action for each unit, all reporting to the same findings.
class CFindActionFactory : public clang::tooling::FrontendActionFactory {
public:
    CFindActionFactory(const CMemberValues& check, CFindings& findings) : m_check(check), m_findings(findings) {}

    std::unique_ptr<clang::FrontendAction> create() override
    {
        return m_check.MakeAction([this](std::vector<Finding> found) { m_findings.Add(std::move(found)); });
    }

private:
    const CMemberValues& m_check;
    CFindings& m_findings;
};

uintmax_t FileBytes(const std::string& path)
{
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    return error ? 0 : bytes;
}

// The bytes of source a unit compiles: a unity unit's own text only includes its sources. The
// largest units go first, so that the workers finish together.
uintmax_t SourceBytes(const std::string& unit)
{
    uintmax_t bytes = FileBytes(unit);
    std::ifstream text(unit);
    const std::string prefix = "#include \"";
    for (std::string line; std::getline(text, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0 && line.size() > prefix.size() && line.back() == '"')
            bytes += FileBytes(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return bytes;
}

// The build compiles with gcc: clang is told where its own headers are, and its warnings about
// the code (which gcc judges) are left out.
clang::tooling::ArgumentsAdjuster ClangArguments()
{
    return clang::tooling::getInsertArgumentAdjuster({"-w", "-resource-dir=" HEXMARCH_CLANG_RESOURCE_DIR},
                                                     clang::tooling::ArgumentInsertPosition::END);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s BUILD_FOLDER SOURCE_FOLDER [JOBS]\n", argv[0]);
        return 2;
    }
    const std::string buildFolder = std::filesystem::weakly_canonical(argv[1]).string();
    const std::string sourceFolder = std::filesystem::weakly_canonical(argv[2]).string();
    const int jobs = argc == 4 ? std::atoi(argv[3]) : 2;
    if (jobs < 1) {
        std::fprintf(stderr, "%s: JOBS must be a positive number, not \"%s\"\n", argv[0], argv[3]);
        return 2;
    }
    std::string error;
    const std::unique_ptr<clang::tooling::CompilationDatabase> database =
        clang::tooling::CompilationDatabase::loadFromDirectory(buildFolder, error);
    if (!database) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    std::vector<std::string> files = database->getAllFiles();
    std::vector<std::pair<uintmax_t, std::string>> bySize;
    for (std::string& file : files)
        bySize.emplace_back(SourceBytes(file), std::move(file));
    std::sort(bySize.rbegin(), bySize.rend());
    files.clear();
    for (auto& [bytes, file] : bySize)
        files.push_back(std::move(file));
    if (files.empty()) {
        std::fprintf(stderr, "%s: %s/compile_commands.json lists no source\n", argv[0], buildFolder.c_str());
        return 2;
    }

    const CMemberValues check(sourceFolder, {buildFolder});
    CFindings findings;
    std::atomic<size_t> next{0};
    std::atomic<int> failedUnits{0};
    const auto work = [&] {
        CFindActionFactory factory(check, findings);
        for (size_t index = next++; index < files.size(); index = next++) {
            clang::tooling::ClangTool tool(*database, {files[index]});
            tool.appendArgumentsAdjuster(ClangArguments());
            if (tool.run(&factory) != 0)
                ++failedUnits;
        }
    };
    std::vector<std::thread> workers;
    for (int worker = 1; worker < std::min<int>(jobs, static_cast<int>(files.size())); ++worker)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    for (const Finding& finding : findings.Get())
        std::printf("%s:%u:%u: %s (%s) has no value where it is declared\n", finding.file.c_str(), finding.line,
                    finding.column, finding.member.c_str(), finding.type.c_str());
    if (failedUnits > 0) {
        // A unit that does not parse is a unit not checked.
        std::fprintf(stderr, "%s: %d of %zu units did not parse\n", argv[0], failedUnits.load(), files.size());
        return 2;
    }
    if (!findings.Get().empty()) {
        std::printf("%zu members without a value where they are declared: give each one there "
                    "(= 0, = nullptr, {} ...)\n",
                    findings.Get().size());
        return 1;
    }
    std::printf("Every member of %zu units has a value where it is declared\n", files.size());
    return 0;
}
