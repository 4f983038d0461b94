/*
 * Draws overlay text, plates and shapes into the test window and judges them by the pixels read
 * back. The suite first lays out two temporary asset trees, one complete and one without the font,
 * and each test runs with the complete tree as its working directory, because the overlay looks
 * its files up from there. Expected sizes and positions come from FreeType or from the overlay's
 * own glyph table, so the tests do not depend on one particular font. Many checks draw the same
 * thing in two ways and compare the frames, which needs a clear between the two draws.
 */
#include "view/HUD.h"

#include <IL/il.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Facts.h"
#include "support/GlTest.h"

namespace {

namespace fs = std::filesystem;
using vorn::facts::assetFiles;
using vorn::facts::treePath;

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The game's own font once the asset build has made it, any Debian TrueType font before.
fs::path overlayFontSource() {
  // The choice is made at each call, so the assets laid out for the suite and the face opened for
  // comparison use the same file as long as the run directory does not change.
  const fs::path shipped = fs::path(TM_RUN_DIR) / treePath(assetFiles.overlayFont);
  return fs::exists(shipped) ? shipped : fs::path(kDebianFont);
}

void writeTinyDds(const fs::path& path) {
  // DevIL has to be initialised before its other calls, and the image calls below act on whichever
  // image is bound.
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // Four RGBA pixels: red, green, blue and white, all opaque.
  unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ilTexImage(2, 2, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, pixels);
  // Without this mode ilSave refuses to replace a file that already exists.
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved = ilSave(IL_DDS, path.c_str());
  // The image is released before the assertion, because a failed ASSERT returns from the function
  // at once.
  ilDeleteImages(1, &image);
  ASSERT_TRUE(saved) << path;
}

// An asset tree holding what the overlay reads, with or without its font.
void layOutAssets(const fs::path& root, bool withFont) {
  // Creates the parent folders as well, since neither copy_file nor the image writer makes them.
  auto place = [&root](const char* file) {
    const fs::path path = root / treePath(file);
    fs::create_directories(path.parent_path());
    return path;
  };
  for (const char* shader : {assetFiles.overlayVertexShader, assetFiles.overlayFragmentShader})
    fs::copy_file(fs::path(TM_SOURCE_DIR) / treePath(shader), place(shader));
  writeTinyDds(place(assetFiles.overlayTexture));
  if (withFont) fs::copy_file(overlayFontSource(), place(assetFiles.overlayFont));
}

struct Pixel {
  int x, y;
  unsigned char r, g, b;
};

// The non-black pixels of the whole test window.
std::vector<Pixel> litPixels(const std::vector<unsigned char>& rgba, int width, int height) {
  // Pixels are gathered row by row from y = 0, so two lists of the same picture can be compared
  // index by index. Alpha is ignored, because the clear already sets it to 1.
  std::vector<Pixel> lit;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Four bytes per pixel: in a window 800 wide, pixel (3, 2) would start at byte (2 * 800 + 3)
      // * 4 = 6412.
      const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      if (p[0] || p[1] || p[2]) lit.push_back({x, y, p[0], p[1], p[2]});
    }
  }
  return lit;
}

class HudTest : public tm_test::GlTest {
 public:
  // This static function hides the one of the base fixture, which therefore has to be called by
  // name. It comes first here and last in the teardown.
  static void SetUpTestSuite() {
    tm_test::GlTest::SetUpTestSuite();
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Leftovers under a reused id are removed, as copy_file would throw on an existing file.
    root = fs::temp_directory_path() / ("teblin_hud_" + std::to_string(getpid()));
    fs::remove_all(root);
    layOutAssets(root / "complete", true);
    layOutAssets(root / "fontless", false);
  }
  static void TearDownTestSuite() {
    fs::remove_all(root);
    tm_test::GlTest::TearDownTestSuite();
  }

 protected:
  void SetUp() override {
    tm_test::GlTest::SetUp();
    // The old directory is kept so that TearDown can step out of the tree before the suite deletes
    // it, also after a test that moved on to the fontless tree.
    sourceDir = fs::current_path();
    fs::current_path(root / "complete");
    // The game draws text with this blending and the depth test on.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    clear();
  }
  void TearDown() override {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    fs::current_path(sourceDir);
    tm_test::GlTest::TearDown();
  }

