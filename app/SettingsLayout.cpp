#include "app/SettingsLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vorn {

namespace {

const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
const glm::vec3 kYellow{1.0f, 1.0f, 0.0f};
const glm::vec3 kBackdropShade{0.0f, 0.0f, 0.0f};
constexpr float kBackdropOpacity = 0.7f;  // the view behind still shows, the letters read

// The screen's rows of text, counted in rows: the title (a size larger), a gap, a row
// per setting, a gap, and the hint's row or two; a row is this share of the font's size
// apart from the next, a little closer than the game's other rows, so that the smallest
// letters still fit a 240-pixel height.
constexpr double kTitleScale = 1.25;
constexpr double kGapRows = 0.75;
constexpr double kHintRows = 2.0;
constexpr double kRowSpacing = 1.1;
// The part of the drawing area the screen may fill, and its largest letters (a share of
// the width's scale, so that a full screen does not shout).
constexpr double kFilledShare = 0.92;
constexpr double kLargestScaleOfWidth = 0.0007;
// The widest value a setting of numbers or a switch shows ("0.25", "110", "off"): the
// value column is this wide whatever the values are, so that the targets stay put.
constexpr const char* kWidestValue = "00.00";
constexpr const char* kColumnGap = "    ";
const char* const kHintParts[] = {"Arrow keys or click < >: change", "Esc or P: back"};
constexpr const char* kHintSeparator = "   ";

int widest(const GlyphTable& glyphs, float scale) {
  int width = 0;
  for (const SettingInfo& setting : settingTable()) width = std::max(width, textEnd(glyphs, setting.label, 0, scale));
  return width;
}

// The columns of the rows at `scale`: label, gap, "<", half a gap, value, half a gap, ">".
struct Columns {
  int label, gap, arrow, value;
  int total() const { return label + gap + arrow + gap / 2 + value + gap / 2 + arrow; }
};
Columns columnsAt(const GlyphTable& glyphs, float scale) {
  return {widest(glyphs, scale), textEnd(glyphs, kColumnGap, 0, scale),
          std::max(textEnd(glyphs, "<", 0, scale), textEnd(glyphs, ">", 0, scale)),
          textEnd(glyphs, kWidestValue, 0, scale)};
}

double screenRows() { return kTitleScale + kGapRows + static_cast<double>(settingTable().size()) + kGapRows + kHintRows; }
int spacingAt(float scale) { return static_cast<int>(std::lround(kOverlayFontPixels * kRowSpacing * scale)); }

// The largest scale at which the screen fits the drawing area, but never below the
// smallest readable letters.
float screenScale(const GlyphTable& glyphs, int width, int height) {
  double scale = kFilledShare * height / (screenRows() * kOverlayFontPixels * kRowSpacing);
  const int rowWidth = columnsAt(glyphs, 1.0f).total();
  if (rowWidth > 0) scale = std::min(scale, kFilledShare * width / rowWidth);
  scale = std::min(scale, kLargestScaleOfWidth * width);
  return static_cast<float>(std::max(scale, kSmallestTextPixels / kOverlayFontPixels));
}

}  // namespace

std::string shownValue(const Settings& settings, const SettingInfo& setting) {
  switch (setting.kind) {
    case SettingInfo::Kind::Switch: return settings.*setting.flag ? "on" : "off";
    case SettingInfo::Kind::Number: return settingValueText(settings, setting);
    case SettingInfo::Kind::Name: break;
  }
  return settings.name.empty() ? "your login name" : settings.name;
}

SettingsScreenLayout settingsScreenLayout(const GlyphTable& glyphs, const Settings& settings, int selected,
                                          int width, int height) {
  SettingsScreenLayout layout;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  layout.backdrop = {{glm::vec2(0.0f, 0.0f), glm::vec2(w, 0.0f), glm::vec2(w, h), glm::vec2(0.0f, h)},
                     kBackdropShade, kBackdropOpacity};

  const float scale = screenScale(glyphs, width, height);
  const int spacing = spacingAt(scale);
  const Columns columns = columnsAt(glyphs, scale);
  const int left = (width - columns.total()) / 2;
  const int lessX = left + columns.label + columns.gap;
  const int valueLeft = lessX + columns.arrow + columns.gap / 2;
  const int moreX = valueLeft + columns.value + columns.gap / 2;

  // From the top of the block, which stands in the middle of the height; a row's
  // letters take about the upper four fifths of its spacing.
  const float titleScale = static_cast<float>(scale * kTitleScale);
  int baseline = (height + static_cast<int>(screenRows() * spacing)) / 2 - spacingAt(titleScale) * 4 / 5;
  layout.texts.push_back(
      {"Settings", (width - textEnd(glyphs, "Settings", 0, titleScale)) / 2, baseline, titleScale, kYellow});
  baseline -= static_cast<int>((1.0 + kGapRows) * spacing);

  const std::vector<SettingInfo>& table = settingTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const SettingInfo& setting = table[i];
    const glm::vec3 colour = static_cast<int>(i) == selected ? kYellow : kWhite;
    const bool arrows = setting.kind != SettingInfo::Kind::Name;
    const std::string value = shownValue(settings, setting);
    layout.texts.push_back({setting.label, left, baseline, scale, colour});
    if (arrows) {
      const int valueX = valueLeft + (columns.value - textEnd(glyphs, value, 0, scale)) / 2;
      layout.texts.push_back({"<", lessX, baseline, scale, colour});
      layout.texts.push_back({value, valueX, baseline, scale, colour});
      layout.texts.push_back({">", moreX, baseline, scale, colour});
    } else {
      layout.texts.push_back({value, lessX, baseline, scale, colour});
    }
    SettingsScreenLayout::Row row;
    row.top = height - (baseline + spacing * 7 / 10);
    row.bottom = height - (baseline - spacing * 3 / 10);
    row.arrows = arrows;
    row.lessLeft = lessX - columns.gap / 2;
    row.lessRight = lessX + columns.arrow + columns.gap / 4;
    row.moreLeft = moreX - columns.gap / 4;
    row.moreRight = moreX + columns.arrow + columns.gap / 2;
    layout.rows.push_back(row);
    baseline -= spacing;
  }

  baseline -= static_cast<int>(kGapRows * spacing);
  const std::vector<std::string> hint(std::begin(kHintParts), std::end(kHintParts));
  for (const std::string& row : rowsThatFit(glyphs, hint, kHintSeparator, scale, static_cast<int>(kFilledShare * width))) {
    layout.texts.push_back({row, (width - textEnd(glyphs, row, 0, scale)) / 2, baseline, scale, kWhite});
    baseline -= spacing;
  }
  return layout;
}

SettingsClick settingsClickAt(const SettingsScreenLayout& layout, double x, double y) {
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const SettingsScreenLayout::Row& row = layout.rows[i];
    if (y < row.top || y >= row.bottom) continue;
    SettingsClick click{static_cast<int>(i), 0};
    if (row.arrows && x >= row.lessLeft && x < row.lessRight) click.step = -1;
    if (row.arrows && x >= row.moreLeft && x < row.moreRight) click.step = +1;
    return click;
  }
  return {};
}

}  // namespace vorn
