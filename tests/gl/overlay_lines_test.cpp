// The overlay's lines as the game lays them out and draws them, at the window sizes a
// player uses, over the grounds the game shows behind them: they must read everywhere.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/Overlay.h"
#include "app/OverlayLayout.h"
#include "app/PickupMarker.h"
#include "app/SettingsLayout.h"
#include "base/Facts.h"
#include "support/GlTest.h"
#include "support/XSession.h"
#include "view/HUD.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{320, 240}, {800, 600}, {1280, 720}};

struct Ground {
  const char* name;
  glm::vec3 colour;
};
const glm::vec3 kBrown = vorn::facts::paint.brown;
const Ground kGrounds[] = {
    {"night sky", {0, 0, 0}},          {"grass", {0.63f, 0.86f, 0.46f}},
    {"lamp glow", {1.0f, 1.0f, 0.5f}}, {"white wall", {1, 1, 1}},
    {"painted blue", {0, 0, 1}},       {"painted brown", kBrown},
    {"painted green", {0, 1, 0}},      {"painted red", {1, 0, 0}},
    {"painted yellow", {1, 1, 0}},
};

// Relative luminance and contrast ratio of sRGB colours, as the web's contrast
// guidelines define them.
double luminance(glm::vec3 c) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(glm::vec3 a, glm::vec3 b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a player needs at least: the contrast of large text in the guidelines (3 : 1),
// with room to spare.
constexpr double kLeastContrast = 3.5;

// The lines drawn over the game's view at one drawing-area size: the paint line in
// every colour, the points and countdown lines, the label of the arrow to the cube.
vorn::OverlayTexts linesOverTheView(const vorn::GlyphTable& glyphs, Size size) {
  vorn::OverlayTexts lines;
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints)
    lines.push_back(vorn::paintLine({paint.name, glm::vec4(paint.colour, 47.0f)}, size.width));
  lines.push_back(vorn::pointsLine(3150, size.width, size.height));
  lines.push_back(vorn::countdownLine(187, size.width, size.height));
  lines.push_back(vorn::pickupMarker(glyphs, {0.3f, 149}, size.width, size.height).label);
  return lines;
}

class OverlayLinesTest : public tm_test::GlTest {
 protected:
  void SetUp() override {
    tm_test::GlTest::SetUp();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    hud = std::make_unique<vorn::HUD>(static_cast<float>(kWidth), static_cast<float>(kHeight));
  }
  void TearDown() override {
    hud.reset();
    useSize(nullptr);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, kWidth, kHeight);
    tm_test::GlTest::TearDown();
  }

  // Draws into an offscreen drawing area of `size` from here on (the window's own with
  // none), with the overlay's pixels mapped to it.
  void useSize(const Size* size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    framebuffer = 0;
    renderbuffers[0] = renderbuffers[1] = 0;
    if (!size) return;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size->width, size->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size->width, size->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, size->width, size->height);
    hud->setDrawingAreaSize(static_cast<float>(size->width), static_cast<float>(size->height));
  }

  static void fill(glm::vec3 ground) {
    glClearColor(ground.r, ground.g, ground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  vorn::TextPlate plateOf(const vorn::OverlayText& line) const {
    return vorn::textPlate(hud->glyphs, line.text, line.x, line.y, line.scale, line.colour);
  }

  // The pixels of `box` (rounded out to whole pixels, within the area) as an image, top row first.
  static tm_test::Image capture(const vorn::PixelBox& box, Size size) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.bottom)));
    const int x1 = std::min(size.width, static_cast<int>(std::ceil(box.right)));
    const int y1 = std::min(size.height, static_cast<int>(std::ceil(box.top)));
    const std::vector<unsigned char> rgba = readPixels(x0, y0, x1 - x0, y1 - y0);
    tm_test::Image image;
    image.width = x1 - x0;
    image.height = y1 - y0;
    for (int y = image.height - 1; y >= 0; --y)
      for (int x = 0; x < image.width; ++x)
        for (int channel = 0; channel < 3; ++channel)
          image.rgb.push_back(rgba[(static_cast<size_t>(y) * image.width + x) * 4 + channel]);
    return image;
  }

  std::unique_ptr<vorn::HUD> hud;
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {0, 0};
};

