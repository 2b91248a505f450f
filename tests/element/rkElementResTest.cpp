/*
 * Writes pictures, atlases and library files into a temporary folder, makes that folder the search
 * path and asks the resource manager for libraries by name. The file utilities, the content scale
 * and the manager's cache are shared by the whole process, so the fixture resets the first two and
 * each test has to release what it gets. Together the tests cover which files are chosen, how long
 * a resource is shared, how items find their pictures and what happens when a load fails.
 */
#include "element/rkElementRes.h"

#include "core/graphics/ContentScale.h"
#include "element/rkElementResManager.h"
#include "element/rkLibrary.h"
#include "element/rkLibraryImage.h"
#include "tests/element/LibraryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "tests/support/image/ImageFiles.h"
#include "tools/elementtool/ElementLibraryWriter.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Leaves names as they are and asks the file system directly, so lookups depend on nothing but the
// search paths that the tests add.
class FolderFileUtils : public rkFileUtils {
public:
    std::string GetWritablePath(const std::string& name) override { return name; }
    bool IsFileExist(const std::string& path) override { return ::access(path.c_str(), R_OK) == 0; }
};

// A bundle folder where libraries and atlases are written; the frame rate of each written library
// tells which binary was read.
class ElementResources : public ::testing::Test {
protected:
    ElementResources()
    {
        // The file utilities must be in place before a search path can be added. The folder
        // already exists here, because members are constructed before this body runs.
        rkFileUtils::SetInstance(std::make_unique<FolderFileUtils>());
        rkFileUtils::GetInstance()->AddSearchPath(m_bundle.Path());
        m_bundle.Write("sheet.png", EncodePng(PngPicture(2, 2, 6, 8, std::vector<int>(16, 255))));
    }
    ~ElementResources() override
    {
        contentScale = 1;
        // Runs before the members are destroyed, so the file utilities go before the folder they
        // search.
        rkFileUtils::SetInstance(nullptr);
    }

    void WriteAtlas(const std::string& name, float refX)
    {
        // The picture is the item's name with ".png" added, which is how the item "body" finds it.
        // The sample's other image gets no entry.
        m_bundle.Write(name, "<Texture name=\"sheet.png\"/><Images><Image name=\"body.png\" x=\"0\" y=\"0\" w=\"2\" "
                             "h=\"2\" refx=\"" + std::to_string(refX) + "\" refy=\"0\"/></Images>");
    }
    void WriteLibrary(const std::string& name, float framesPerSecond)
    {
        CLibrarySource source = SampleLibrary();
        source.framesPerSecond = framesPerSecond;
        const std::vector<uint8_t> bytes = WriteElementLibrary(source, 4);
        m_bundle.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    RecordingGraphics m_device;
    TempDirectory m_bundle;
};

TEST_F(ElementResources, TheHighResolutionFilesAreChosenOnlyAtScale2AndOnlyWhenTheirAtlasExists)
{
    struct Case {
        float scale = 0;
        bool hdAtlas = false;
        bool hdLibrary = false;
        bool loads = false;
        bool highResolution = false;
        float framesPerSecond = 0;
    };
    // The atlas alone decides. At scale 2 without a high-resolution atlas, the ordinary pair is
    // used even if a high-resolution library exists. With that atlas but no such library the load
    // fails, and there is no return to the ordinary files.
    const Case cases[] = {
        {1, true, true, true, false, 16},   {2, true, true, true, true, 32},   {2, false, true, true, false, 16},
        {2, false, false, true, false, 16}, {2, true, false, false, false, 0}, {1, true, false, true, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.hdAtlas ? ", hd atlas" : "")
                                        << (c.hdLibrary ? ", hd library" : ""));
        // A new folder and new file utilities for each case, so that high-resolution files from an
        // earlier row cannot be found.
        TempDirectory bundle;
        rkFileUtils::SetInstance(std::make_unique<FolderFileUtils>());
        rkFileUtils::GetInstance()->AddSearchPath(bundle.Path());
        bundle.Write("sheet.png", EncodePng(PngPicture(2, 2, 6, 8, std::vector<int>(16, 255))));
        // It names no pictures, so the rows that load also show that image items without a picture
        // do not stop a library from loading.
        const std::string atlas = "<Texture name=\"sheet.png\"/><Images/>";
        bundle.Write("army.xml", atlas);
        if (c.hdAtlas)
            bundle.Write("army_hd.xml", atlas);
        CLibrarySource source = SampleLibrary();
        std::vector<uint8_t> bytes = WriteElementLibrary(source, 4);
        bundle.Write("army.bin", std::string(bytes.begin(), bytes.end()));
        if (c.hdLibrary) {
            // Only the high-resolution library runs at 32 frames per second, so the rate read back
            // tells which file was opened.
            source.framesPerSecond = 32;
            bytes = WriteElementLibrary(source, 4);
            bundle.Write("army_hd.bin", std::string(bytes.begin(), bytes.end()));
        }
        // Has to be set before the request, since the choice between the files is made while
        // loading.
        contentScale = c.scale;
        LogCapture log;
        rkElementRes* resource = rkElementResManager::GetInstance().GetElementRes("army");
        // Ends the test on a mismatch, so below this line a null resource means a refusal that was
        // expected.
        ASSERT_EQ(resource != nullptr, c.loads);
        if (!resource) {
            EXPECT_EQ(rkElementResManager::GetInstance().GetCachedCount(), 0);
            continue;
        }
        EXPECT_EQ(resource->IsHighResolution(), c.highResolution);
        EXPECT_FLOAT_EQ(resource->GetLibrary()->GetFramesPerSecond(), c.framesPerSecond);
        // Most libraries have no double-resolution files: their absence is said nowhere.
        EXPECT_TRUE(log.Lines().empty());
        // Each row asks for the same name, so a resource still cached would be handed out again
        // and the next row's files never read.
        rkElementResManager::GetInstance().ReleaseElementRes(resource);
    }
}

