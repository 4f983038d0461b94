/*
 * Holds the mesh decisions that need no GL calls: what a name makes of a mesh, which colours it
 * accepts, which filters apply and where its textures lie. The functions keep no state, so a
 * result depends only on the arguments and constants.
 */
#include "render/MeshRules.h"

namespace vorn::scene {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// The first match wins and case counts: "waterTree" is a Tree, while "Water" matches nothing here.
// A "Window" name with "aligment" in it is not transparent but can still match the greenery words
// below.
MeshClass classifyMeshName(std::string_view name) {
  if (endsWith(name, "Tree")) return {MeshKind::Tree, kTreeTarget};
  if (contains(name, "water")) return {MeshKind::Transparent, kTransparentTarget};
  if (contains(name, "Window") && !contains(name, "aligment")) {
    return {MeshKind::Transparent, kTransparentTarget};
  }
  if (contains(name, "Leaf") || contains(name, "Landscape") || contains(name, "Grass")) {
    return {MeshKind::Greenery, kGreeneryTarget};
  }
  return {MeshKind::Plain, kNoTarget};
}

int pointsForKind(MeshKind kind) {
  switch (kind) {
    case MeshKind::Plain: return 100;
    case MeshKind::Greenery: return 150;
    case MeshKind::Tree: return 200;
    case MeshKind::Transparent: return 250;
  }
  return 0;
}

PaintState offerColour(PaintState current, glm::vec3 targetColour, glm::vec3 offered) {
  // White is tested first, so it unpaints even a mesh without a target, which would otherwise
  // accept it as paint.
  if (offered == kWhite) return {offered, false};
  // The comparison is exact, so a colour that is merely close to the target is refused.
  if (offered == targetColour || targetColour == kNoTarget) return {offered, true};
  return current;
}

TextureFilter magnificationFilter(bool linearFiltering) {
  return linearFiltering ? TextureFilter::Linear : TextureFilter::Nearest;
}

TextureFilter minificationFilter(MipmapMode mode, bool linearFiltering) {
  // The mode sets the filtering between mipmap levels, linearFiltering the one within a level:
  // Linear with false gives NearestMipmapLinear.
  switch (mode) {
    case MipmapMode::Linear:
      return linearFiltering ? TextureFilter::LinearMipmapLinear : TextureFilter::NearestMipmapLinear;
    case MipmapMode::Nearest:
      return linearFiltering ? TextureFilter::LinearMipmapNearest : TextureFilter::NearestMipmapNearest;
    case MipmapMode::Off:
      break;
  }
  return linearFiltering ? TextureFilter::Linear : TextureFilter::Nearest;
}

bool isBuildingMeshName(std::string_view name) {
  // "Room" also covers the level's numbered pieces such as "Room.012".
  return contains(name, "House") || contains(name, "Room") || contains(name, "Roof");
}

std::string directoryOf(const std::string& modelPath) {
  // "models/house/a.obj" gives "models/house", without the slash that materialTexturePath adds
  // back.
  const auto slash = modelPath.find_last_of('/');
  return slash == std::string::npos ? modelPath : modelPath.substr(0, slash);
}

std::string materialTexturePath(const std::string& directory, const std::string& fetched) {
  std::string joined = directory + "/" + fetched;
  // A joined path of exactly the limit still fits; a longer one is dropped whole, not cut, in
  // favour of the fetched name.
  return joined.size() <= kMaxImporterTextBytes ? joined : fetched;
}

}  // namespace vorn::scene