tm_test::Image::Rgb bytes(glm::vec3 colour) {
  return {static_cast<int>(std::lround(colour.r * 255)), static_cast<int>(std::lround(colour.g * 255)),
          static_cast<int>(std::lround(colour.b * 255))};
}

// Every line over the view stands on its plate inside the drawing area, its letters in
// their own colour, and the letters and the plate around them differ by a contrast
// ratio a reader needs, whatever the ground: sky, grass, the lamp's glow, a white
// wall, or ground painted in any colour (the line's own among them).
TEST_F(OverlayLinesTest, EveryLineOverTheViewStandsOutOnEveryGroundAtEverySize) {
  for (const Size& size : kSizes) {
    useSize(&size);
    for (const vorn::OverlayText& line : linesOverTheView(hud->glyphs, size)) {
      const vorn::TextPlate plate = plateOf(line);
      SCOPED_TRACE(line.text + " at " + std::to_string(size.width) + " x " + std::to_string(size.height));
      EXPECT_TRUE(line.onPlate);
      EXPECT_GE(plate.box.left, 0.0f);
      EXPECT_GE(plate.box.bottom, 0.0f);
      EXPECT_LE(plate.box.right, static_cast<float>(size.width));
      EXPECT_LE(plate.box.top, static_cast<float>(size.height));
      for (const Ground& ground : kGrounds) {
        fill(ground.colour);
        vorn::drawTexts(*hud, line);
        const tm_test::Image image = capture(plate.box, size);
        // The plate's colour over this ground: the commonest pixel of its box.
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x) {
            const tm_test::Image::Rgb p = image.pixel(x, y);
            ++counts[{p.r, p.g, p.b}];
          }
        const auto commonest = std::max_element(counts.begin(), counts.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r, g, b] = commonest->first;
        const glm::vec3 plateColour(r / 255.0f, g / 255.0f, b / 255.0f);
        EXPECT_GT(commonest->second, image.width * image.height / 2) << "no plate on " << ground.name;
        const int letters = image.countNear(0, 0, image.width, image.height, bytes(line.colour), 8);
        EXPECT_GE(letters, static_cast<int>(line.text.size()) * 2) << "letters not in their colour on " << ground.name;
        EXPECT_GE(contrast(line.colour, plateColour), kLeastContrast)
            << "on " << ground.name << ": plate (" << r << ", " << g << ", " << b << ")";
      }
    }
  }
}

// At the smallest window a player uses, text recognition reads every line over the
// view back as it was written, each over the ground that is hardest for it: ground
// painted in its own colour, the lamp's glow behind the white lines.
TEST_F(OverlayLinesTest, TextRecognitionReadsEveryLineOverTheViewAt320x240) {
  const Size size{320, 240};
  useSize(&size);
  for (const vorn::OverlayText& line : linesOverTheView(hud->glyphs, size)) {
    const bool white = line.colour == glm::vec3(1.0f);
    fill(white ? glm::vec3(1.0f, 1.0f, 0.5f) : line.colour);
    vorn::drawTexts(*hud, line);
    const tm_test::Image image = capture(plateOf(line).box, size);
    EXPECT_EQ(image.readText(0, 0, image.width, image.height, bytes(line.colour)), line.text);
  }
}

