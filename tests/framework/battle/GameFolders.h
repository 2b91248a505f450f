#pragma once

#include "tests/support/TempDirectory.h"

#include <string>

// A bundle and a documents folder of their own, installed as the game's file lookup while the
// object lives.
class TestGameFolders {
public:
    TestGameFolders();
    // Looks the bundle up in the given folder (the one the build packed), after the files the
    // test writes into its own bundle.
    explicit TestGameFolders(const std::string& bundle);
    ~TestGameFolders();
    TestGameFolders(const TestGameFolders&) = delete;
    TestGameFolders& operator=(const TestGameFolders&) = delete;

    // Full path of a save in the documents folder.
    std::string Document(const std::string& name) const { return m_documents.File(name); }
    std::string WriteDocument(const std::string& name, const std::string& bytes) const
    {
        return m_documents.Write(name, bytes);
    }
    // A file of the test's own bundle; its full path.
    std::string WriteBundleFile(const std::string& name, const std::string& bytes) const
    {
        return m_bundle.Write(name, bytes);
    }
    const TempDirectory& Bundle() const { return m_bundle; }

private:
    TempDirectory m_bundle;
    TempDirectory m_documents;
};
