/*
 * Checks how images named in XML lists are found, scaled, loaded and let go. The fixture writes a
 * small bundle of lists and PNG files, and a test then loads CImageResource from it, some after
 * replacing the main list, which has to happen before Load. Creating and releasing sprites moves
 * the use counts, and the log of freed textures kept by FakeTexture shows when a texture really
 * goes. The last test does the same for rkImageAtlas, which reads a single list that names its own
 * texture.
 */
#include "core/graphics/ImageResource.h"
#include "core/graphics/rkImageAtlas.h"

#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "tests/core/FontTestBundle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/image/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

std::string Png(int width, int height)
{
    // Four samples a pixel, all 200: a 4 x 4 image holds 64 of them. The cast makes the product a
    // size_t rather than an int.
    return EncodePng({width, height, 6, 8, std::vector<int>(static_cast<size_t>(width) * height * 4, 200)});
}

class ImageResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This string table is what makes "en" a language of the bundle; Load turns down a code
        // that has none.
        m_bundle.dir.Write("stringtable_en.ini", "[t]\nk=v\n");
        // Two groups are called HD if case is ignored. Only the first of them is read, so
        // ignored.xml must not show up in the file counts.
        m_bundle.dir.Write("image_resource.xml",
                           "<ImageResource>"
                           " <SD>"
                           "  <F name='menu.xml' fix='0'/>"
                           "  <F name='icons.xml' lang='1'/>"
                           "  <F name='big.xml' pad='1'/>"
                           "  <F name='back.xml' preload='1'/>"
                           "  <F name='lost.xml'/>"
                           " </SD>"
                           " <hd><F name='menu.xml'/><F name='big.xml' pad='1'/></hd>"
                           " <HD><F name='ignored.xml'/></HD>"
                           "</ImageResource>");
        // The image "ok" sits at x 2 here and at x 40 in the icons list, so its x tells which file
        // supplied it.
        WriteFile("image/menu", "<Image name='ok' x='2' y='4' w='20' h='10' refx='1' refy='3'/>"
                                "<Image name='cancel' x='30' w='20' h='10'/><Image name='close' y='30' w='8' h='8'/>");
        WriteFile("image/icons_en", "<Image name='flag' w='8' h='8'/><Image name='ok' x='40' w='4' h='4'/>");
        WriteFile("image/big", "<Image name='huge' w='64' h='64'/>");
        WriteFile("image/back", "<Image name='sky' w='64' h='32'/>");
        m_bundle.dir.Write("image/lost.png", Png(4, 4)); // its image list is missing
    }

    void WriteFile(const std::string& stem, const std::string& images)
    {
        // The list and its picture share a stem, which is how the texture of a list is found.
        m_bundle.dir.Write(stem + ".xml", "<Images>" + images + "</Images>");
        m_bundle.dir.Write(stem + ".png", Png(64, 64));
    }

    FontTestBundle m_bundle;
    CImageResource m_images;
};

TEST_F(ImageResourceTest, ReadsTheGroupOfTheDevice)
{
    struct Case {
        bool retina = false, tablet = false;
        int files = 0;
        float scale = 0;
        bool hasFlag = false, hasHuge = false;
    };
    // The phone's 4 files are menu, icons, back and lost: big is for tablets, while lost counts
    // although its list cannot be read.
    const Case cases[] = {
        {false, false, 4, 1, true, false}, // phone: the first group not named HD, no tablet entries
        {true, false, 1, 0.5f, false, false}, // retina phone: the HD group (any case), halved
        {false, true, 2, 1, false, true},  // tablet: the HD group with its tablet entries
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_images.Load(c.retina, c.tablet, "en"));
        EXPECT_EQ(m_images.GetFileCount(), c.files) << c.retina << c.tablet;
        EXPECT_EQ(m_images.GetScale(), c.scale);
        // The use count is -1 for a name that no list defines and 0 or more for a known one, so
        // its sign tells whether the entry was read.
        EXPECT_EQ(m_images.GetImageUseCount("flag") >= 0, c.hasFlag);
        EXPECT_EQ(m_images.GetImageUseCount("huge") >= 0, c.hasHuge);
        const rkImageInfo ok = m_images.GetImageInfo("ok");
        if (c.hasFlag) // "ok" is defined in menu and again in icons: the later file wins
            EXPECT_EQ(ok.x, 40);
        else
            EXPECT_EQ(ok.x, 2 * c.scale);
        // Emptied so that the next group's counts and names do not mix with this one's.
        m_images.UnloadAll();
    }
}