  // Depth is cleared too: with the depth test on, values left by one draw could reject the next
  // one at the same depth, and comparing two frames would fail for the wrong reason.
  static void clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  static std::vector<unsigned char> frame() { return readPixels(0, 0, kWidth, kHeight); }
  static std::vector<Pixel> lit() { return litPixels(frame(), kWidth, kHeight); }

  static fs::path root;
  fs::path sourceDir;
};

fs::path HudTest::root;

TEST_F(HudTest, GlyphTableHoldsTheFontMetricsOfCodes0To127) {
  const vorn::HUD hud(kWidth, kHeight);
  GLint alignment = 0;
  // Glyph bitmaps have one byte per pixel and rows of any length. With the default alignment of 4,
  // GL would step 8 bytes for a row of 5 and shear the picture.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, overlayFontSource().c_str(), 0, &face), 0);
  // A width of 0 means the same as the height, so this asks for 48 pixel glyphs. The table can
  // match only if the overlay loads its font at this size.
  FT_Set_Pixel_Sizes(face, 0, 48);

  ASSERT_EQ(hud.glyphs.size(), 128u);
  for (int code = 0; code < 128; ++code) {
    // Each load overwrites the face's single glyph slot, so a character has to be compared before
    // the next one is loaded.
    ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER), 0);
    const vorn::Glyph& glyph = hud.glyphs.at(static_cast<char>(code));
    const FT_GlyphSlot slot = face->glyph;
    EXPECT_EQ(glyph.size, glm::ivec2(slot->bitmap.width, slot->bitmap.rows)) << code;
    EXPECT_EQ(glyph.bearing, glm::ivec2(slot->bitmap_left, slot->bitmap_top)) << code;
    // FreeType gives the advance in 1/64 pixel: 1984 stands for 31 pixels. The table keeps that
    // unit, and users of it shift right by 6.
    EXPECT_EQ(glyph.advance, static_cast<std::uint32_t>(slot->advance.x)) << code;

    // Starting at -1 keeps a failed query from passing as the 0 by 0 image of an empty glyph.
    GLint width = -1, height = -1, format = 0;
    glBindTexture(GL_TEXTURE_2D, glyph.textureId);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(glm::ivec2(width, height), glyph.size) << code;
    // An image without pixels has no format worth checking.
    if (width > 0) {
      EXPECT_EQ(format, GL_RED) << code;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // The face goes before the library, because FT_Done_FreeType also destroys the faces still open
  // and would leave this handle dangling.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // The space renders no bitmap but still advances the pen.
  EXPECT_EQ(hud.glyphs.at(' ').size, glm::ivec2(0, 0));
  EXPECT_GT(hud.glyphs.at(' ').advance, 0u);
}

TEST_F(HudTest, TextAppearsInItsColourAroundItsBaselineAndNowhereElse) {
  vorn::HUD hud(kWidth, kHeight);
  const std::string text = "Points: 0";
  const int x = 20, y = 100;
  const float scale = 0.5f;
  hud.renderText(text, x, y, scale, glm::vec3(1.0f, 0.5f, 0.0f));

  // The bindings start at -1, so the zeros expected below must have come from GL. They show that
  // renderText unbinds its vertex array and texture.
  GLint vertexArray = -1, texture = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  EXPECT_EQ(vertexArray, 0);
  EXPECT_EQ(texture, 0);

  // Generous bounds from the font's own metrics: 48 px glyphs at half size.
  int width = 0, above = 0, below = 0;
  for (const char c : text) {
    const vorn::Glyph& glyph = hud.glyphs.at(c);
    // Shifting by 6 turns 1/64 pixels into whole ones. The bearing is the height above the
    // baseline, and what remains of the glyph's size hangs below it: 14 rows with a bearing of 10
    // reach 4 below.
    width += static_cast<int>(glyph.advance >> 6);
    above = std::max(above, glyph.bearing.y);
    below = std::max(below, glyph.size.y - glyph.bearing.y);
  }
  // Scale 0.5 halves the metrics, and the extra pixel or two allows for rounding. A width of 200
  // puts the right bound at 20 + 100 + 2 = 122.
  const int left = x - 1, right = x + width / 2 + 2, bottom = y - below / 2 - 1, top = y + above / 2 + 1;

  const std::vector<Pixel> pixels = lit();
  // Without this the loop below would pass on an empty picture.
  ASSERT_GT(pixels.size(), 100u);
  int brightest = 0, leftmost = kWidth, rightmost = 0;
  for (const Pixel& p : pixels) {
    EXPECT_TRUE(p.x >= left && p.x <= right && p.y >= bottom && p.y <= top) << "stray pixel at " << p.x << "," << p.y;
    EXPECT_EQ(p.b, 0);
    EXPECT_NEAR(p.g, p.r / 2.0, 1.5) << "at " << p.x << "," << p.y;  // coverage scales the whole colour
    brightest = std::max<int>(brightest, p.r);
    leftmost = std::min(leftmost, p.x);
    rightmost = std::max(rightmost, p.x);
  }
  EXPECT_GE(brightest, 250);               // fully covered pixels show the colour itself
  EXPECT_LE(leftmost, x + 6);              // the "P" starts near the pen
  EXPECT_GE(rightmost, x + width / 2 - 12);  // the "0" ends near the last advance
}

