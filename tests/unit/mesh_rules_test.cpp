/*
 * Checks the rules that turn a mesh's name into its kind, target colour and place in the drawing
 * order, along with the paint, points, texture filter and texture path rules. The functions under
 * test are called with plain values, mostly from tables of cases, so no graphics context is
 * needed. Classification comes first in the chain: a name gives a kind and a target colour, and
 * such a target then decides which offered paint a mesh accepts. Colours are compared exactly
 * throughout, so a target and its paint must be the same floats.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/MeshRules.h"

namespace {

using namespace vorn::scene;

TEST(MeshRules, NamesClassifyByTheFirstMatchingRule) {
  struct Case {
    const char* name;
    MeshKind kind;
  };
  // Case and position both count. "Tree" makes a tree only at the end of the name, so "TreeTop"
  // stays plain, while "waterfall" matches and "Water" does not.
  const Case cases[] = {
      {"OakTree", MeshKind::Tree},
      {"Tree", MeshKind::Tree},
      {"TreeTop", MeshKind::Plain},
      {"tree", MeshKind::Plain},
      {"Tre", MeshKind::Plain},
      {"waterfall", MeshKind::Transparent},
      {"Water", MeshKind::Plain},
      {"Window", MeshKind::Transparent},
      {"Window_aligment", MeshKind::Plain},
      {"Leaf_Window", MeshKind::Transparent},    // the window rule comes first
      {"Leaf_Window_aligment", MeshKind::Greenery},  // refused as a window, then greenery
      {"GrassTree", MeshKind::Tree},              // the tree rule comes first
      {"Landscape_Plane_Landscape", MeshKind::Greenery},
      {"Grass.003", MeshKind::Greenery},
      {"", MeshKind::Plain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyMeshName(c.name).kind, c.kind) << c.name;
  }
}

TEST(MeshRules, TargetColoursMatchTheKindsAndTheBrownPaintBitForBit) {
  EXPECT_EQ(classifyMeshName("Plain").targetColour, glm::vec3(0, 0, 0));
  EXPECT_EQ(classifyMeshName("Grass").targetColour, glm::vec3(0, 1, 0));
  EXPECT_EQ(classifyMeshName("water").targetColour, glm::vec3(0, 0, 1));
  const glm::vec3 brown = classifyMeshName("PineTree").targetColour;
  // Nine significant digits are enough to identify one float exactly, so this comparison leaves no
  // tolerance. A target that was off by one bit would refuse the brown paint.
  EXPECT_EQ(brown, glm::vec3(0.545098066f, 0.270588249f, 0.0745098069f));
}

TEST(MeshRules, TargetMeshesTakeOnlyTheirColourAndWhiteUnpaints) {
  const glm::vec3 red(1, 0, 0);
  const glm::vec3 brown = kTreeTarget;
  struct Case {
    const char* what;
    glm::vec3 target;
    PaintState before;
    glm::vec3 offered;
    PaintState after;
  };
  const Case cases[] = {
      {"tree refuses red", brown, {kWhite, false}, red, {kWhite, false}},
      {"tree takes brown", brown, {kWhite, false}, brown, {brown, true}},
      {"painted tree refuses red", brown, {brown, true}, red, {brown, true}},
      {"tree offered white", brown, {brown, true}, kWhite, {kWhite, false}},
      {"plain takes red", kNoTarget, {kWhite, false}, red, {red, true}},
      {"plain repainted", kNoTarget, {red, true}, brown, {brown, true}},
      {"plain offered white", kNoTarget, {red, true}, kWhite, {kWhite, false}},
      {"window takes blue", kTransparentTarget, {kWhite, false}, kTransparentTarget, {kTransparentTarget, true}},
      {"greenery refuses near-green", kGreeneryTarget, {kWhite, false}, {0, 0.999f, 0}, {kWhite, false}},
  };
  for (const Case& c : cases) {
    // A refused colour must return the earlier state unchanged, while white resets a mesh to
    // unpainted even if it has a target. The near-green row shows that 0.999 is not accepted for
    // 1.
    const PaintState after = offerColour(c.before, c.target, c.offered);
    EXPECT_EQ(after.colour, c.after.colour) << c.what;
    EXPECT_EQ(after.painted, c.after.painted) << c.what;
  }
}

TEST(MeshRules, PointsAndFiltersFollowTheirTables) {
  EXPECT_EQ(pointsForKind(MeshKind::Plain), 100);
  EXPECT_EQ(pointsForKind(MeshKind::Greenery), 150);
  EXPECT_EQ(pointsForKind(MeshKind::Tree), 200);
  EXPECT_EQ(pointsForKind(MeshKind::Transparent), 250);

  using vorn::MipmapMode;
  EXPECT_EQ(magnificationFilter(true), TextureFilter::Linear);
  EXPECT_EQ(magnificationFilter(false), TextureFilter::Nearest);
  // The flag picks the filter within one mipmap level, the first word of the result, and the mode
  // picks how levels are combined, the last word. With Off the mipmap part falls away and only the
  // flag decides.
  EXPECT_EQ(minificationFilter(MipmapMode::Linear, true), TextureFilter::LinearMipmapLinear);
  EXPECT_EQ(minificationFilter(MipmapMode::Linear, false), TextureFilter::NearestMipmapLinear);
  EXPECT_EQ(minificationFilter(MipmapMode::Nearest, true), TextureFilter::LinearMipmapNearest);
  EXPECT_EQ(minificationFilter(MipmapMode::Nearest, false), TextureFilter::NearestMipmapNearest);
  EXPECT_EQ(minificationFilter(MipmapMode::Off, true), TextureFilter::Linear);
  EXPECT_EQ(minificationFilter(MipmapMode::Off, false), TextureFilter::Nearest);
}

// An item for orderForDrawing to sort by name. The tag tells items with equal names apart, which
// shows whether their order was kept.
struct Named {
  std::string name;
  int tag = 0;
};

std::vector<std::string> namesOf(const std::vector<Named>& items) {
  std::vector<std::string> names;
  for (const Named& item : items) names.push_back(item.name);
  return names;
}

TEST(MeshRules, BuildingsComeFirstBySubstring) {
  for (const char* name : {"House_Roof_2", "Roofless_Shed", "Room.012", "Room", "MyHouse"}) {
    EXPECT_TRUE(isBuildingMeshName(name)) << name;
  }
  for (const char* name : {"house", "Roo", "Tree", ""}) EXPECT_FALSE(isBuildingMeshName(name)) << name;

  // A small model is only split into buildings and the rest.
  std::vector<Named> small = {{"Tree"}, {"Roofless_Shed"}, {"Bench"}, {"House_Roof_2"}};
  orderForDrawing(small);
  // Only the two groups are checked, not the order inside them, so either building may come first.
  EXPECT_TRUE(isBuildingMeshName(small[0].name) && isBuildingMeshName(small[1].name));
  EXPECT_FALSE(isBuildingMeshName(small[2].name) || isBuildingMeshName(small[3].name));
}

TEST(MeshRules, LargeModelsStartEBCDFAGAfterSortingTheFirst25ByName) {
  // A..Y given in reverse, then two names that sort before them but lie beyond slot 25.
  std::vector<Named> items;
  // Exactly 25 letters, which fill the slots that get sorted. "0" and "00" come before "A" in byte
  // order, so they would move to the front if the sort reached past slot 25.
  for (char letter = 'Y'; letter >= 'A'; --letter) items.push_back({std::string(1, letter)});
  items.push_back({"0"});
  items.push_back({"00"});
  orderForDrawing(items);

  // Sorting gives A B C D E F G. Exchanging places 0 and 4 gives E B C D A F G, and then
  // exchanging 4 and 5 gives E B C D F A G.
  std::vector<std::string> expected = {"E", "B", "C", "D", "F", "A", "G"};
  for (char letter = 'H'; letter <= 'Y'; ++letter) expected.push_back(std::string(1, letter));
  expected.push_back("0");
  expected.push_back("00");
  EXPECT_EQ(namesOf(items), expected);
}

TEST(MeshRules, EqualNamesKeepTheirOrderBeforeTheExchanges) {
  std::vector<Named> items;
  // 25 items are enough for the sort and the exchanges, unlike the four of the small model above.
  for (int i = 0; i < 25; ++i) items.push_back({"Landscape", i});
  orderForDrawing(items);
  std::vector<int> tags;
  for (const Named& item : items) tags.push_back(item.tag);
  // With equal names the sort must leave the tags at 0, 1, 2 and so on, so only the exchanges move
  // anything: 4 comes to the front, 5 takes its place and 0 ends up sixth. An unstable sort could
  // scramble the rest.
  std::vector<int> expected = {4, 1, 2, 3, 5, 0};
  for (int i = 6; i < 25; ++i) expected.push_back(i);
  EXPECT_EQ(tags, expected);
}

TEST(MeshRules, TexturePathsJoinTheModelDirectoryWithinTheImporterLimit) {
  EXPECT_EQ(directoryOf("./Quillmoor/Models/Level/land.obj"), "./Quillmoor/Models/Level");
  // Without a slash the whole input comes back, not an empty string or a dot.
  EXPECT_EQ(directoryOf("land.obj"), "land.obj");
  EXPECT_EQ(materialTexturePath("./dir", "tex/bark.jpg"), "./dir/tex/bark.jpg");

  // directory + "/" + file: 1023 bytes are kept, 1024 fall back to the bare file path.
  const std::string file = "bark.jpg";
  // 1023 - 1 - 8 gives 1014 characters, so directory, slash and "bark.jpg" make exactly 1023
  // bytes. One more character in the directory reaches 1024, and the directory is then dropped
  // entirely instead of being cut short.
  const std::string fits(1023 - 1 - file.size(), 'd');
  const std::string tooLong(fits.size() + 1, 'd');
  EXPECT_EQ(materialTexturePath(fits, file), fits + "/" + file);
  EXPECT_EQ(materialTexturePath(tooLong, file), file);
}

}  // namespace
