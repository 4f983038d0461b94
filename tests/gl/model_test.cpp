/*
 * Writes small model files into a scratch folder, loads them through the model class and checks
 * what comes out: mesh order, names, textures, vertices, points and culling. OBJ text comes from a
 * small writer, and Assimp's exporter turns it into formats or material setups that the text
 * cannot express. Once loaded, a model takes its points and its culling decisions from a draw, so
 * tests change colours, the frustum or the global settings first and then draw. The fixture saves
 * those settings and puts them back.
 */
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl/FixtureImages.h"
#include "gl/SceneProgram.h"
#include "render/Model.h"
#include "render/MeshRules.h"
#include "render/RenderSettings.h"
#include "view/Frustum.h"
#include "support/GlTest.h"
#include "support/ScratchDir.h"

namespace {

using vorn::scene::MeshKind;
using vorn::scene::Model;

// Writes Wavefront OBJ text: each object one quad (two triangles) of its own, under
// a node of its name, optionally split over two materials into two meshes.
class ObjWriter {
 public:
  explicit ObjWriter(std::string mtlFile = "") {
    if (!mtlFile.empty()) text_ << "mtllib " << mtlFile << "\n";
  }
  // Material names have to exist in the material file named at construction. In OBJ a material
  // stays in force until the next usemtl, so a quad without one inherits that of the quad before
  // it.
  ObjWriter& quad(const std::string& name, const std::string& material = "",
                  const std::string& secondMaterial = "") {
    // Each quad is moved one unit along x, so quad 0 spans x from 0 to 1 and quad 1 from 1 to 2.
    const float x = static_cast<float>(quads_);
    text_ << "o " << name << "\n";
    text_ << "v " << x << " 0 0\nv " << x + 1 << " 0 0\nv " << x + 1 << " 1 0\nv " << x << " 1 0\n";
    text_ << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    // OBJ counts vertices from 1 and across the whole file, four to a quad. The second quad starts
    // at 5 and its faces use 5, 6, 7 and 5, 7, 8. One texture coordinate is written per vertex, so
    // both indices are the same.
    const int v = 4 * quads_ + 1;
    if (!material.empty()) text_ << "usemtl " << material << "\n";
    text_ << "f " << v << "/" << v << " " << v + 1 << "/" << v + 1 << " " << v + 2 << "/" << v + 2 << "\n";
    // Changing the material between the two triangles is what makes the importer split the object
    // into two meshes.
    if (!secondMaterial.empty()) text_ << "usemtl " << secondMaterial << "\n";
    text_ << "f " << v << "/" << v << " " << v + 2 << "/" << v + 2 << " " << v + 3 << "/" << v + 3 << "\n";
    ++quads_;
    return *this;
  }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  int quads_ = 0;
};

class ModelTest : public tm_test::SceneProgramTest {
 protected:
  void SetUp() override {
    tm_test::SceneProgramTest::SetUp();
    // The settings are global, so a test that switches culling would otherwise affect the tests
    // after it.
    savedSettings = vorn::renderSettings;
  }
  void TearDown() override {
    vorn::renderSettings = savedSettings;
    tm_test::SceneProgramTest::TearDown();
  }

  // The model works with the fixture's frustum by address: planes extracted after loading still
  // count at the next draw. The frustum therefore has to outlive the model.
  std::unique_ptr<Model> load(const std::string& path) {
    return std::make_unique<Model>(path.c_str(), &frustum);
  }

  static std::vector<std::string> namesOf(const Model& model) {
    std::vector<std::string> names;
    for (const auto& mesh : model.meshes) names.push_back(mesh.name);
    return names;
  }