TEST_F(HudTest, GlyphsStandUprightOnTheBaseline) {
  vorn::HUD hud(kWidth, kHeight);
  const int baseline = 100;
  hud.renderText("T", 50, baseline, 1.0f, glm::vec3(1.0f));
  const std::vector<Pixel> pixels = lit();
  ASSERT_FALSE(pixels.empty());
  // Both extremes start at the opposite edge of the window, so the first pixel replaces them.
  int lowest = kHeight, highest = 0;
  for (const Pixel& p : pixels) {
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_NEAR(lowest, baseline, 1);
  EXPECT_NEAR(highest - lowest + 1, hud.glyphs.at('T').size.y, 2);
  // Counts only pixels brighter than half, which drops the soft edges of the letter. The rows
  // compared lie one inside the top and bottom, where coverage may be partial. An upside-down T
  // would have its wide row at the bottom and fail.
  const auto rowWidth = [&](int row) {
    return std::count_if(pixels.begin(), pixels.end(), [&](const Pixel& p) { return p.y == row && p.r > 128; });
  };
  // The bar of the T is on top, its stem below.
  EXPECT_GT(rowWidth(highest - 1), 3 * rowWidth(lowest + 1));
}

TEST_F(HudTest, PenMovesByTheTruncatedScaledAdvance) {
  vorn::HUD hud(kWidth, kHeight);
  // A first letter whose advance is an odd number of pixels, so half of it has a fraction.
  char first = 0;
  // With an even advance, cutting and rounding would give the same pen position and the test would
  // prove nothing. The search stops at the first capital that fits.
  for (char c = 'A'; c <= 'Z' && !first; ++c) {
    if ((hud.glyphs.at(c).advance >> 6) % 2 == 1) first = c;
  }
  ASSERT_NE(first, 0) << "no capital with an odd advance in this font";
  const int x = 10, y = 60;
  // The braces make a string of two characters, the letter found and an H.
  hud.renderText(std::string{first, 'H'}, x, y, 0.5f, glm::vec3(1.0f));
  const std::vector<unsigned char> together = frame();

  clear();
  // Integer division does the cutting: an advance of 31 pixels gives 31 / 2 = 15 and a pen at 25,
  // where rounding 15.5 up would give 26. The frames have to agree in every byte, so a shift of
  // one pixel is caught.
  const int secondPen = x + static_cast<int>(hud.glyphs.at(first).advance >> 6) / 2;  // x.5 cut to x
  hud.renderText(std::string{first}, x, y, 0.5f, glm::vec3(1.0f));
  hud.renderText("H", secondPen, y, 0.5f, glm::vec3(1.0f));
  EXPECT_TRUE(together == frame()) << "second glyph of \"" << first << "H\" is not at pen " << secondPen;
}

TEST_F(HudTest, CharactersWithoutGlyphsGetZeroRecordsAndDrawNothing) {
  vorn::HUD hud(kWidth, kHeight);
  const char high = static_cast<char>(0xE9);  // above 127: negative as a signed char
  // count looks without inserting, so the check itself adds no record to the table.
  ASSERT_EQ(hud.glyphs.count(high), 0u);

  // No clear is needed between the texts, since each has to leave the window black. The empty
  // string covers the case of no characters at all.
  for (const std::string& text : {std::string(), std::string(1, high), std::string("\xC3\xA9\xFF")}) {
    hud.renderText(text, 30, 30, 1.0f, glm::vec3(1.0f));
    EXPECT_TRUE(lit().empty()) << "text of " << text.size() << " bytes drew something";
  }
  for (const char c : {high, static_cast<char>(0xC3), static_cast<char>(0xA9), static_cast<char>(0xFF)}) {
    ASSERT_EQ(hud.glyphs.count(c), 1u);
    const vorn::Glyph& glyph = hud.glyphs.at(c);
    EXPECT_EQ(glyph.textureId, 0u);
    EXPECT_EQ(glyph.size, glm::ivec2(0));
    EXPECT_EQ(glyph.bearing, glm::ivec2(0));
    EXPECT_EQ(glyph.advance, 0u);
  }
  // The 128 loaded codes plus one record each for 0xE9, 0xC3, 0xA9 and 0xFF. Repeated use of 0xE9
  // adds nothing.
  EXPECT_EQ(hud.glyphs.size(), 132u);

  // Nor does such a character move the pen.
  hud.renderText(std::string{high} + "T" + high, 40, 40, 1.0f, glm::vec3(1.0f));
  const std::vector<unsigned char> withHigh = frame();
  clear();
  hud.renderText("T", 40, 40, 1.0f, glm::vec3(1.0f));
  EXPECT_TRUE(withHigh == frame());
}

TEST_F(HudTest, MissingFontIsReportedAndTheOverlayDrawsNothing) {
  fs::current_path(root / "fontless");
  // The capture has to begin before the constructor, which is where the message is printed.
  testing::internal::CaptureStdout();
  vorn::HUD hud(kWidth, kHeight);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ERROR::FREETYPE: Failed to load font\n"), std::string::npos) << output;
  // After the font fails, no complaint about single glyphs may follow.
  EXPECT_EQ(output.find("Glyph"), std::string::npos) << output;
  EXPECT_TRUE(hud.glyphs.empty());

  // With an empty table each character counts as one without a glyph, so drawing stays possible
  // and shows nothing.
  hud.renderText("Points: 0", 20, 100, 1.0f, glm::vec3(1.0f));
  EXPECT_TRUE(lit().empty());
}

TEST_F(HudTest, ReleasesItsGlObjectsAndMovesOwnership) {
  GLuint buffer = 0, vertexArray = 0, glyphTexture = 0, program = 0;
  {
    vorn::HUD original(kWidth, kHeight);
    // The names are copied out now, because after the block there is no object left to ask.
    buffer = original.vertexBuffer;
    vertexArray = original.vertexArray;
    glyphTexture = original.glyphs.at('A').textureId;
    program = original.shader->program;

    vorn::HUD moved(std::move(original));
    EXPECT_EQ(original.vertexBuffer, 0u);
    EXPECT_EQ(original.vertexArray, 0u);
    EXPECT_TRUE(original.glyphs.empty());
    EXPECT_EQ(moved.vertexBuffer, buffer);
    // Drawing through the new owner shows that the shader and glyph textures moved along with the
    // buffer. At the end of the block it is destroyed first, then the emptied original.
    moved.renderText("A", 20, 20, 1.0f, glm::vec3(1.0f));
    EXPECT_FALSE(lit().empty());
  }
  glUseProgram(0);  // a program still in use is only flagged for deletion
  EXPECT_FALSE(glIsBuffer(buffer));
  EXPECT_FALSE(glIsVertexArray(vertexArray));
  EXPECT_FALSE(glIsTexture(glyphTexture));
  EXPECT_FALSE(glIsProgram(program));
}

}  // namespace

