// Renders the generated level from the player's resting start with back faces
// culled, as the game does, and writes the picture to
// screenshots/level_from_start.png for a person to look at.
#include <IL/il.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "base/Facts.h"
#include "render/Texture.h"
#include "support/GlTest.h"
#include "tools/assets/AssetTree.h"
#include "tools/assets/Level.h"
#include "view/Camera.h"

namespace {

using AssetsView = tm_test::GlTest;

// The renderbuffers, viewport, aspect ratio, read-back and saved picture all take their size from
// these two constants, so they must change together.
constexpr int kShotWidth = 800;
constexpr int kShotHeight = 600;

// There is no model matrix: positions and normals count as world coordinates. Locations 0, 1 and 2
// must match the attribute pointers set in upload.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 view_proj;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  v_normal = normal;
  v_uv = uv;
  gl_Position = view_proj * vec4(position, 1.0);
})";

// The game's sun direction with its ambient and diffuse shares, over the texture.
const char* const kFragmentSource = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D picture;
out vec4 colour;
void main() {
  float sun = max(dot(normalize(v_normal), normalize(vec3(50.0, 100.0, 50.0))), 0.0);
  colour = vec4(texture(picture, v_uv).rgb * (0.35 + 0.65 * sun), 1.0);
})";

// Does not ask for the compile status. A shader that failed to compile makes the link fail, and
// the test checks that.
GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Plain GL names with no destructor: the test deletes the vertex array and buffers itself. The
// texture is only borrowed, since meshes of one material share it.
struct DrawnMesh {
  GLuint vertexArray = 0;
  GLuint buffers[2] = {0, 0};
  GLsizei count = 0;
  GLuint texture = 0;
};