TEST_F(ElementResources, TheCacheSharesAResourceByNameUntilItsLastRelease)
{
    // The atlas has a name of its own here and is passed as the second argument. With one argument
    // the library's name serves for both files.
    WriteAtlas("anim_common.xml", 1);
    WriteLibrary("unit_infantry.bin", 16);
    rkElementResManager& manager = rkElementResManager::GetInstance();
    rkElementRes* first = manager.GetElementRes("unit_infantry", "anim_common");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "unit_infantry");
    rkElementRes* second = manager.GetElementRes("unit_infantry", "anim_common");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    // Two requests need two releases: the first leaves a count of 1 and the entry stays cached.
    manager.ReleaseElementRes(second);
    EXPECT_EQ(manager.GetCachedCount(), 1);
    manager.ReleaseElementRes(first);
    EXPECT_EQ(manager.GetCachedCount(), 0);
    // Releasing null is allowed, so callers need not test a failed request first.
    manager.ReleaseElementRes(nullptr);
}

TEST_F(ElementResources, ImageItemsTakeTheirAtlasPictureWithTheAnchorLessTheItemOffset)
{
    WriteAtlas("army.xml", 1.5f);
    CLibrarySource source = SampleLibrary();
    // The atlas anchor of 1.5 less this 0.5 gives the 1 expected below.
    source.items[1].x = 0.5f;
    const std::vector<uint8_t> bytes = WriteElementLibrary(source, 4);
    m_bundle.Write("army.bin", std::string(bytes.begin(), bytes.end()));
    rkElementRes* resource = rkElementResManager::GetInstance().GetElementRes("army");
    ASSERT_NE(resource, nullptr);
    const rkLibrary& library = *resource->GetLibrary();
    const rkLibraryImage* body = library.GetLibraryImage(1);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetAnchorX(), 1);
    EXPECT_FLOAT_EQ(body->GetWidth(), 2);
    EXPECT_EQ(library.GetLibraryImage(0), nullptr) << "a timeline";
    EXPECT_EQ(library.GetLibraryImage(2), nullptr) << "the atlas has no shadow_colour.png";
    EXPECT_EQ(library.GetLibraryImage(99), nullptr);
    EXPECT_EQ(library.GetItem(-1), nullptr);
    // Four items and five placements make 3 and 4 the last valid indices, so these calls test one
    // step past each end.
    EXPECT_EQ(library.GetItem(4), nullptr);
    EXPECT_EQ(library.GetPlacement(5), nullptr);
    EXPECT_NE(library.GetPlacement(4), nullptr);
    EXPECT_TRUE(library.GetItem(2)->colorFlag) << "its name holds \"colour\"";
    EXPECT_FALSE(library.GetItem(1)->colorFlag);
    // Comes last because library and body were reached through the resource, and this is its final
    // release.
    rkElementResManager::GetInstance().ReleaseElementRes(resource);
}

TEST_F(ElementResources, FindItemReturnsTheLaterOfTwoItemsWithOneName)
{
    CLibrarySource source = SampleLibrary();
    source.items.push_back(Image("body"));
    const std::vector<uint8_t> bytes = WriteElementLibrary(source, 4);
    rkLibrary library;
    // No atlas is passed, as looking up an item by name needs no pictures.
    ASSERT_TRUE(library.LoadFromMemory(bytes.data(), bytes.size(), "twice", nullptr));
    // The two bodies are items 1 and 4. Comparing addresses tells them apart where comparing names
    // could not.
    EXPECT_EQ(library.FindItem("body"), library.GetItem(4));
    EXPECT_EQ(library.FindItem("nobody"), nullptr);
}

TEST_F(ElementResources, AMissingOrDamagedLibraryIsRefusedAndNothingCached)
{
    // With the atlas present, the first request gets as far as the library and reports that as the
    // missing file.
    WriteAtlas("army.xml", 0);
    LogCapture log;
    EXPECT_EQ(rkElementResManager::GetInstance().GetElementRes("army"), nullptr);
    EXPECT_TRUE(log.Reported("element library \"army.bin\" is missing"));
    // At 22 bytes this is longer than the 20-byte file header, but the bytes where the version
    // belongs are text and give neither 3 nor 4.
    m_bundle.Write("army.bin", "BILE but not much else");
    EXPECT_EQ(rkElementResManager::GetInstance().GetElementRes("army"), nullptr);
    EXPECT_EQ(rkElementResManager::GetInstance().GetElementRes("nothing"), nullptr) << "no atlas";
    // Checked after all three failures, so an entry left by any of them would show.
    EXPECT_EQ(rkElementResManager::GetInstance().GetCachedCount(), 0);
}

} // namespace
