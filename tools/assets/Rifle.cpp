/*
 * Builds the rifle as a single mesh out of boxes, prisms and a blob, then hands it to Assimp for
 * writing as 3DS. Each part is laid out in the design frame, turned into weapon space and merged
 * into one growing MeshData, its texture coordinates squeezed into the wood or metal half of the
 * atlas. The exporter function wraps such a mesh in a minimal scene: one node, one material, one
 * mesh.
 */
#include "tools/assets/Rifle.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

namespace vorn::assets {

namespace {

// Parts are designed in a view-like frame (x right, y up, −z forward); this turns
// that frame into the weapon space described in the header, without mirroring.
const glm::mat4 kDesignToWeapon(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(0, 1, 0, 0),
                                glm::vec4(0, 0, 0, 1));

enum class Finish { Wood, Metal };

// A prism along −z from z0 to z1 (z1 < z0) centred on (x, y).
std::vector<Face> tube(int sides, float r0, float r1, glm::vec3 start, float length) {
  // The quarter turn about x carries +y to −z, so the prism's y axis becomes the direction of the
  // barrel; the translation applies after it.
  const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), start), glm::radians(-90.0f), {1, 0, 0});
  return transformed(prismFaces(sides, r0, r1, length), m);
}

// Takes opposite corners, lo no greater than hi on each axis. The butt's corners give half sizes
// (0.16, 0.335, 0.5) around the centre (0, −0.285, −0.1).
std::vector<Face> span(glm::vec3 lo, glm::vec3 hi) { return boxFaces((hi - lo) * 0.5f, (hi + lo) * 0.5f); }

void appendPart(MeshData& rifle, const std::vector<Face>& designFaces, Finish finish) {
  MeshData part = meshFromFaces("", "", transformed(designFaces, kDesignToWeapon), 1.0f);
  const float offset = finish == Finish::Wood ? 0.05f : 0.55f;
  // Taken before any vertex is added: the part's indices count from its own zero, so after 24
  // earlier vertices its index 2 must become 26.
  const auto first = static_cast<std::uint32_t>(rifle.positions.size());
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    rifle.positions.push_back(part.positions[i]);
    rifle.normals.push_back(part.normals[i]);
    const glm::vec2 t = part.uvs[i];
    // Only the fraction of each coordinate counts, and the 0.05 margins keep parts off the atlas
    // edges and the middle seam. A u of 1.25 lands at 0.15 for wood and 0.65 for metal; floor also
    // brings negative values into range.
    rifle.uvs.push_back({offset + 0.4f * (t.x - std::floor(t.x)), 0.05f + 0.9f * (t.y - std::floor(t.y))});
  }
  for (std::uint32_t index : part.indices) rifle.indices.push_back(first + index);
}

}  // namespace

