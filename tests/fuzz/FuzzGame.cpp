#include "tests/fuzz/FuzzGame.h"

#include "core/text/rkFontManager.h"
#include "framework/game/KernelGameContext.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Without a window the kernel runs a phone-sized screen, as the headless game does.
constexpr int kScreenWidth = 1334;
constexpr int kScreenHeight = 750;

std::string MakeRootFolder()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/hexmarch-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder for the fuzzed files");
    return pattern;
}

} // namespace

CFuzzGame& CFuzzGame::Get()
{
    static CFuzzGame game;
    return game;
}

CFuzzGame::CFuzzGame() : m_root(MakeRootFolder())
{
    std::filesystem::create_directories(m_root + "/bundle");
    std::filesystem::create_directories(m_root + "/documents");
    rkFileUtils::SetInstance(
        std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_root + "/documents"}));
    rkFileUtils::GetInstance()->AddSearchPath(m_root + "/bundle");
    m_kernel = std::make_unique<CKernel>(GameKernelRegistration(""));
    m_kernel->Init(kScreenWidth, kScreenHeight, 0, 0, nullptr, 1.0f);
    // A font made now makes the font engine's process-wide state before this object is complete,
    // so that state outlives the kernel's shutdown at exit; made first by a later exercise (the
    // layouts' labels), it would be gone by then.
    rkFontManager& fonts = rkFontManager::GetInstance();
    fonts.ReleaseFont(fonts.LoadFont("font_text_2"));
    m_context = std::make_unique<CKernelGameContext>(*m_kernel, Data());
}

CFuzzGame::~CFuzzGame()
{
    m_context.reset();
    m_kernel->Shutdown();
    m_kernel.reset();
    rkFileUtils::SetInstance(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

CDataSystem& CFuzzGame::Data()
{
    CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    if (!data)
        throw std::logic_error("the game's kernel has no data system");
    return *data;
}

std::unique_ptr<CFuzzGame::CPlacedFile> CFuzzGame::PlaceBundleFile(const std::string& name, const uint8_t* bytes,
                                                                   size_t size) const
{
    return std::unique_ptr<CPlacedFile>(new CPlacedFile(m_root + "/bundle/" + name, bytes, size));
}

std::unique_ptr<CFuzzGame::CPlacedFile> CFuzzGame::PlaceDocument(const std::string& name, const uint8_t* bytes,
                                                                 size_t size) const
{
    return std::unique_ptr<CPlacedFile>(new CPlacedFile(m_root + "/documents/" + name, bytes, size));
}

CFuzzGame::CPlacedFile::CPlacedFile(std::string path, const uint8_t* bytes, size_t size) : m_path(std::move(path))
{
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
    FILE* file = std::fopen(m_path.c_str(), "wb");
    const bool written = file && (size == 0 || std::fwrite(bytes, 1, size, file) == size);
    if (!file || std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + m_path);
}

CFuzzGame::CPlacedFile::~CPlacedFile()
{
    std::remove(m_path.c_str());
}
