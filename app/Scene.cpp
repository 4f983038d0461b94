/*
 * Builds, places, animates and releases the game's long-lived objects, which all live in one
 * Scene. createScene must come first, placeScene then fills the physics world and the starting
 * transforms, animateCubes runs once per frame, and releaseScene needs the GL context still alive.
 * Several objects hold plain pointers to others, the cubes to the scene program and both models to
 * the frustum, so the order of creation and release matters.
 */
#include "app/Scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>

#include "base/Facts.h"
#include "render/WidePath.h"

namespace vorn {

namespace {

const glm::vec3 kSmallCubeColour{0.0f, 1.0f, 0.0f};
constexpr float kPickupBoxMass = 0.1f;
constexpr float kPlayerMass = 100.0f;
const glm::vec3 kGroundPlaneOrigin{0.0f, -0.5f, 0.0f};
constexpr double kOrbitRadius = 0.7;
constexpr float kOrbitHeight = 2.0f;

}  // namespace

// The sum is used as radians, so cube 1 in step 1 stands at 37 radians, about 320 degrees, which
// is x +0.54 and z -0.45 from the centre. The result is a pure translation: the cubes neither turn
// nor scale, and their height does not follow the centre's.
glm::mat4 orbitTransform(int i, int orbitFrame, float centreX, float centreZ) {
  const double angle = (i * 360) / 10 + orbitFrame;
  const glm::vec3 position(static_cast<float>(kOrbitRadius * std::cos(angle) + centreX), kOrbitHeight,
                           static_cast<float>(kOrbitRadius * std::sin(angle) + centreZ));
  return glm::translate(glm::mat4(1.0f), position);
}

void createScene(Scene& scene, Platform& window) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  window.setTitle(facts::names.windowTitle);

  scene.sceneProgram = std::make_unique<Shader>(facts::gamePath(facts::assetFiles.sceneVertexShader).c_str(),
                                                facts::gamePath(facts::assetFiles.sceneFragmentShader).c_str());
  scene.depthProgram = std::make_unique<Shader>(facts::gamePath(facts::assetFiles.depthVertexShader).c_str(),
                                                facts::gamePath(facts::assetFiles.depthFragmentShader).c_str());

  glm::mat4 identity(1.0f);
  scene.bigCube = std::make_unique<scene::Cube>(identity, scene.sceneProgram.get());
  scene.bigCube->setColour(kBigCubeColour);
  // Room for the full count up front, so that adding cubes does not move those already stored.
  scene.smallCubes.reserve(rules::smallCubeCount);
  for (int i = 0; i < rules::smallCubeCount; ++i) {
    scene.smallCubes.push_back(scene::Cube(identity, scene.sceneProgram.get()));
    scene.smallCubes.back().setColour(kSmallCubeColour);
  }

  // Made before any model import, so it loads with the image library's default origin.
  scene.sceneTexture =
      std::make_unique<Texture>(widenPath(facts::gamePath(facts::assetFiles.sceneTexture)).c_str());

  scene.physics = std::make_unique<PhysicsManager>();
  scene.camera = std::make_unique<Camera>(facts::startPose.eyeBeforeFirstGame);
  scene.playerState = std::make_unique<PlayerState>();
  scene.overlay = std::make_unique<HUD>(static_cast<float>(windowSize.windowWidth),
                                        static_cast<float>(windowSize.windowHeight));
  // Must exist before the two models below, which are given its address.
  scene.frustum = std::make_unique<Frustum>();

  scene.rifle = std::make_unique<scene::Model>(facts::gamePath(facts::assetFiles.rifleModel).c_str(), scene.frustum.get());
  scene.level = std::make_unique<scene::Model>(facts::gamePath(facts::assetFiles.levelModel).c_str(), scene.frustum.get());
  const std::vector<scene::Mesh>& meshes = scene.level->meshes;
  for (int i = 0; i < static_cast<int>(meshes.size()); ++i) {
    std::cout << meshes[i].name << std::endl;
    // When two meshes share a name, the later index replaces the earlier one.
    scene.meshIndexByName[meshes[i].name] = i;
  }

  // The `figures` member is not made here: its constructor reads uniform locations, so it can only
  // follow this link.
  scene.sceneProgram->link();
  scene.depthProgram->link();
  scene.paintBalls = std::make_unique<PaintBallView>();
  scene.physicsView = std::make_unique<PhysicsView>();
}

void placeScene(Scene& scene) {
  const glm::vec3 noSize(0.0f);
  // The box is added with the cube's matrix as creation left it; swapping this with the next line
  // would hand over the raised and scaled transform instead.
  scene.physics->addObject('b', kPickupBoxMass, scene.bigCube->modelMatrix, noSize);
  scene.bigCube->modelMatrix = glm::scale(bigCubeStartTransform(), glm::vec3(kBigCubeScale));
  // Step 0 around the origin is just a starting place; the first animateCubes call moves the cubes
  // around the big one.
  for (int i = 0; i < static_cast<int>(scene.smallCubes.size()); ++i)
    scene.smallCubes[i].modelMatrix = orbitTransform(i, 0, 0.0f, 0.0f);

  glm::mat4 groundPlane = glm::translate(glm::mat4(1.0f), kGroundPlaneOrigin);
  scene.physics->addObject('p', 0.0f, groundPlane, noSize);
  glm::mat4 playerStart = glm::translate(glm::mat4(1.0f), scene.playerPosition);
  scene.physics->addObject('c', kPlayerMass, playerStart, noSize);
  scene.physics->addObject('w', 0.0f, playerStart, noSize);
  // Comes after the addObject calls, so the boxes are asked for once the world has been filled.
  scene.level->setBounds(scene.physics->getBoundingBoxes());
}

// Resetting an empty pointer does nothing, so a sky or figures that were never made are no special
// case. The figures go before the scene program, which has to outlive them. The program goes
// before the cubes and the frustum before the models, so those destructors must not use the
// pointers they were given.
void releaseScene(Scene& scene) {
  scene.sky.reset();
  scene.figures.reset();
  scene.physicsView.reset();
  scene.paintBalls.reset();
  scene.sceneProgram.reset();
  scene.bigCube.reset();
  scene.sceneTexture.reset();
  scene.camera.reset();
  scene.meshIndexByName.clear();
  scene.frustum.reset();
  scene.level.reset();
  scene.rifle.reset();
  scene.physics.reset();
  scene.smallCubes.clear();
  scene.playerState.reset();
  scene.overlay.reset();
  scene.depthProgram.reset();
}

void animateCubes(Scene& scene, float deltaTime) {
  // Updated first, so the small cubes circle this frame's position and not the last one's.
  scene.bigCube->update(deltaTime, glm::mat4(1.0f));
  // A reference to the live matrix. Column 3 holds the translation, from which the orbit takes x
  // and z.
  const glm::mat4& centre = scene.bigCube->modelMatrix;
  for (int i = 0; i < static_cast<int>(scene.smallCubes.size()); ++i)
    scene.smallCubes[i].modelMatrix = orbitTransform(i, scene.orbitFrame, centre[3][0], centre[3][2]);
  scene.orbitFrame += 1;
}

}  // namespace vorn