namespace {

// A line on its plate keeps its letters exactly: over a ground of the plate's own shade
// (black behind yellow) the plate vanishes and the picture is the plain text's. Behind
// blue the plate is white, and it covers every pixel the letters light.
TEST_F(HudTest, PlateLeavesTheLettersAsTheyAreAndCoversTheirLine) {
  vorn::HUD hud(kWidth, kHeight);
  const int x = 12, y = 40;
  const float scale = 0.48f;
  hud.renderText("yellow: 50", x, y, scale, glm::vec3(1, 1, 0));
  const std::vector<Pixel> plain = lit();
  clear();
  hud.renderTextOnPlate("yellow: 50", x, y, scale, glm::vec3(1, 1, 0));
  const std::vector<Pixel> onPlate = lit();
  // This has to be an ASSERT: the loop indexes both lists by the length of the first.
  ASSERT_EQ(onPlate.size(), plain.size()) << "the plate changed the letters";
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_TRUE(onPlate[i].x == plain[i].x && onPlate[i].y == plain[i].y && onPlate[i].r == plain[i].r &&
                onPlate[i].g == plain[i].g && onPlate[i].b == plain[i].b)
        << "at " << plain[i].x << "," << plain[i].y;
  }

  clear();
  hud.renderText("blue: 12", x, y, scale, glm::vec3(0, 0, 1));
  const std::vector<Pixel> letters = lit();
  ASSERT_GT(letters.size(), 50u);
  clear();
  hud.renderTextOnPlate("blue: 12", x, y, scale, glm::vec3(0, 0, 1));
  // The box is half open: left and bottom belong to the plate, right and top do not, hence the
  // strict comparisons below.
  const vorn::PixelBox box = vorn::textPlate(hud.glyphs, "blue: 12", x, y, scale, glm::vec3(0, 0, 1)).box;
  const std::vector<unsigned char> plated = frame();
  for (const Pixel& p : letters) {
    EXPECT_TRUE(p.x >= box.left && p.x < box.right && p.y >= box.bottom && p.y < box.top)
        << "letter pixel " << p.x << "," << p.y << " outside the plate";
  }
  // The plate itself: white at its opacity over black, all over its box.
  const auto at = [&plated](int px, int py) { return &plated[(static_cast<size_t>(py) * kWidth + px) * 4]; };
  // One pixel in from the lower left corner. White at partial opacity over black gives equal
  // channels, and more than 180 of 255 means an opacity above about 0.7.
  const unsigned char* corner = at(static_cast<int>(box.left) + 1, static_cast<int>(box.bottom) + 1);
  EXPECT_GT(corner[0], 180);
  EXPECT_EQ(corner[0], corner[1]);
  EXPECT_EQ(corner[0], corner[2]);
  EXPECT_EQ(at(static_cast<int>(box.right) + 2, y)[0], 0) << "the plate reaches beyond its box";
}