TEST_F(ImageResourceTest, LooksImagesUpByName)
{
    ASSERT_TRUE(m_images.Load(true, false, "en"));
    const rkImageInfo ok = m_images.GetImageInfo("ok");
    EXPECT_EQ(ok.texture, nullptr); // not loaded until used
    EXPECT_EQ(ok.x, 1);
    EXPECT_EQ(ok.y, 2);
    EXPECT_EQ(ok.w, 10);
    EXPECT_EQ(ok.h, 5);
    // The anchor is halved along with the rectangle and keeps its fraction: 1 becomes 0.5 and 3
    // becomes 1.5.
    EXPECT_EQ(ok.refX, 0.5f);
    EXPECT_EQ(ok.refY, 1.5f);
    const rkImageInfo unknown = m_images.GetImageInfo("nothing");
    EXPECT_EQ(unknown.texture, nullptr);
    EXPECT_EQ(unknown.w, 0);

    rkSprite* sprite = m_images.CreateSprite("ok", 0);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetTexture(), nullptr);
    // On a retina phone the texture is measured at half size, like its rectangles.
    EXPECT_EQ(sprite->GetTexture()->GetWidth(), 32);
    EXPECT_EQ(sprite->GetAnchorX(), 0.5f);
    EXPECT_EQ(sprite->GetName(), "ok");
    EXPECT_TRUE(m_images.ReleaseSprite(sprite));
    // ReleaseSprite clears the caller's own pointer, so it cannot be used again by mistake.
    EXPECT_EQ(sprite, nullptr);
}

TEST_F(ImageResourceTest, BuildsLanguagePaths)
{
    ASSERT_TRUE(m_images.Load(false, false, "en"));
    // The icons entry is marked lang, so the language code becomes part of its file name. The menu
    // entry is not and keeps its plain name.
    EXPECT_EQ(m_images.GetTexturePath("flag"), "image/icons_en.png");
    EXPECT_EQ(m_images.GetTexturePath("cancel"), "image/menu.png");
    m_images.UnloadAll();

    // A code the bundle has no strings for never reaches a file name.
    LogCapture log;
    // An unknown language does not make the load fail. It leaves out the entries marked lang,
    // which takes the file count from 4 to 3.
    ASSERT_TRUE(m_images.Load(false, false, "../x"));
    EXPECT_TRUE(log.Reported("no language"));
    EXPECT_EQ(m_images.GetImageUseCount("flag"), -1);
    EXPECT_EQ(m_images.GetFileCount(), 3);
}

TEST_F(ImageResourceTest, CountsUsesAndReleasesTexturesWithTheLastOne)
{
    ASSERT_TRUE(m_images.Load(false, false, "en"));
    EXPECT_EQ(m_images.GetLoadedFileCount(), 1); // the preloaded file
    // Preloading counts as a use of its own: the count is 1 although no sprite exists.
    EXPECT_EQ(m_images.GetFileUseCount("sky"), 1);

    rkSprite* close = m_images.CreateSprite("close", 0);
    rkSprite* cancel = m_images.CreateSprite("cancel", 0);
    ASSERT_TRUE(close && cancel);
    EXPECT_EQ(close->GetTexture(), cancel->GetTexture()); // one texture for the file
    // A file's count adds up the uses of its images, so two sprites of different images make 2
    // here while the image itself stands at 1.
    EXPECT_EQ(m_images.GetFileUseCount("close"), 2);
    EXPECT_EQ(m_images.GetImageUseCount("close"), 1);
    EXPECT_EQ(m_images.GetLoadedFileCount(), 2);

    // "menu" is not fix: it goes with its last image.
    const size_t freed = FakeTexture::Freed().size();
    // The other sprite still uses the file's texture, so this release frees nothing. The next one
    // brings the file's count to zero and the texture goes.
    EXPECT_TRUE(m_images.ReleaseSprite(close));
    EXPECT_EQ(FakeTexture::Freed().size(), freed);
    EXPECT_TRUE(m_images.ReleaseSprite(cancel));
    ASSERT_EQ(FakeTexture::Freed().size(), freed + 1);
    EXPECT_EQ(FakeTexture::Freed().back(), "image/menu.png");
    EXPECT_EQ(m_images.GetLoadedFileCount(), 1);
    EXPECT_EQ(m_images.GetImageInfo("close").texture, nullptr);

    // Used again, it loads again.
    rkSprite* again = m_images.CreateSprite("cancel", 0);
    ASSERT_NE(again->GetTexture(), nullptr);
    m_images.ReleaseSprite(again);
}

TEST_F(ImageResourceTest, KeepsFixFilesWhileNoMoreThanHalfAreLoaded)
{
    // Six fix files; the first four get their textures through a sprite each.
    std::string entries;
    for (int i = 0; i < 6; ++i) {
        const std::string stem = "image/f" + std::to_string(i);
        // An entry without a fix attribute counts as fix, which is why menu in the fixture's list
        // says fix='0'.
        entries += "<F name='f" + std::to_string(i) + ".xml'/>";
        WriteFile(stem, "<Image name='i" + std::to_string(i) + "' w='4' h='4'/>");
    }
    // Replaces the fixture's list, so it has to be written before Load reads it.
    m_bundle.dir.Write("image_resource.xml", "<ImageResource><SD>" + entries + "</SD></ImageResource>");
    ASSERT_TRUE(m_images.Load(false, false, "en"));
    std::vector<rkSprite*> sprites;
    for (int i = 0; i < 4; ++i)
        sprites.push_back(m_images.CreateSprite(("i" + std::to_string(i)).c_str(), 0));
    ASSERT_EQ(m_images.GetLoadedFileCount(), 4);

    // 4 loaded > 3 (half of six): the texture goes.
    EXPECT_TRUE(m_images.ReleaseSprite(sprites[0]));
    EXPECT_EQ(m_images.GetLoadedFileCount(), 3);
    // 3 loaded is not more than half: the texture stays for the next use.
    EXPECT_TRUE(m_images.ReleaseSprite(sprites[1]));
    EXPECT_EQ(m_images.GetLoadedFileCount(), 3);
    // The result says whether this call loaded a texture, not whether the name is known. The use
    // it adds is given back by the OnReleaseImage call for the same image below.
    EXPECT_FALSE(m_images.OnLoadImage("i1")); // still resident: nothing loaded
    EXPECT_FALSE(m_images.OnReleaseImage("nothing"));
    EXPECT_FALSE(m_images.OnLoadImage("nothing"));
    m_images.OnReleaseImage("i1");
    m_images.ReleaseSprite(sprites[2]);
    m_images.ReleaseSprite(sprites[3]);
}

