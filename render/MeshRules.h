#pragma once
// The game rules that meshes and models follow, kept free of GL so they can be
// checked without a window: what a mesh's name makes of it, which colours it takes,
// what it is worth, how a model orders its meshes, and how texture paths are formed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <glm/vec3.hpp>

#include "base/Facts.h"
#include "render/RenderSettings.h"

namespace vorn::scene {

// The category a mesh's name gives it; decides its target colour and its points.
enum class MeshKind : std::int32_t { Plain = 0, Greenery = 1, Tree = 2, Transparent = 5 };

// Importer strings hold at most this many bytes; mesh names and texture paths obey it.
constexpr std::size_t kMaxImporterTextBytes = 1023;

constexpr glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
constexpr glm::vec3 kNoTarget{0.0f, 0.0f, 0.0f};
// Bit for bit the player's paints of the same colour: colours are compared exactly.
constexpr glm::vec3 kTreeTarget = facts::paint.brown;
constexpr glm::vec3 kGreeneryTarget = facts::paint.green;
constexpr glm::vec3 kTransparentTarget = facts::paint.blue;

struct MeshClass {
  MeshKind kind = MeshKind::Plain;
  glm::vec3 targetColour = kNoTarget;
};

// Byte-wise, case-sensitive rules on a mesh name; the first that matches decides.
MeshClass classifyMeshName(std::string_view name);

// What a painted mesh of this kind adds to its model's points.
int pointsForKind(MeshKind kind);

// The colour a mesh shows and whether that counts as painted.
struct PaintState {
  glm::vec3 colour = kWhite;
  bool painted = false;
};

// Offering white unpaints; a target mesh takes only its target colour, a mesh
// without a target takes any colour; a refused colour changes nothing.
PaintState offerColour(PaintState current, glm::vec3 targetColour, glm::vec3 offered);

// Texture filters for the render settings, applied to a mesh's texture at draw time
// (render/Mesh.cpp turns them into GL's values).
enum class TextureFilter {
  Nearest,
  Linear,
  NearestMipmapNearest,
  LinearMipmapNearest,
  NearestMipmapLinear,
  LinearMipmapLinear,
};
TextureFilter magnificationFilter(bool linearFiltering);
TextureFilter minificationFilter(MipmapMode mode, bool linearFiltering);

// A building mesh is drawn before every other mesh of its model.
bool isBuildingMeshName(std::string_view name);

// How many leading meshes the by-name step sorts, and why a model needs that many.
constexpr std::size_t kNamedDrawingSlots = 25;

// Puts a model's meshes (anything with a `name` string) in drawing order: buildings
// first; then, for a model of at least 25 meshes, the first 25 sorted by name as bytes
// (stable), and slots 0/5 then 0/4 exchanged, so names A..G start E B C D F A G.
template <class NamedItem>
void orderForDrawing(std::vector<NamedItem>& items) {
  if (items.size() < 2) return;
  std::stable_partition(items.begin(), items.end(),
                        [](const NamedItem& item) { return isBuildingMeshName(item.name); });
  if (items.size() < kNamedDrawingSlots) return;
  const auto namedEnd = items.begin() + static_cast<std::ptrdiff_t>(kNamedDrawingSlots);
  std::stable_sort(items.begin(), namedEnd,
                   [](const NamedItem& a, const NamedItem& b) { return a.name < b.name; });
  std::swap(items[0], items[5]);
  std::swap(items[0], items[4]);
}

// The model file's path up to, not including, its last '/'; the whole path without one.
std::string directoryOf(const std::string& modelPath);

// directory + "/" + the material's path when that fits the importer's text limit,
// else the material's path alone (then read relative to the working directory).
std::string materialTexturePath(const std::string& directory, const std::string& fetched);

}  // namespace vorn::scene