// F3 draws the scene as lines; the overlay stays filled and leaves the mode as it was.
// Shapes show whichever way round their corners go, with face culling on as in a game.
TEST_F(HudTest, OverlayDrawsFilledInWireframeAndLeavesTheModeAsItWas) {
  vorn::HUD hud(kWidth, kHeight);
  glEnable(GL_CULL_FACE);
  const auto draw = [&hud] {
    hud.renderTextOnPlate("Points: 150", 10, 200, 0.48f, glm::vec3(1.0f));
    hud.fillRectangle(100, 40, 30, 20, glm::vec3(0.2f, 0.8f, 0.2f), 1.0f);
    // The corners enclose 200 pixels and run clockwise, which GL treats as a back face by default.
    // With culling on, the shape shows only if fillQuad deals with that.
    hud.fillQuad({150, 40}, {160, 70}, {170, 40}, {160, 50}, glm::vec3(1, 0, 0));  // a chevron, clockwise
  };
  draw();
  const std::vector<unsigned char> filled = frame();
  const std::vector<Pixel> shapes = lit();
  // Pure red singles out the chevron from the white text and the green rectangle. Half of its area
  // of 200 is enough, which leaves room for the edges.
  EXPECT_GT(std::count_if(shapes.begin(), shapes.end(), [](const Pixel& p) { return p.r == 255 && p.g == 0; }), 100)
      << "the clockwise chevron did not show";
  clear();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  draw();
  // The query comes before the mode is set back, or it would read this test's own value. Two
  // entries are reserved because GL may report front and back separately.
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Culling and the polygon mode are put back here, as the fixture's own TearDown does not touch
  // them.
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(mode[0], GL_LINE);
  EXPECT_TRUE(filled == frame()) << "the overlay was drawn as lines";
  // Two blank frames would also be equal, so the picture must hold something.
  EXPECT_GT(lit().size(), 1000u);
}

}  // namespace