TEST_F(ImageResourceTest, HandlesUnknownAndEmptySprites)
{
    ASSERT_TRUE(m_images.Load(false, false, "en"));
    EXPECT_EQ(m_images.CreateSprite(nullptr, 0), nullptr);
    EXPECT_EQ(m_images.CreateSprite("", 0), nullptr);
    // An unknown name still gives a sprite, just without a texture; a null or empty name gives
    // none at all.
    rkSprite* unknown = m_images.CreateSprite("nothing", 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetTexture(), nullptr);
    EXPECT_TRUE(m_images.ReleaseSprite(unknown));
    rkSprite* none = nullptr;
    EXPECT_FALSE(m_images.ReleaseSprite(none));
    rkSprite* unnamed = new rkSprite(nullptr, 0, 0, 1, 1, 0, 0);
    // A sprite built by hand has no name to look up, so the release is refused and the sprite
    // stays with its owner, who deletes it.
    EXPECT_FALSE(m_images.ReleaseSprite(unnamed));
    delete unnamed;
}

TEST_F(ImageResourceTest, AFileWhoseTextureIsMissingGivesSpritesWithoutTexture)
{
    // Writes the list alone, without WriteFile, which would add the picture as well.
    m_bundle.dir.Write("image/gone.xml", "<Images><Image name='ghost' w='4' h='4'/></Images>");
    m_bundle.dir.Write("image_resource.xml", "<ImageResource><SD><F name='gone.xml'/></SD></ImageResource>");
    ASSERT_TRUE(m_images.Load(false, false, "en"));
    LogCapture log;
    rkSprite* ghost = m_images.CreateSprite("ghost", 0);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetTexture(), nullptr);
    EXPECT_TRUE(log.Reported("image/gone.png"));
    // The failed load leaves no use behind, so there is nothing to give back and the test deletes
    // the sprite itself.
    EXPECT_EQ(m_images.GetFileUseCount("ghost"), 0);
    delete ghost;
}

TEST_F(ImageResourceTest, AtlasServesScaledImagesByName)
{
    m_bundle.dir.Write("atlas/units.png", Png(64, 32));
    // The atlas list names its texture in an element of its own. "tank" appears twice to show that
    // the first definition counts here, whereas CImageResource lets the later file win.
    m_bundle.dir.Write("atlas/units.xml", "<Texture name='atlas/units.png'/>"
                                          "<Images><Image name='tank' x='8' y='4' w='16' h='12' refx='8' refy='6'/>"
                                          "<Image name='tank' x='0'/><Image name='dot'/></Images>");
    rkImageAtlas atlas;
    // The second argument is a divisor for rectangles, anchors and the texture's reported size: x
    // 8 becomes 4 and the 64 pixel wide picture reports 32.
    ASSERT_TRUE(atlas.Load("atlas/units.xml", 2));
    const rkImageInfo* tank = atlas.FindImage("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->x, 4); // the first definition wins, halved
    EXPECT_EQ(tank->y, 2);
    EXPECT_EQ(tank->w, 8);
    EXPECT_EQ(tank->refY, 3);
    EXPECT_EQ(tank->texture->GetWidth(), 32);
    // The divisor applies to the default size as well: 1 / 2 = 0.5.
    EXPECT_EQ(atlas.FindImage("dot")->w, 0.5f); // size 1 by default
    EXPECT_EQ(atlas.FindImage("jeep"), nullptr);
    EXPECT_EQ(atlas.GetTexture("atlas/units.png"), tank->texture);

    // Clear drops the images together with their texture, so pointers from FindImage, such as
    // tank, are not used after this.
    atlas.Clear();
    EXPECT_EQ(FakeTexture::Freed().back(), "atlas/units.png");
    EXPECT_EQ(atlas.GetImageCount(), 0);

    m_bundle.dir.Write("atlas/bad.xml", "<Texture name='atlas/none.png'/><Images/>");
    LogCapture log;
    // A list that can be read still fails to load when its texture is missing.
    EXPECT_FALSE(atlas.Load("atlas/bad.xml", 1));
    EXPECT_FALSE(atlas.Load("atlas/absent.xml", 1));
    EXPECT_TRUE(log.Reported("atlas/absent.xml"));
}

} // namespace
