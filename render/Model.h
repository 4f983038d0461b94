#pragma once
#include <assimp/material.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/Mesh.h"
#include "base/BoundingBox.h"

struct aiMesh;
struct aiNode;
struct aiScene;

namespace vorn {
class Frustum;
class Shader;
}  // namespace vorn

namespace vorn::scene {

// One model file imported through Assimp into meshes in drawing order. Draws with
// view-frustum culling against world-space boxes by mesh name and sums the points
// of painted meshes. Owns its meshes; their GL objects and textures live until the
// process ends. Needs a current GL context from construction on.
class Model {
 public:
  // Imports `path` (relative to the working directory) and orders the meshes.
  // An import failure is reported on standard output and leaves the model empty.
  // `frustum` is not owned and must outlive the model.
  Model(const char* path, Frustum* frustum);
  virtual ~Model() = default;

  // Draws with `shader` already in use, reading the render settings once.
  // Rewrites `points`; returns how many meshes culling skipped.
  int draw(const Shader& shader);

  // Every mesh with only its vertex array bound: for the depth pass.
  void drawGeometry() const;

  // World-space boxes by mesh name, from the physics world.
  void setBounds(const std::map<std::string, BoundingBox>& newBounds);

  std::vector<Mesh> meshes;
  std::string directory;
  Frustum* frustum = nullptr;
  std::map<std::string, BoundingBox> bounds;
  std::int32_t points = 0;

 private:
  void importFile(const char* path);
  void walkNode(const aiNode* root, const aiScene* scene);
  Mesh convertMesh(const aiMesh* mesh, const aiScene* scene, const std::string& name);
  std::vector<MeshTexture> collectMaterialTextures(const aiMaterial* material, aiTextureType type,
                                                   const std::string& typeText);
};

}  // namespace vorn::scene
