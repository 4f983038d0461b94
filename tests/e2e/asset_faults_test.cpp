// A player's damaged asset tree, file by file: the real game runs in a private copy of
// asset tree in which one file is missing, empty, cut to half its size, or replaced by
// random bytes of its size. Shader sources are essential and end the game; every other
// file is reported by its loader and the game still reaches its title screen.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/GameSession.h"
#include "base/Facts.h"

namespace {

namespace fs = std::filesystem;
using tm_test::Image;
using tm_test::Seconds;

enum class Damage { Missing, Empty, CutToHalf, RandomBytes };

// What the game must do with the damaged file.
enum class Outcome {
  FatalShader,   // standard error carries the loader's text, status 1, no signal
  TitleShown,    // the yellow "T" of the title appears; closing the window ends with 0
  TitleUnlettered,  // no font to draw letters with: the title runs without text, then 0
};

struct FaultCase {
  const char* file;  // below the asset tree
  Damage damage;
  Outcome outcome;
  // For a surviving game: the distinct lines that asset loaders report, in order. For a
  // fatal shader: the exact standard error, or empty when it is the compiler's or
  // linker's log (whose wording is the driver's).
  std::vector<std::string> reports;
};

const char* damageName(Damage damage) {
  switch (damage) {
    case Damage::Missing: return "Missing";
    case Damage::Empty: return "Empty";
    case Damage::CutToHalf: return "CutToHalf";
    case Damage::RandomBytes: return "RandomBytes";
  }
  return "";
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.file << " " << damageName(c.damage); }

// Test names: the file's base name with its extension, letters and digits only.
std::string caseName(const testing::TestParamInfo<FaultCase>& info) {
  std::string name;
  for (const char c : fs::path(info.param.file).filename().string())
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name + "_" + damageName(info.param.damage);
}

// Line starts of every report an asset loader writes to standard output.
const char* const kLoaderReports[] = {"IMAGE loading failed", "IMAGE cinversion failed", "Assimp reports error: ",
                                      "ERROR::FREETYPE", "ERROR::FREETYTPE", "PHYSICS world file ", "SOUND file "};

bool isLoaderReport(const std::string& line) {
  return std::any_of(std::begin(kLoaderReports), std::end(kLoaderReports),
                     [&](const char* start) { return line.rfind(start, 0) == 0; });
}

// The same bytes on every run, so that a cell's outcome is reproducible.
constexpr std::uint32_t kRandomSeed = 20240611;

void damage(const fs::path& file, Damage how) {
  const auto size = fs::file_size(file);
  switch (how) {
    case Damage::Missing: fs::remove(file); break;
    case Damage::Empty: fs::resize_file(file, 0); break;
    case Damage::CutToHalf: fs::resize_file(file, size / 2); break;
    case Damage::RandomBytes: {
      std::mt19937 random(kRandomSeed);
      std::string bytes(size, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
      std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
      break;
    }
  }
}

class AssetFaultTest : public tm_test::GameSession, public testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    GameSession::SetUp();
    char pattern[] = "/tmp/teblin-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tree_ = pattern;
    fs::copy(fs::path(TM_RUN_DIR) / vorn::facts::assetTree.directory, tree_ / vorn::facts::assetTree.directory,
             fs::copy_options::recursive);
  }
  void TearDown() override {
    GameSession::TearDown();
    std::error_code ignored;
    if (!tree_.empty()) fs::remove_all(tree_, ignored);
  }

  void startInDamagedTree() {
    tm_test::GameProcess::Options options;
    options.display = display->name();
    options.workingDirectory = tree_.string();
    game = std::make_unique<tm_test::GameProcess>(options);
  }

  // The distinct loader reports in the order of their first appearance.
  std::vector<std::string> loaderReports() const {
    std::vector<std::string> reports;
    for (const std::string& line : game->lines())
      if (isLoaderReport(line) && std::find(reports.begin(), reports.end(), line) == reports.end())
        reports.push_back(line);
    return reports;
  }

  fs::path tree_;
};

TEST_P(AssetFaultTest, ReportsTheFileAndGoesOnOrEndsAsItsLoaderMust) {
  const FaultCase& c = GetParam();
  const fs::path file = tree_ / vorn::facts::assetTree.directory / c.file;
  ASSERT_TRUE(fs::exists(file)) << file;
  damage(file, c.damage);
  startInDamagedTree();

  if (c.outcome == Outcome::FatalShader) {
    const int status = game->waitForExit(Seconds(120));
    EXPECT_EQ(status, 1) << "128 + n is signal n";
    const std::string& error = game->errorText();
    if (!c.reports.empty()) {
      EXPECT_EQ(error, c.reports.front() + "\n");
    } else {
      EXPECT_NE(error.find("error"), std::string::npos) << error;
      ASSERT_FALSE(error.empty());
      EXPECT_EQ(error.back(), '\n');
    }
    return;
  }

  window = x->waitForWindow(game->pid(), Seconds(120));
  ASSERT_NE(window, 0u) << game->transcript() << game->errorText();
  if (c.outcome == Outcome::TitleShown) {
    // The yellow "T" of the title at a fifth of the width on the middle line.
    const Image title = waitForScreen(
        [](const Image& image) {
          const int x0 = image.width / 5, baseline = image.height / 2;
          return image.countNear(x0, baseline - 50, x0 + 45, baseline + 2, {255, 255, 0}, 40) > 30;
        },
        Seconds(60));
    EXPECT_GT(title.width, 0) << "no title letters";
  } else {
    // Without glyphs there is nothing to see: the title sequence must simply keep running.
    game->pump(Seconds(4));
  }
  ASSERT_TRUE(game->running()) << game->transcript() << game->errorText();
  game->pump(Seconds(0.5));  // loading is over once the title shows; collect its output
  EXPECT_EQ(loaderReports(), c.reports) << game->transcript();
  x->requestClose(window);
  EXPECT_EQ(game->waitForExit(Seconds(60)), 0) << game->errorText();
}