  vorn::RenderSettings savedSettings;
  vorn::Frustum frustum;
  tm_test::ScratchDir dir;
};

TEST_F(ModelTest, ObjImportKeepsNodeNamesMaterialsAndFileCoordinates) {
  // The material file refers to its pictures through this subfolder, so it also tests that paths
  // are resolved from the model's own directory.
  std::filesystem::create_directories(dir.path() / "tex");
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "tex/paint.png").string(), 2, 2, {200, 0, 0, 255}));
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "tex/shine.png").string(), 2, 2, {0, 0, 200, 255}));
  dir.write("scene.mtl",
            "newmtl painted\nKd 1 1 1\nmap_Kd tex/paint.png\nmap_Ks tex/shine.png\n"
            "newmtl bare\nKd 0.5 0.5 0.5\n");
  // The tree is written first although the house has to come first after loading, so plain file
  // order would fail.
  const std::string obj = dir.write(
      "scene.obj", ObjWriter("scene.mtl").quad("OakTree", "bare").quad("House_Roof_2", "painted", "bare").text());

  auto model = load(obj);
  EXPECT_EQ(model->directory, dir.path().string());
  // Buildings first; the two materials of one object give two meshes of one name.
  ASSERT_EQ(namesOf(*model), (std::vector<std::string>{"House_Roof_2", "House_Roof_2", "OakTree"}));
  // The order of the two meshes with the same name is left open; the one with textures is the
  // painted one.
  const auto& painted = model->meshes[0].textures.empty() ? model->meshes[1] : model->meshes[0];
  ASSERT_EQ(painted.textures.size(), 2u);
  EXPECT_EQ(painted.textures[0].type, "texture_diffuse");
  EXPECT_EQ(painted.textures[1].type, "texture_specular");
  for (const auto& texture : painted.textures) EXPECT_TRUE(glIsTexture(texture.id));
  EXPECT_EQ(model->meshes[2].kind, MeshKind::Tree);

  // Vertices as the file has them (node transforms not applied), one triangle each,
  // flat normals generated, v flipped.
  const auto& tree = model->meshes[2];
  // Two triangles of three indices. The tree is quad 0 of the file, which is why its x has to stay
  // between 0 and 1.
  ASSERT_EQ(tree.indices.size(), 6u);
  for (const auto& vertex : tree.vertices) {
    EXPECT_GE(vertex.position.x, 0.0f);
    EXPECT_LE(vertex.position.x, 1.0f);
    EXPECT_EQ(vertex.normal, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(vertex.texCoords.y, 1.0f - vertex.position.y);
  }
}

TEST_F(ModelTest, ThreeDsImportNestsMeshesUnderNamedNodes) {
  const std::string obj = dir.write("gun.obj", ObjWriter().quad("Barrel").quad("Stock").text());
  Assimp::Importer importer;
  // The importer owns this scene, so it has to stay alive until the export is done.
  const aiScene* scene = importer.ReadFile(obj, 0);
  ASSERT_NE(scene, nullptr);
  const std::string threeDs = (dir.path() / "gun.3ds").string();
  Assimp::Exporter exporter;
  ASSERT_EQ(exporter.Export(scene, "3ds", threeDs), aiReturn_SUCCESS) << exporter.GetErrorString();

  auto model = load(threeDs);
  ASSERT_EQ(model->meshes.size(), 2u);
  // The format may alter names, so the test asks only that the two differ and does not compare
  // them with Barrel and Stock.
  std::set<std::string> names;
  for (const auto& mesh : model->meshes) {
    names.insert(mesh.name);
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(glm::length(mesh.vertices[0].normal), 1.0f);
  }
  EXPECT_EQ(names.size(), 2u) << "each mesh under a node of its own";
}

