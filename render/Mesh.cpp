/*
 * Turns imported vertex data into GL buffers and draws it with its textures and paint colour. The
 * constructor classifies the mesh by name, which fixes its kind and target colour, and then
 * uploads the data. Later setColour calls change the paint state that draw reads. Drawing relies
 * on uniforms left by earlier draws and leaves some for the next, so the order in which meshes are
 * drawn affects how they look.
 */
#include "render/Mesh.h"

#include <cstddef>
#include <utility>

#include "base/Facts.h"
#include "render/MeshRules.h"
#include "render/Shader.h"

namespace vorn::scene {

namespace {

// Mesh textures start at this unit: unit 0 holds the shadow map, unit 1 stays free.
constexpr GLint kFirstTextureUnit = 2;

GLint glFilter(TextureFilter filter) {
  switch (filter) {
    case TextureFilter::Nearest: return GL_NEAREST;
    case TextureFilter::Linear: return GL_LINEAR;
    case TextureFilter::NearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
    case TextureFilter::LinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
    case TextureFilter::NearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
    case TextureFilter::LinearMipmapLinear: return GL_LINEAR_MIPMAP_LINEAR;
  }
  // Reached only by a value outside the enumerators.
  return GL_NEAREST;
}

GLint uniform(const Shader& shader, const char* name) {
  // Looked up anew at each use. A name the program does not use gives -1, which glUniform calls
  // silently ignore.
  return glGetUniformLocation(shader.program, name);
}

void setMaterialColour(const Shader& shader, glm::vec3 colour) {
  // Diffuse and ambient get the same colour, so a painted mesh keeps its hue in shadow.
  glUniform3f(uniform(shader, facts::sceneUniforms.materialDiffuse), colour.r, colour.g, colour.b);
  glUniform3f(uniform(shader, facts::sceneUniforms.materialAmbient), colour.r, colour.g, colour.b);
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
           std::vector<MeshTexture> textures, std::string name)
    : vertices(std::move(vertices)),
      indices(std::move(indices)),
      textures(std::move(textures)),
      name(std::move(name)) {
  // Cut before classifying, so only the kept text decides the kind: a "Tree" ending beyond the
  // limit does not count. The member is named through this because the parameter of the same name
  // has been moved from.
  if (this->name.size() > kMaxImporterTextBytes) this->name.resize(kMaxImporterTextBytes);
  const MeshClass meshClass = classifyMeshName(this->name);
  kind = meshClass.kind;
  targetColour = meshClass.targetColour;
  setUpBuffers();
}

void Mesh::setUpBuffers() {
  glGenVertexArrays(1, &vertexArray);
  // Bound before the rest, because it stores the element buffer and the attribute layout set
  // below. The upload is a one-time copy: later changes to the vectors do not reach the GL
  // buffers.
  glBindVertexArray(vertexArray);

  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);

  glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);

  // The attributes are interleaved: position at byte 0, normal at 12 and texCoords at 24 of each
  // 32-byte vertex.
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, texCoords)));

  glBindVertexArray(0);
}

void Mesh::draw(const Shader& shader, bool linearFiltering, bool transparencyEnabled,
                MipmapMode mipmapMode) {
  // The shader samples the colour texture, which ends on the last texture's unit.
  GLint unit = kFirstTextureUnit;
  // With two textures, units 2 and 3 are filled, the sampler ends on 3, and unit is left at 4, one
  // past the last used.
  for (const MeshTexture& texture : textures) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glUniform1i(uniform(shader, facts::sceneUniforms.colourTexture), unit);
    glUniform1i(uniform(shader, facts::sceneUniforms.textureEnabled), 1);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    ++unit;
  }
  // Filters go to the last texture only. A mesh without textures leaves filters alone:
  // the active unit may hold someone else's texture, such as the shadow map.
  if (!textures.empty()) {
    // Acts on the texture bound to the active unit, still the last one from the loop. The filters
    // are stored in the texture itself, so other meshes sharing it see them too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(magnificationFilter(linearFiltering)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(minificationFilter(mipmapMode, linearFiltering)));
  }

  // An unpainted target mesh shows the material left by the previous draw (white).
  const bool showsOwnColour = targetColour == kNoTarget || (painted && colour == targetColour);
  // A mesh with a target shows its own colour only when painted in exactly that colour. Otherwise
  // the transparency uniform is left as it was too.
  if (showsOwnColour) {
    setMaterialColour(shader, colour);
    const bool blends = kind == MeshKind::Transparent && transparencyEnabled;
    glUniform1i(uniform(shader, facts::sceneUniforms.transparent), blends ? 1 : 0);
  }

  glBindVertexArray(vertexArray);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);

  // Runs up to unit, so it clears just the units filled above, and turns texturing off for a
  // following mesh without textures.
  for (GLint used = kFirstTextureUnit; used < unit; ++used) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + used));
    glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1i(uniform(shader, facts::sceneUniforms.textureEnabled), 0);
  }
  // The transparency uniform deliberately carries over to the next draw.
  setMaterialColour(shader, kWhite);
}

void Mesh::setColour(glm::vec3 c) {
  // A refused colour returns the current state, so the two assignments then change nothing.
  const PaintState next = offerColour({colour, painted}, targetColour, c);
  colour = next.colour;
  painted = next.painted;
}

}  // namespace vorn::scene