// Expected standard error when a shader source cannot be opened.
std::vector<std::string> unopenable(const std::string& file) {
  return {"ERROR: Loadfile '" + vorn::facts::gamePath(file) + "',"};
}

std::vector<FaultCase> shaderCases() {
  std::vector<FaultCase> cases;
  for (const char* file : {vorn::facts::assetFiles.sceneVertexShader, vorn::facts::assetFiles.sceneFragmentShader,
                           vorn::facts::assetFiles.depthVertexShader, vorn::facts::assetFiles.depthFragmentShader,
                           vorn::facts::assetFiles.overlayVertexShader, vorn::facts::assetFiles.overlayFragmentShader,
                           vorn::facts::assetFiles.physicsViewVertexShader,
                           vorn::facts::assetFiles.physicsViewFragmentShader}) {
    cases.push_back({file, Damage::Missing, Outcome::FatalShader, unopenable(file)});
    for (Damage damage : {Damage::Empty, Damage::CutToHalf, Damage::RandomBytes})
      cases.push_back({file, damage, Outcome::FatalShader, {}});
  }
  return cases;
}

const std::string kUnopened = "IMAGE loading failed - IL reports error: 1290,could not open file";
const std::string kBadHeader = "IMAGE loading failed - IL reports error: 1288,invalid file header";
const std::string kJpegError = "IMAGE loading failed - IL reports error: 1506,jpeg library error";
const std::string kReadError = "IMAGE loading failed - IL reports error: 1298,file read error";
const std::string kNoFont = "ERROR::FREETYPE: Failed to load font";
const std::string kBlankFont = "ERROR::FREETYPE: the font's letters came out blank: texts will not show";

// The importer's report for each level material it could not find, in the order the
// level first uses them.
std::vector<std::string> materialsNotFound(std::vector<std::string> reports, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    reports.push_back("Assimp reports error: OBJ: failed to locate material " + name + ", creating new material");
  return reports;
}
const std::vector<std::string> kLevelMaterials = {"grass",   "bark", "leaves", "pine",  "water", "plaster",
                                                  "roof",    "planks", "glass", "stone", "straw"};

std::string physicsReport(const std::string& why) {
  return "PHYSICS world file '" + vorn::facts::assetTreePath(vorn::facts::worldFileGamePath()) + "' " + why;
}

// Every sound file goes through the one reader: one file stands for all.
const char* const kShotSound = vorn::facts::soundFiles[static_cast<int>(vorn::facts::Sound::Shot)].file;

std::string soundReport(const std::string& why) {
  return "SOUND file '" + vorn::facts::gamePath(kShotSound) + "' cannot be played: " + why;
}