// The controls and the way to the settings below "Press Enter to continue!", and the
// summary and the best game below a result, keep on screen at every size, each row clear
// of the others and of the screen's own lines; the controls read in their order, the
// narrowest window breaking them onto rows.
TEST_F(OverlayLinesTest, TitleAndResultLinesStayOnScreenAndApartAtEverySize) {
  const auto boxOf = [this](const vorn::OverlayText& text) {
    return vorn::lineBox(hud->glyphs, text.text, text.x, text.y, text.scale);
  };
  const auto overlap = [](const vorn::PixelBox& a, const vorn::PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
  };
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    vorn::OverlayTexts title = vorn::controlsTexts(hud->glyphs, size.width, size.height);
    std::string controls;
    for (const vorn::OverlayText& row : title) controls += (controls.empty() ? "" : "   ") + row.text;
    EXPECT_EQ(controls,
              "Move: W A S D   Look: mouse   Shoot: left button   Colour: wheel or 1-5   Pause: P   Quit: Esc");
    if (size.width >= 800) {
      EXPECT_EQ(title.size(), 1u) << "the controls need more than one row";
    }
    title.push_back(vorn::titleSettingsHint(hud->glyphs, title, size.width));
    title.push_back(vorn::pressEnterText(size.width, size.height));
    vorn::OverlayTexts result = vorn::resultTexts(false, size.width, size.height);
    for (const vorn::OverlayText& line : vorn::resultSummaryTexts(13150, 199.6, size.width, size.height))
      result.push_back(line);
    result.push_back(vorn::resultBestLine("Best: 13150 points in 199 seconds", true, size.width, size.height));
    for (const vorn::OverlayTexts& screen : {title, result}) {
      for (size_t i = 0; i < screen.size(); ++i) {
        const vorn::PixelBox box = boxOf(screen[i]);
        EXPECT_GE(box.left, 0.0f) << screen[i].text;
        EXPECT_GE(box.bottom, 0.0f) << screen[i].text;
        EXPECT_LE(box.right, static_cast<float>(size.width)) << screen[i].text;
        EXPECT_LE(box.top, static_cast<float>(size.height)) << screen[i].text;
        for (size_t j = i + 1; j < screen.size(); ++j)
          EXPECT_FALSE(overlap(box, boxOf(screen[j]))) << screen[i].text << " / " << screen[j].text;
      }
    }
  }
}

// The colour symbols tell the paints apart without their hue: drawn as the game draws
// them (at the paint line's size and the hit cue's), on every ground, the screenshot
// turned to grey, each symbol shows and no two have the same shape.
TEST_F(OverlayLinesTest, TheColourSymbolsAreToldApartInGreyOnEveryGround) {
  const Size size{800, 600};
  useSize(&size);
  const float paintLineSize = vorn::kSymbolToCapitals * static_cast<float>(vorn::kOverlayFontPixels) *
                              vorn::paintLine({"blue", glm::vec4(0.0f)}, size.width).scale;
  const float hitCueSize = 14.0f;  // a tick's length and a bit, at 600 pixels high
  const vorn::PixelBox box{360.0f, 260.0f, 440.0f, 340.0f};
  const glm::vec2 centre(400.0f, 300.0f);
  const auto grey = [](const tm_test::Image::Rgb& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
  for (const float symbolSize : {paintLineSize, hitCueSize}) {
    for (const Ground& ground : kGrounds) {
      SCOPED_TRACE(std::string(ground.name) + ", " + std::to_string(symbolSize) + " pixels");
      // Which pixels of the grey picture the symbol changed, one mask per paint.
      std::vector<std::vector<bool>> masks;
      for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints) {
        fill(ground.colour);
        vorn::drawShapes(*hud, vorn::paintSymbolShapes(paint.colour, centre, symbolSize));
        const tm_test::Image image = capture(box, size);
        const double groundGrey = grey(bytes(ground.colour));
        std::vector<bool> mask;
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x) mask.push_back(std::abs(grey(image.pixel(x, y)) - groundGrey) > 40.0);
        const auto shown = std::count(mask.begin(), mask.end(), true);
        EXPECT_GT(shown, symbolSize * symbolSize / 3) << paint.name << " hardly shows in grey";
        masks.push_back(std::move(mask));
      }
      for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
          std::size_t differ = 0, either = 0;
          for (std::size_t i = 0; i < masks[a].size(); ++i) {
            differ += masks[a][i] != masks[b][i];
            either += masks[a][i] || masks[b][i];
          }
          EXPECT_GT(static_cast<double>(differ) / static_cast<double>(either), 0.2)
              << vorn::facts::namedPaints[a].name << " and " << vorn::facts::namedPaints[b].name
              << " look alike in grey";
        }
    }
  }
}