TEST_F(ModelTest, EveryTextureReferenceLoadsAgainInMaterialOrder) {
  // OBJ materials hold one texture per kind: add a second diffuse one in memory and
  // hand the model Assimp's own binary format, which keeps them all.
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "same.png").string(), 2, 2, {0, 200, 0, 255}));
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "spec.png").string(), 2, 2, {9, 9, 9, 255}));
  dir.write("m.mtl", "newmtl three\nmap_Kd same.png\nmap_Ks spec.png\n");
  const std::string obj = dir.write("m.obj", ObjWriter("m.mtl").quad("Bench", "three").text());
  Assimp::Importer importer;
  ASSERT_NE(importer.ReadFile(obj, 0), nullptr);
  // The orphaned scene no longer belongs to the importer and is deleted by this pointer. Ownership
  // is needed because the material is about to be changed.
  std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
  // The material is reached through the mesh, as an importer may place a default material at index
  // 0.
  aiMaterial* material = scene->mMaterials[scene->mMeshes[0]->mMaterialIndex];
  const aiString sameFile("same.png");
  // Slot 0 already holds the diffuse texture from the file, so the second reference goes to slot
  // 1. Both name the same picture.
  material->AddProperty(&sameFile, AI_MATKEY_TEXTURE_DIFFUSE(1));
  const std::string binary = (dir.path() / "m.assbin").string();
  Assimp::Exporter exporter;
  ASSERT_EQ(exporter.Export(scene.get(), "assbin", binary), aiReturn_SUCCESS) << exporter.GetErrorString();

  auto model = load(binary);
  ASSERT_EQ(model->meshes.size(), 1u);
  const auto& textures = model->meshes[0].textures;
  ASSERT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures[0].type, "texture_diffuse");
  EXPECT_EQ(textures[1].type, "texture_diffuse");
  EXPECT_EQ(textures[2].type, "texture_specular");
  // Different names show that no texture is shared between references. Deleting or changing one
  // leaves the other as it was.
  EXPECT_NE(textures[0].id, textures[1].id) << "the same file twice is two textures";
  EXPECT_NE(textures[1].id, textures[2].id);
}

TEST_F(ModelTest, LargeModelsStartEBCDFAG) {
  ObjWriter writer;
  // A..Y in reverse, then a name that sorts first but lies beyond the 25 sorted slots.
  for (char letter = 'Y'; letter >= 'A'; --letter) writer.quad(std::string("Piece_") + letter);
  writer.quad("Piece_0");
  auto model = load(dir.write("many.obj", writer.text()));
  ASSERT_EQ(model->meshes.size(), 26u);
  const std::vector<std::string> names = namesOf(*model);
  // Plain sorting would start A, B, C, D, E, F, G. Here E takes the place of A, F that of E and A
  // that of F, while B, C, D and G stay put.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
            (std::vector<std::string>{"Piece_E", "Piece_B", "Piece_C", "Piece_D", "Piece_F", "Piece_A", "Piece_G"}));
  EXPECT_EQ(names[24], "Piece_Y");
  // A digit sorts before the letters, so Piece_0 would lead if the sorting covered all 26 meshes.
  EXPECT_EQ(names[25], "Piece_0") << "beyond slot 25 the file order stays";
}

TEST_F(ModelTest, PaintedMeshesEarnPointsByKindAtTheNextDraw) {
  auto model = load(dir.write("kinds.obj",
                              ObjWriter().quad("Bench").quad("Grass").quad("OakTree").quad("Window").quad("Rock").text()));
  ASSERT_EQ(model->meshes.size(), 5u);
  EXPECT_EQ(model->points, 0);
  // A mesh without a target counts as painted in any colour but white, here red. The others need
  // exactly their target colour.
  for (auto& mesh : model->meshes) {
    mesh.setColour(mesh.targetColour == vorn::scene::kNoTarget ? glm::vec3(1, 0, 0) : mesh.targetColour);
  }
  model->draw(*shader);
  // One addend for each mesh, 800 in all.
  EXPECT_EQ(model->points, 100 + 150 + 200 + 250 + 100);

  for (auto& mesh : model->meshes) {
    if (mesh.name == "Bench") mesh.setColour(glm::vec3(1.0f));
  }
  EXPECT_EQ(model->points, 800) << "points change only when drawn";
  // The total is counted anew at each draw and not added up: without the bench's 100 it is 700,
  // not 1500.
  model->draw(*shader);
  EXPECT_EQ(model->points, 700);
}