// Packs each vertex into eight floats (position, normal, texture coordinates) and records the
// layout in a vertex array, so drawing needs only that one bind. The mesh must have normals and a
// first set of texture coordinates, as both are read for each vertex.
DrawnMesh upload(const aiMesh* mesh, GLuint texture) {
  std::vector<float> vertices;
  for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
    const aiVector3D& p = mesh->mVertices[i];
    const aiVector3D& n = mesh->mNormals[i];
    const aiVector3D& t = mesh->mTextureCoords[0][i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  std::vector<unsigned> indices;
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    // The importer's triangulation has split larger faces into threes, which lets the flat list be
    // drawn as GL_TRIANGLES.
    indices.insert(indices.end(), mesh->mFaces[f].mIndices, mesh->mFaces[f].mIndices + mesh->mFaces[f].mNumIndices);
  }
  DrawnMesh out;
  out.count = static_cast<GLsizei>(indices.size());
  out.texture = texture;
  glGenVertexArrays(1, &out.vertexArray);
  glBindVertexArray(out.vertexArray);
  glGenBuffers(2, out.buffers);
  glBindBuffer(GL_ARRAY_BUFFER, out.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it has to be made while the array is bound.
  // glDrawElements later finds its indices through it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
  for (GLuint location = 0; location < 3; ++location) glEnableVertexAttribArray(location);
  // Eight floats of 4 bytes give the stride of 32; the normal starts after three floats at byte
  // 12, the texture coordinates after six at byte 24. Each call also records the buffer bound to
  // GL_ARRAY_BUFFER at that moment.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  glBindVertexArray(0);
  return out;
}

TEST_F(AssetsView, TheStartLooksOntoTheFarmWithGroundAndHillsFillingTheLowerView) {
  Assimp::Importer importer;
  // The importer owns the scene and frees it when destroyed, so it has to live as long as the
  // meshes and materials are read.
  const aiScene* scene =
      importer.ReadFile(vorn::facts::treePath(vorn::facts::assetFiles.levelModel), aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();

  // The material's picture names are taken as relative to the model's own folder.
  const std::string directory = std::filesystem::path(vorn::facts::treePath(vorn::facts::assetFiles.levelModel)).parent_path().string();
  std::vector<GLuint> textures;
  for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
    aiString file;
    GLuint texture = 0;
    if (scene->mMaterials[m]->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS) {
      const std::string path = directory + "/" + file.C_Str();
      texture = vorn::loadTextureFile(std::wstring(path.begin(), path.end()).c_str());
    }
    // Pushed even when it is 0, so that a position in this list stays equal to the material index
    // that the meshes use.
    textures.push_back(texture);
  }
  std::vector<DrawnMesh> meshes;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    // Meshes are taken straight from the scene's list and node transforms are not applied, so the
    // level's vertices must already be in world coordinates.
    meshes.push_back(upload(scene->mMeshes[m], textures[scene->mMeshes[m]->mMaterialIndex]));
  }

  const GLuint program = glCreateProgram();
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexSource);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentSource);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  ASSERT_EQ(linked, GL_TRUE);

  // Drawing into a framebuffer of its own makes the picture's size independent of any window. The
  // depth buffer is needed as well, or nearer ground would not hide what lies behind it.
  GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(2, renderbuffers);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kShotWidth, kShotHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kShotWidth, kShotHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  // The eye rests one player radius above the start's ground.
  const glm::vec3 start = vorn::facts::startPose.playerBody;
  // The height comes from the landscape function at the start's x and z; start.y is not used.
  const glm::vec3 eye(start.x, vorn::assets::landscapeHeight(start.x, start.z) + vorn::facts::startPose.playerRadius, start.z);
  const float yaw = glm::radians(vorn::facts::startPose.yawDegrees);
  // Yaw 0 looks along +z and yaw 90 along +x. The direction has no vertical part, which puts the
  // horizon on the middle row of the picture; the split into halves below relies on that.
  const glm::vec3 direction(std::sin(yaw), 0.0f, std::cos(yaw));
  const glm::mat4 viewProjection =
      glm::perspective(vorn::cameraTuning.verticalFieldOfView, static_cast<float>(kShotWidth) / kShotHeight,
                       vorn::cameraTuning.nearPlane, vorn::cameraTuning.farPlane) *
      glm::lookAt(eye, eye + direction, glm::vec3(0.0f, 1.0f, 0.0f));

  glViewport(0, 0, kShotWidth, kShotHeight);
  // Black marks the pixels that nothing was drawn on, and blackShare counts them.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(program);
  // Uniform calls act on the program in use, so glUseProgram has to come first. GL_FALSE fits
  // because glm stores matrices by column, as GL expects.
  glUniformMatrix4fv(glGetUniformLocation(program, "view_proj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(glGetUniformLocation(program, "picture"), 0);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawnMesh& mesh : meshes) {
    glBindTexture(GL_TEXTURE_2D, mesh.texture);
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glFinish();

  std::vector<unsigned char> pixels(static_cast<std::size_t>(kShotWidth) * kShotHeight * 4);
  // Rows must follow each other without padding, 800 * 4 = 3200 bytes apart, because blackShare
  // computes its positions that way.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kShotWidth, kShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  // Rows are bottom first. Below the horizon (the lower half) only a hole in the
  // ground, a culled face or the far plane could show the black clear colour.
  auto blackShare = [&](int firstRow, int lastRow) {
    int black = 0;
    for (int y = firstRow; y < lastRow; ++y) {
      for (int x = 0; x < kShotWidth; ++x) {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * kShotWidth + x) * 4];
        // The three colours are summed and alpha is left out: (4, 4, 3) still counts as black, (4,
        // 4, 4) does not.
        if (p[0] + p[1] + p[2] < 12) ++black;
      }
    }
    return static_cast<double>(black) / ((lastRow - firstRow) * kShotWidth);
  };
  // Half the picture is 300 * 800 = 240000 pixels, so fewer than 1200 black ones are allowed here.
  // The upper half may be mostly empty sky, but more than a tenth of it must be covered.
  EXPECT_LT(blackShare(0, kShotHeight / 2), 0.005);
  EXPECT_LT(blackShare(kShotHeight / 2, kShotHeight), 0.9) << "trees, the farmhouse and hills rise above the horizon";

  std::filesystem::create_directories("screenshots");
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // glReadPixels delivers the bottom row first and DevIL keeps a new image in the same order, so
  // the picture is upright without a flip.
  ilTexImage(kShotWidth, kShotHeight, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, pixels.data());
  // Without this, DevIL refuses to save over the picture left by an earlier run.
  ilEnable(IL_FILE_OVERWRITE);
  EXPECT_EQ(ilSave(IL_PNG, "screenshots/level_from_start.png"), IL_TRUE);
  ilDeleteImages(1, &image);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(2, renderbuffers);
  for (DrawnMesh& mesh : meshes) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(2, mesh.buffers);
  }
  // GL ignores the name 0 here, so materials without a picture need no special case.
  glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  glDeleteProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
}

}  // namespace