// The five paint lines with colour symbols over grass, as the game draws them: each
// symbol stands just after its line's plate, clear of its letters and inside the drawing
// area, about as tall as the line's capitals and level with them, at every size. With
// TM_SCREENSHOT_DIR set, the 800 x 600 lines are saved in colour and beside it in grey
// (the README's picture).
TEST_F(OverlayLinesTest, EachPaintLinesSymbolStandsJustAfterItsLineAndLevelWithItsCapitals) {
  const glm::vec3 grass(0.63f, 0.86f, 0.46f);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    useSize(&size);
    // The lines stacked from the bottom, apart, drawn once without their symbols and once
    // with them: the symbols are what differs.
    std::vector<vorn::OverlayText> lines;
    int baseline = size.height / 30;
    for (auto paint = std::rbegin(vorn::facts::namedPaints); paint != std::rend(vorn::facts::namedPaints); ++paint) {
      vorn::OverlayText line = vorn::paintLine({paint->name, glm::vec4(paint->colour, 50.0f)}, size.width);
      line.y = baseline;
      lines.push_back(line);
      baseline += static_cast<int>(std::ceil(1.7 * vorn::kOverlayFontPixels * line.scale));
    }
    const vorn::PixelBox area{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    const auto draw = [&](bool symbols) {
      fill(grass);
      for (const vorn::OverlayText& line : lines) {
        vorn::drawTexts(*hud, line);
        if (symbols) vorn::drawShapes(*hud, vorn::paintLineSymbol(hud->glyphs, line, line.colour));
      }
      return capture(area, size);
    };
    const tm_test::Image without = draw(false);
    const tm_test::Image with = draw(true);
    const auto differs = [&](int x, int y) {
      const tm_test::Image::Rgb a = without.pixel(x, y), b = with.pixel(x, y);
      return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    };
    for (const vorn::OverlayText& line : lines) {
      SCOPED_TRACE(line.text);
      const vorn::PixelBox plate = plateOf(line).box;
      const float capitals = static_cast<float>(vorn::kSymbolToCapitals * vorn::kOverlayFontPixels * line.scale);
      // Image rows run from the top; the area's pixels from the bottom.
      const auto row = [&](float fromBottom) { return size.height - static_cast<int>(std::lround(fromBottom)); };
      // Nothing of the symbol on the line's plate, where its letters are.
      int onPlate = 0;
      for (int y = row(plate.top) + 1; y < row(plate.bottom) - 1; ++y)
        for (int x = static_cast<int>(plate.left) + 1; x < static_cast<int>(plate.right) - 1; ++x) onPlate += differs(x, y);
      EXPECT_EQ(onPlate, 0) << "the symbol covers the line";
      // Right of the plate, within a line's height: the symbol.
      const int bandLeft = static_cast<int>(plate.right), bandRight = static_cast<int>(plate.right + 3.0f * capitals);
      ASSERT_LE(bandRight, size.width) << "no room for the symbol";
      int left = size.width, right = -1, top = size.height, bottom = -1;
      for (int y = row(plate.top); y < row(plate.bottom); ++y)
        for (int x = bandLeft; x < bandRight; ++x)
          if (differs(x, y)) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_GE(right, 0) << "no symbol after the line";
      // About as tall and as wide as the capitals (a star's points and a diamond's corners
      // reach a little further, the rim adds a pixel or two each side).
      const float tall = static_cast<float>(bottom - top + 1), wide = static_cast<float>(right - left + 1);
      EXPECT_GE(tall, 0.7f * capitals);
      EXPECT_LE(tall, 1.6f * capitals + 3.0f);
      EXPECT_GE(wide, 0.7f * capitals);
      EXPECT_LE(wide, 1.6f * capitals + 3.0f);
      // Level with the capitals: its middle a little above the baseline, not below it or
      // over the line above.
      const float middleAboveBaseline =
          static_cast<float>(size.height) - static_cast<float>(top + bottom) / 2.0f - static_cast<float>(line.y);
      EXPECT_NEAR(middleAboveBaseline, 0.45f * capitals, 0.2f * capitals + 1.5f);
    }
    if (size.width != 800) continue;
    const char* directory = std::getenv("TM_SCREENSHOT_DIR");
    if (!directory || !*directory) continue;
    const tm_test::Image colour = capture({0.0f, 0.0f, 170.0f, 180.0f}, size);
    tm_test::Image both = colour;
    both.width = 2 * colour.width;
    both.rgb.clear();
    for (int y = 0; y < colour.height; ++y) {
      for (int x = 0; x < colour.width; ++x) {
        const tm_test::Image::Rgb p = colour.pixel(x, y);
        both.rgb.insert(both.rgb.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                         static_cast<std::uint8_t>(p.b)});
      }
      for (int x = 0; x < colour.width; ++x) {
        const tm_test::Image::Rgb p = colour.pixel(x, y);
        const auto grey = static_cast<std::uint8_t>(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b));
        both.rgb.insert(both.rgb.end(), {grey, grey, grey});
      }
    }
    EXPECT_TRUE(both.savePng(std::string(directory) + "/colour-symbols.png"));
  }
}

