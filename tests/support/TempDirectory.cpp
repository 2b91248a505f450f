/*
 * Makes a uniquely named folder for a test, builds paths and files inside it and deletes the whole
 * tree at the end; a helper reads a file back byte for byte.
 */
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDirectory::TempDirectory()
{
    // mkdtemp replaces the six X in place, so this string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "hexmarch-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made)
        ADD_FAILURE() << "cannot create a temporary folder";
    m_path = pattern;
}

TempDirectory::~TempDirectory()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDirectory::File(const std::string& name) const
{
    return m_path + "/" + name;
}

std::string TempDirectory::Write(const std::string& name, const std::string& content) const
{
    std::filesystem::path path = File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

std::string ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
