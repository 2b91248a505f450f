#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDataSystem;
class CKernel;
class CKernelGameContext;

// The game as the fuzz targets and their seed tests meet it: the file lookup over the bundle the
// build packed, with a folder of its own searched first and a documents folder of its own, and the
// game's kernel (settings tables, properties, war report) built once for the process. The folders
// are removed when the process ends normally.
class CFuzzGame {
public:
    static CFuzzGame& Get();

    CKernel& Kernel() { return *m_kernel; }
    CDataSystem& Data();
    CKernelGameContext& Context() { return *m_context; }

    ~CFuzzGame();
    CFuzzGame(const CFuzzGame&) = delete;
    CFuzzGame& operator=(const CFuzzGame&) = delete;

    // A file that stands, with the given bytes, while the object lives: a bundle file is found
    // before the packed bundle's file of that name; a document is a file of the writable folder.
    class CPlacedFile {
    public:
        ~CPlacedFile();
        CPlacedFile(const CPlacedFile&) = delete;
        CPlacedFile& operator=(const CPlacedFile&) = delete;
        const std::string& Path() const { return m_path; }

    private:
        friend class CFuzzGame;
        CPlacedFile(std::string path, const uint8_t* bytes, size_t size);
        std::string m_path;
    };
    std::unique_ptr<CPlacedFile> PlaceBundleFile(const std::string& name, const uint8_t* bytes, size_t size) const;
    std::unique_ptr<CPlacedFile> PlaceDocument(const std::string& name, const uint8_t* bytes, size_t size) const;

private:
    CFuzzGame();

    std::string m_root;
    std::unique_ptr<CKernel> m_kernel;
    std::unique_ptr<CKernelGameContext> m_context;
};