// The settings screen keeps on screen at every size a player uses, its rows clear of
// each other; a click on a row's arrows means that row and that step, and at the
// smallest size text recognition reads its rows back.
TEST_F(OverlayLinesTest, TheSettingsScreenFitsEverySizeAndItsArrowsAreWhereTheyAreDrawn) {
  const auto boxOf = [this](const vorn::OverlayText& text) {
    return vorn::lineBox(hud->glyphs, text.text, text.x, text.y, text.scale);
  };
  vorn::Settings settings;
  settings.name = "Sixteen letters.";
  const Size sizes[] = {{320, 240}, {800, 600}, {1280, 720}, {1600, 1200}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const vorn::SettingsScreenLayout layout = vorn::settingsScreenLayout(hud->glyphs, settings, 2, size.width, size.height);
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
      const vorn::PixelBox box = boxOf(layout.texts[i]);
      const std::string& text = layout.texts[i].text;
      EXPECT_GE(box.left, 0.0f) << text;
      EXPECT_GE(box.bottom, 0.0f) << text;
      EXPECT_LE(box.right, static_cast<float>(size.width)) << text;
      EXPECT_LE(box.top, static_cast<float>(size.height)) << text;
      EXPECT_GE(layout.texts[i].scale * vorn::kOverlayFontPixels, vorn::kSmallestTextPixels - 0.01) << text;
      for (std::size_t j = i + 1; j < layout.texts.size(); ++j) {
        const vorn::PixelBox other = boxOf(layout.texts[j]);
        EXPECT_FALSE(box.left < other.right && other.left < box.right && box.bottom < other.top &&
                     other.bottom < box.top)
            << text << " / " << layout.texts[j].text;
      }
    }
    // Each row's "<" and ">" as drawn (texts are label, "<", value, ">" per row with
    // arrows), clicked at their middles.
    ASSERT_EQ(layout.rows.size(), vorn::settingTable().size());
    for (std::size_t row = 0; row < layout.rows.size(); ++row) {
      if (!layout.rows[row].arrows) continue;
      for (const char* arrow : {"<", ">"}) {
        const auto drawn = std::find_if(layout.texts.begin(), layout.texts.end(), [&](const vorn::OverlayText& t) {
          return t.text == arrow && size.height - t.y > layout.rows[row].top && size.height - t.y <= layout.rows[row].bottom;
        });
        ASSERT_NE(drawn, layout.texts.end()) << "row " << row << " has no " << arrow;
        const vorn::PixelBox box = boxOf(*drawn);
        const vorn::SettingsClick click =
            vorn::settingsClickAt(layout, 0.5 * (box.left + box.right), size.height - 0.5 * (box.bottom + box.top));
        EXPECT_EQ(click.row, static_cast<int>(row)) << arrow;
        EXPECT_EQ(click.step, std::string(arrow) == "<" ? -1 : 1) << "row " << row;
      }
    }
    if (size.width == 320) {
      useSize(&size);
      fill(glm::vec3(0.63f, 0.86f, 0.46f));  // grass behind the dimming
      vorn::drawShapes(*hud, {layout.backdrop});
      vorn::drawTexts(*hud, layout.texts);
      for (const vorn::OverlayText& text : layout.texts) {
        if (text.text != "Field of view" && text.text != "Mouse sensitivity" && text.text != "Settings") continue;
        const tm_test::Image image = capture(boxOf(text), size);
        EXPECT_EQ(image.readText(0, 0, image.width, image.height, bytes(text.colour)), text.text);
      }
    }
  }
}

}  // namespace
