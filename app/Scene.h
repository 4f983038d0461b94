#pragma once
#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameConfig.h"
#include "app/PaintBallView.h"
#include "app/PhysicsView.h"
#include "app/PlayerFigures.h"
#include "app/SkyView.h"
#include "platform/Platform.h"
#include "base/Facts.h"
#include "physics/PhysicsManager.h"
#include "physics/PickUpCube.h"
#include "physics/PlayerState.h"
#include "render/Cube.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "view/Camera.h"
#include "view/Frustum.h"
#include "view/HUD.h"

namespace vorn {

// The floating cube's green, also the colour of the overlay's arrow that leads to it.
inline constexpr glm::vec3 kBigCubeColour{0.2f, 0.8f, 0.2f};

// Every long-lived object of the game, in declaration order, each with one owner and
// program lifetime. Created once by createScene(), placed by placeScene(), released
// by releaseScene() while the GL context still exists. Nothing is rebuilt for a new game.
struct Scene {
  std::unique_ptr<Shader> sceneProgram;   // lit pass: meshes and cubes
  std::unique_ptr<Shader> depthProgram;   // the one shadow pass
  std::unique_ptr<Texture> sceneTexture;  // held, never bound
  std::unique_ptr<scene::Cube> bigCube;   // carries the pick-up box
  std::unique_ptr<Camera> camera;
  std::unique_ptr<HUD> overlay;
  std::unique_ptr<PlayerState> playerState;
  std::vector<scene::Cube> smallCubes;    // orbit the big cube; move-only values
  std::unique_ptr<PhysicsManager> physics;
  std::unique_ptr<scene::Model> rifle;
  std::unique_ptr<scene::Model> level;
  std::unique_ptr<Frustum> frustum;       // both models point at it
  std::map<std::string, int> meshIndexByName;  // level mesh name -> position in level->meshes
  std::unique_ptr<PaintBallView> paintBalls;   // F6: shots in flight
  std::unique_ptr<PhysicsView> physicsView;    // F7: the collision shapes as lines
  std::unique_ptr<PlayerFigures> figures;      // the other players of a shared match; made for one only
  std::unique_ptr<SkyView> sky;                // the daylight sky; made when first asked for

  int orbitFrame = 1;                          // the small cubes' orbit step, one per game frame
  glm::vec3 playerPosition = facts::startPose.playerBody;  // the player body's position after the last step
  bool pickupActive = true;                    // the big cube and its box are still in the game
  // In a shared match: this player's points as the server counts them, shown instead of
  // the level's sum (which counts everyone's paint).
  std::optional<int> ownPoints;
};

// Creation phase: GL state, the window title, programs, cubes, texture, physics,
// camera, player state, overlay, frustum, models, the level's mesh names on standard
// output (one per line), the mesh index map; links the programs last, because the
// cubes bind their attribute locations on the scene program first.
void createScene(Scene& scene, Platform& window);

// Placement phase: the big cube's raised and turned transform, the pick-up box, the
// small cubes, the ground plane, the player body, the level's physics world, and the
// world's bounding boxes handed to the level model for culling.
void placeScene(Scene& scene);

// Releases the objects in the shutdown order: scene program, big cube, texture,
// camera, then the rest in reverse declaration order.
void releaseScene(Scene& scene);

// One game frame of cube animation: the big cube oscillates and spins by deltaTime;
// the small cubes orbit it by one radian per frame (not per second).
void animateCubes(Scene& scene, float deltaTime);

// Where small cube i sits in orbit step `orbitFrame` around a centre (x, z): angle
// (i * 360) / 10 + orbitFrame radians, radius 0.7, height 2.
glm::mat4 orbitTransform(int i, int orbitFrame, float centreX, float centreZ);

}  // namespace vorn