TEST_F(ModelTest, CullingSkipsBoxesOutsideTheViewAndStillCountsTheirPoints) {
  auto model = load(dir.write("cull.obj", ObjWriter().quad("Seen").quad("Behind").quad("Unboxed").text()));
  ASSERT_EQ(model->meshes.size(), 3u);
  // Boxes are matched by mesh name and need not fit the geometry; the quads themselves lie at z =
  // 0.
  model->setBounds({{"Seen", {{-1, -1, -10}, {1, 1, -8}}}, {"Behind", {{-1, -1, 8}, {1, 1, 10}}}});
  // Looking down -z from z = 5: the origin (the unboxed mesh's point) is in view.
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
  frustum.extractPlanes(projection * glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)));
  for (auto& mesh : model->meshes) mesh.setColour({1, 0, 0});

  vorn::renderSettings.cullingEnabled = true;
  // draw returns the number of meshes it skipped. From z = 5, the box at 8 to 10 is behind the
  // camera, while the box at -10 to -8 and the origin lie ahead.
  EXPECT_EQ(model->draw(*shader), 1);
  EXPECT_EQ(model->points, 300);
  // The count is asserted first because the brackets on the next line would add a missing entry
  // themselves.
  ASSERT_EQ(model->bounds.count("Unboxed"), 1u) << "a zero box is added for a name without one";
  EXPECT_EQ(model->bounds["Unboxed"].max, glm::vec3(0.0f));

  // Looking away from the origin: now the unboxed mesh is culled too.
  frustum.extractPlanes(projection * glm::lookAt(glm::vec3(0, 0, -5), glm::vec3(0, 0, -10), glm::vec3(0, 1, 0)));
  // From z = -5 the box at -10 to -8 is 3 to 5 units ahead. The box at 8 to 10 and the origin are
  // both behind, hence two.
  EXPECT_EQ(model->draw(*shader), 2);

  vorn::renderSettings.cullingEnabled = false;
  EXPECT_EQ(model->draw(*shader), 0);
  EXPECT_EQ(model->points, 300);

  // A model of one mesh is never culled.
  vorn::renderSettings.cullingEnabled = true;
  auto single = load(dir.write("one.obj", ObjWriter().quad("Behind").text()));
  // The copied box still lies behind the camera, so in a model of several meshes this one would be
  // skipped.
  single->setBounds(model->bounds);
  EXPECT_EQ(single->draw(*shader), 0);
}

TEST_F(ModelTest, FilesThatCannotBeImportedLeaveAnEmptyModel) {
  testing::internal::CaptureStdout();
  auto missing = load((dir.path() / "missing.obj").string());
  const std::string report = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so this checks the prefix of
  // the report.
  EXPECT_EQ(report.rfind("Assimp reports error: ", 0), 0u) << report;
  // The bare prefix with its line end is the shortest possible report, and anything longer
  // contains a reason.
  EXPECT_GT(report.size(), std::string("Assimp reports error: \n").size()) << "with the importer's reason";
  EXPECT_EQ(report.back(), '\n');
  EXPECT_TRUE(missing->meshes.empty());
  EXPECT_EQ(missing->draw(*shader), 0);
  EXPECT_EQ(missing->points, 0);
}

TEST_F(ModelTest, PointAndLineFilesImportWithZeroNormals) {
  // The file has four points and one line but no faces, so there is nothing to compute a normal
  // from and zero is expected.
  auto points = load(dir.write("points.obj", "o Dots\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\np 1 2 3 4\nl 1 4\n"));
  ASSERT_FALSE(points->meshes.empty());
  for (const auto& mesh : points->meshes) {
    for (const auto& vertex : mesh.vertices) EXPECT_EQ(vertex.normal, glm::vec3(0.0f)) << mesh.name;
    // An index past the vertices would make the draws below read outside the buffer.
    for (auto index : mesh.indices) EXPECT_LT(index, mesh.vertices.size());
  }
  // Neither call has a result to compare; they show that meshes without real triangles can go
  // through both ways of drawing.
  points->draw(*shader);
  points->drawGeometry();
}

}  // namespace