MeshData rifleMesh(const std::string& textureFile) {
  MeshData rifle;
  rifle.name = "M24_Rifle";
  rifle.material = textureFile;
  // Stock: butt, wrist and forend.
  appendPart(rifle, span({-0.16f, -0.62f, -0.6f}, {0.16f, 0.05f, 0.4f}), Finish::Wood);
  appendPart(rifle, span({-0.13f, -0.38f, -1.3f}, {0.13f, 0.05f, -0.6f}), Finish::Wood);
  appendPart(rifle, span({-0.14f, -0.26f, -3.2f}, {0.14f, 0.05f, -1.3f}), Finish::Wood);
  // Receiver, bolt sleeve and barrel.
  appendPart(rifle, span({-0.11f, 0.05f, -2.0f}, {0.11f, 0.3f, -0.8f}), Finish::Metal);
  appendPart(rifle, tube(8, 0.085f, 0.085f, {0.0f, 0.18f, -0.55f}, 0.3f), Finish::Metal);
  // Starts at the receiver's front face and runs 3.4 forward to z = −5.4, which is y = −5.4 in
  // weapon space.
  appendPart(rifle, tube(8, 0.075f, 0.06f, {0.0f, 0.18f, -2.0f}, 3.4f), Finish::Metal);
  // Bolt handle sticking out to the right, with its knob.
  const glm::mat4 handle = glm::rotate(glm::translate(glm::mat4(1.0f), {0.1f, 0.2f, -0.75f}), glm::radians(-90.0f), {0, 0, 1});
  // Turning −90 degrees about z carries +y to +x, so the handle leaves the receiver sideways.
  appendPart(rifle, transformed(prismFaces(6, 0.04f, 0.04f, 0.3f), handle), Finish::Metal);
  appendPart(rifle, transformed(blobFaces({0.07f, 0.07f, 0.07f}), glm::translate(glm::mat4(1.0f), {0.42f, 0.2f, -0.75f})), Finish::Metal);
  // Trigger guard and trigger.
  appendPart(rifle, span({-0.03f, -0.5f, -1.25f}, {0.03f, -0.44f, -0.85f}), Finish::Metal);
  appendPart(rifle, span({-0.02f, -0.44f, -1.08f}, {0.02f, -0.26f, -1.02f}), Finish::Metal);
  // Scope: mounts, eyepiece bell, tube, objective bell.
  appendPart(rifle, span({-0.05f, 0.3f, -1.2f}, {0.05f, 0.46f, -1.1f}), Finish::Metal);
  appendPart(rifle, span({-0.05f, 0.3f, -1.9f}, {0.05f, 0.46f, -1.8f}), Finish::Metal);
  appendPart(rifle, tube(8, 0.14f, 0.11f, {0.0f, 0.56f, -0.7f}, 0.3f), Finish::Metal);
  // The three scope sections meet at z = −1.0 and −2.2 with equal radii of 0.11; change a length
  // or radius together with its neighbour's.
  appendPart(rifle, tube(8, 0.11f, 0.11f, {0.0f, 0.56f, -1.0f}, 1.2f), Finish::Metal);
  appendPart(rifle, tube(8, 0.11f, 0.17f, {0.0f, 0.56f, -2.2f}, 0.35f), Finish::Metal);
  return rifle;
}

bool saveRifle3ds(const MeshData& mesh, const std::string& textureFile, const std::string& path) {
  // aiScene's destructor releases everything hung on it, so it is built with new[].
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("M24_Rifle");
  scene->mRootNode->mNumMeshes = 1;
  // The node refers to its mesh by position in the scene's mesh array, hence the 0.
  scene->mRootNode->mMeshes = new unsigned int[1]{0};

  auto* material = new aiMaterial();
  const aiString materialName("M24_Material");
  material->AddProperty(&materialName, AI_MATKEY_NAME);
  const aiColor3D white(1.0f, 1.0f, 1.0f);
  material->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
  const aiString texture(textureFile);
  material->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
  scene->mNumMaterials = 1;
  scene->mMaterials = new aiMaterial*[1]{material};

  auto* out = new aiMesh();
  out->mName = aiString(mesh.name);
  out->mMaterialIndex = 0;
  out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  // Normals and texture coordinates are read with the same index as positions, so all three arrays
  // must be equally long, as appendPart leaves them.
  out->mNumVertices = static_cast<unsigned int>(mesh.positions.size());
  out->mVertices = new aiVector3D[out->mNumVertices];
  out->mNormals = new aiVector3D[out->mNumVertices];
  out->mTextureCoords[0] = new aiVector3D[out->mNumVertices];
  out->mNumUVComponents[0] = 2;
  for (unsigned int i = 0; i < out->mNumVertices; ++i) {
    out->mVertices[i] = aiVector3D(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z);
    out->mNormals[i] = aiVector3D(mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z);
    out->mTextureCoords[0][i] = aiVector3D(mesh.uvs[i].x, mesh.uvs[i].y, 0.0f);
  }
  out->mNumFaces = static_cast<unsigned int>(mesh.triangleCount());
  out->mFaces = new aiFace[out->mNumFaces];
  for (unsigned int f = 0; f < out->mNumFaces; ++f) {
    out->mFaces[f].mNumIndices = 3;
    // Each face owns its index array and frees it with delete[], so faces can't share one.
    out->mFaces[f].mIndices = new unsigned int[3]{mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
  }
  scene->mNumMeshes = 1;
  scene->mMeshes = new aiMesh*[1]{out};

  Assimp::Exporter exporter;
  return exporter.Export(scene.get(), "3ds", path) == AI_SUCCESS;
}

}  // namespace vorn::assets
