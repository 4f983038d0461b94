#include "render/Model.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "render/MeshRules.h"
#include "render/RenderSettings.h"
#include "render/Texture.h"
#include "render/WidePath.h"
#include "view/Frustum.h"

namespace vorn::scene {

namespace {

constexpr unsigned kImportFlags = aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs;

std::string textOf(const aiString& text) {
  return std::string(text.C_Str(), std::min<std::size_t>(text.length, kMaxImporterTextBytes));
}

// The errors the importer logs while it reads one file. A file can import while parts
// of it were unusable (a missing or damaged material library falls back to default
// materials, silently as far as the import's result goes); the log is the only place
// that says so. Installs the importer's process-wide logger for its own lifetime.
class ImportErrorLog : public Assimp::LogStream {
 public:
  ImportErrorLog() {
    Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(this, Assimp::Logger::Err);
  }
  ~ImportErrorLog() override {
    Assimp::DefaultLogger::get()->detachStream(this, Assimp::Logger::Err);
    Assimp::DefaultLogger::kill();
  }
  ImportErrorLog(const ImportErrorLog&) = delete;
  ImportErrorLog& operator=(const ImportErrorLog&) = delete;

  // Messages arrive as "Error, T0: text\n"; only the text is kept.
  void write(const char* message) override {
    std::string text(message);
    const std::size_t start = text.find(": ");
    if (start != std::string::npos) text.erase(0, start + 2);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    messages.push_back(text);
  }

  std::vector<std::string> messages;
};

}  // namespace

Model::Model(const char* path, Frustum* frustum) : frustum(frustum) {
  importFile(path);
  orderForDrawing(meshes);
}

void Model::importFile(const char* path) {
  ImportErrorLog errorLog;
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path, kImportFlags);
  if (!scene || scene->mFlags == AI_SCENE_FLAGS_INCOMPLETE || !scene->mRootNode) {
    std::cout << "Assimp reports error: " << importer.GetErrorString() << std::endl;
    return;
  }
  // Imported, but with parts the importer could not use: said the same way.
  for (const std::string& message : errorLog.messages) std::cout << "Assimp reports error: " << message << std::endl;
  directory = directoryOf(path);
  walkNode(scene->mRootNode, scene);
}

void Model::walkNode(const aiNode* root, const aiScene* scene) {
  // Depth first, each node before its children, children in order. An explicit
  // stack: a file's nesting depth must not decide the depth of our call stack.
  std::vector<const aiNode*> pending{root};
  while (!pending.empty()) {
    const aiNode* node = pending.back();
    pending.pop_back();
    const std::string name = textOf(node->mName);
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const unsigned meshIndex = node->mMeshes[i];
      if (meshIndex < scene->mNumMeshes) meshes.push_back(convertMesh(scene->mMeshes[meshIndex], scene, name));
    }
    for (unsigned child = node->mNumChildren; child-- > 0;) pending.push_back(node->mChildren[child]);
  }
}

Mesh Model::convertMesh(const aiMesh* mesh, const aiScene* scene, const std::string& name) {
  // Point and line meshes and damaged files may come without normals, texture
  // coordinates or faces: what is missing stays zero or empty.
  const unsigned vertexCount = mesh->mVertices ? mesh->mNumVertices : 0;
  std::vector<Vertex> vertices(vertexCount);
  for (unsigned i = 0; i < vertexCount; ++i) {
    const aiVector3D& p = mesh->mVertices[i];
    vertices[i].position = {p.x, p.y, p.z};
    if (mesh->mNormals) {
      const aiVector3D& n = mesh->mNormals[i];
      vertices[i].normal = {n.x, n.y, n.z};
    }
    if (mesh->mTextureCoords[0]) {
      const aiVector3D& uv = mesh->mTextureCoords[0][i];
      vertices[i].texCoords = {uv.x, uv.y};
    }
  }

  std::vector<std::uint32_t> indices;
  const unsigned faceCount = mesh->mFaces ? mesh->mNumFaces : 0;
  for (unsigned f = 0; f < faceCount; ++f) {
    const aiFace& face = mesh->mFaces[f];
    if (!face.mIndices) continue;
    const auto end = face.mIndices + face.mNumIndices;
    // A face naming a vertex that does not exist is dropped whole.
    if (std::any_of(face.mIndices, end, [&](unsigned index) { return index >= vertexCount; })) continue;
    indices.insert(indices.end(), face.mIndices, end);
  }

  std::vector<MeshTexture> textures;
  if (scene->mMaterials && mesh->mMaterialIndex < scene->mNumMaterials) {
    const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
    textures = collectMaterialTextures(material, aiTextureType_DIFFUSE, "texture_diffuse");
    std::vector<MeshTexture> specular = collectMaterialTextures(material, aiTextureType_SPECULAR, "texture_specular");
    textures.insert(textures.end(), specular.begin(), specular.end());
  }
  return Mesh(std::move(vertices), std::move(indices), std::move(textures), name);
}

std::vector<MeshTexture> Model::collectMaterialTextures(const aiMaterial* material, aiTextureType type,
                                                        const std::string& typeText) {
  // Every reference loads its image again: nothing is shared between meshes.
  std::vector<MeshTexture> textures;
  for (unsigned i = 0; i < aiGetMaterialTextureCount(material, type); ++i) {
    aiString fetched;
    aiGetMaterialTexture(material, type, i, &fetched);
    const std::string path = materialTexturePath(directory, textOf(fetched));
    textures.push_back({loadTextureFile(widenPath(path).c_str()), typeText});
  }
  return textures;
}

int Model::draw(const Shader& shader) {
  const RenderSettings settings = renderSettings;
  const bool culling = meshes.size() > 1 && settings.cullingEnabled && frustum;
  int sum = 0;
  int culled = 0;
  for (Mesh& mesh : meshes) {
    bool visible = true;
    if (culling) {
      // A name without a box gets a zero box: it is tested as the point at the origin.
      const BoundingBox& box = bounds[mesh.name];
      visible = frustum->isBoxVisible(box.min, box.max);
    }
    if (visible) {
      mesh.draw(shader, settings.linearFiltering, settings.transparencyEnabled, settings.mipmapMode);
    } else {
      ++culled;
    }
    if (mesh.painted) sum += pointsForKind(mesh.kind);
  }
  points = sum;
  return culled;
}

void Model::drawGeometry() const {
  for (const Mesh& mesh : meshes) {
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
  }
}

void Model::setBounds(const std::map<std::string, BoundingBox>& newBounds) { bounds = newBounds; }

}  // namespace vorn::scene