std::vector<FaultCase> survivableCases() {
  const std::string level = vorn::facts::gamePath(vorn::facts::assetFiles.levelModel);
  const std::string rifle = vorn::facts::gamePath(vorn::facts::assetFiles.rifleModel);
  const std::string levelDirectory = fs::path(level).parent_path().string();
  return {
      {vorn::facts::assetFiles.sceneTexture, Damage::Missing, Outcome::TitleShown, {kUnopened}},
      {vorn::facts::assetFiles.sceneTexture, Damage::Empty, Outcome::TitleShown, {kJpegError}},
      {vorn::facts::assetFiles.sceneTexture, Damage::CutToHalf, Outcome::TitleShown, {kJpegError}},
      {vorn::facts::assetFiles.sceneTexture, Damage::RandomBytes, Outcome::TitleShown, {kJpegError}},
      {vorn::facts::assetFiles.overlayTexture, Damage::Missing, Outcome::TitleShown, {kUnopened}},
      {vorn::facts::assetFiles.overlayTexture, Damage::Empty, Outcome::TitleShown, {kBadHeader}},
      {vorn::facts::assetFiles.overlayTexture, Damage::CutToHalf, Outcome::TitleShown, {kReadError}},
      {vorn::facts::assetFiles.overlayTexture, Damage::RandomBytes, Outcome::TitleShown, {kBadHeader}},
      {vorn::facts::assetFiles.overlayFont, Damage::Missing, Outcome::TitleUnlettered, {kNoFont}},
      {vorn::facts::assetFiles.overlayFont, Damage::Empty, Outcome::TitleUnlettered, {kNoFont}},
      // The face still opens and every glyph "loads", with the outlines cut away: the
      // text comes out blank, which the overlay notices.
      {vorn::facts::assetFiles.overlayFont, Damage::CutToHalf, Outcome::TitleUnlettered, {kBlankFont}},
      {vorn::facts::assetFiles.overlayFont, Damage::RandomBytes, Outcome::TitleUnlettered, {kNoFont}},
      {vorn::facts::assetFiles.levelModel, Damage::Missing, Outcome::TitleShown,
       {"Assimp reports error: Unable to open file \"" + level + "\"."}},
      {vorn::facts::assetFiles.levelModel, Damage::Empty, Outcome::TitleShown,
       {"Assimp reports error: OBJ-file is too small."}},
      // Half the level's objects: read without complaint.
      {vorn::facts::assetFiles.levelModel, Damage::CutToHalf, Outcome::TitleShown, {}},
      {vorn::facts::assetFiles.levelModel, Damage::RandomBytes, Outcome::TitleShown,
       {"Assimp reports error: OBJ: Invalid face index."}},
      // The level still imports with default materials; the importer's log says which
      // materials it could not find.
      {"Models/Level/Free Cartoon Land 2.mtl", Damage::Missing, Outcome::TitleShown,
       materialsNotFound({"Assimp reports error: OBJ: Unable to locate material file Free Cartoon Land 2.mtl",
                          "Assimp reports error: OBJ: Unable to locate fallback material file " + levelDirectory +
                              "/Free Cartoon Land 2.mtl"},
                         kLevelMaterials)},
      {"Models/Level/Free Cartoon Land 2.mtl", Damage::Empty, Outcome::TitleShown,
       materialsNotFound({}, kLevelMaterials)},
      {"Models/Level/Free Cartoon Land 2.mtl", Damage::CutToHalf, Outcome::TitleShown,
       materialsNotFound({}, {"water", "planks", "glass", "stone", "straw"})},
      {"Models/Level/Free Cartoon Land 2.mtl", Damage::RandomBytes, Outcome::TitleShown,
       materialsNotFound({}, kLevelMaterials)},
      // Every level mesh with a material that names this texture loads it anew: the
      // same line comes once per such mesh.
      {"Models/Level/grass.jpg", Damage::Missing, Outcome::TitleShown, {kUnopened}},
      {"Models/Level/grass.jpg", Damage::Empty, Outcome::TitleShown, {kJpegError}},
      {"Models/Level/grass.jpg", Damage::CutToHalf, Outcome::TitleShown, {kJpegError}},
      {"Models/Level/grass.jpg", Damage::RandomBytes, Outcome::TitleShown, {kJpegError}},
      {vorn::facts::assetFiles.rifleModel, Damage::Missing, Outcome::TitleShown,
       {"Assimp reports error: Unable to open file \"" + rifle + "\"."}},
      {vorn::facts::assetFiles.rifleModel, Damage::Empty, Outcome::TitleShown,
       {"Assimp reports error: StreamReader: File is empty or EOF is already reached"}},
      {vorn::facts::assetFiles.rifleModel, Damage::CutToHalf, Outcome::TitleShown,
       {"Assimp reports error: Chunk is too large"}},
      {vorn::facts::assetFiles.rifleModel, Damage::RandomBytes, Outcome::TitleShown,
       {"Assimp reports error: Chunk is too large"}},
      // A physics world the game cannot use leaves the level without bodies, and says so.
      {vorn::facts::assetFiles.levelWorld, Damage::Missing, Outcome::TitleShown,
       {physicsReport("cannot be read: the level has no collision bodies")}},
      {vorn::facts::assetFiles.levelWorld, Damage::Empty, Outcome::TitleShown,
       {physicsReport("cannot be read: the level has no collision bodies")}},
      // Cut short, the file reads as a world without bodies.
      {vorn::facts::assetFiles.levelWorld, Damage::CutToHalf, Outcome::TitleShown,
       {physicsReport("names no bodies: no shot can paint the level")}},
      {vorn::facts::assetFiles.levelWorld, Damage::RandomBytes, Outcome::TitleShown,
       {physicsReport("is damaged: the level has no collision bodies")}},
      // A sound that cannot be read stays silent; the others play.
      {kShotSound, Damage::Missing, Outcome::TitleShown, {soundReport("System error : No such file or directory.")}},
      {kShotSound, Damage::Empty, Outcome::TitleShown, {soundReport("Format not recognised.")}},
      {kShotSound, Damage::CutToHalf, Outcome::TitleShown, {soundReport("Error : flac decoder lost sync.")}},
      {kShotSound, Damage::RandomBytes, Outcome::TitleShown, {soundReport("Format not recognised.")}},
  };
}

INSTANTIATE_TEST_SUITE_P(Shaders, AssetFaultTest, testing::ValuesIn(shaderCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Loaded, AssetFaultTest, testing::ValuesIn(survivableCases()), caseName);

}  // namespace
