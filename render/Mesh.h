#pragma once
#include <GL/glew.h>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "render/MeshRules.h"
#include "render/RenderSettings.h"

namespace vorn {
class Shader;
}

namespace vorn::scene {

// One element of a mesh's vertex buffer: 32 bytes, locations 0, 1, 2.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 texCoords;
};
static_assert(sizeof(Vertex) == 32, "vertex layout is part of the shader interface");

struct MeshTexture {
  GLuint id = 0;     // from loadTextureFile; shared, never deleted
  std::string type;  // "texture_diffuse" or "texture_specular"
};

// One drawable piece of an imported model. A copyable value: copies share the GL
// names, which are never deleted (they live until the process ends).
class Mesh {
 public:
  Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
       std::vector<MeshTexture> textures, std::string name);
  virtual ~Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = default;

  // Draws once with `shader` already in use; see the texture-unit and material rules.
  void draw(const Shader& shader, bool linearFiltering, bool transparencyEnabled,
            MipmapMode mipmapMode);

  // Offers a colour: white unpaints, the target colour (or any colour for a plain
  // mesh) paints, anything else is refused.
  void setColour(glm::vec3 c);

  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshTexture> textures;
  std::string name;  // at most 1023 bytes
  MeshKind kind = MeshKind::Plain;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  glm::vec3 colour{1.0f, 1.0f, 1.0f};
  glm::vec3 targetColour{0.0f, 0.0f, 0.0f};
  bool painted = false;

 private:
  void setUpBuffers();
};

}  // namespace vorn::scene
