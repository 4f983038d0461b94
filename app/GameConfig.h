#pragma once
// Program-wide game values: the window size that the frame loop and the game frame
// share, the fixed rules of a game, and the asset paths (relative to the working
// directory, which must hold Quillmoor/).
#include <glm/vec3.hpp>

namespace vorn {

// Size of the drawing area in pixels: from the command line at start, read back
// from the window by every game frame (a height of 0 is stored as 1).
struct WindowSize {
  int windowWidth = 800;
  int windowHeight = 600;
};
extern WindowSize windowSize;

namespace rules {
constexpr int gameLengthSeconds = 200;      // countdown at the start of a game
constexpr int pointsToWin = 3000;
constexpr double titleLettersUntil = 10.0;  // seconds on the title timer
constexpr double loadingTextUntil = 15.0;
constexpr glm::vec3 playerStart{-134.0f, 4.0f, -45.0f};  // where the player body starts
constexpr glm::vec3 cameraStart{0.0f, 4.0f, 0.0f};       // the eye before the first game frame
constexpr float jumpHeightLimit = 4.0f;  // the ground test allows a jump at or below this height
constexpr int smallCubeCount = 11;
}  // namespace rules

namespace assets {
constexpr const char* sceneVertexShader = "./Quillmoor/Shaders/Shadow.vert";
constexpr const char* sceneFragmentShader = "./Quillmoor/Shaders/Shadow.frag";
constexpr const char* depthVertexShader = "./Quillmoor/Shaders/Depth_vs.vert";
constexpr const char* depthFragmentShader = "./Quillmoor/Shaders/Depth_fs.frag";
constexpr const char* physicsViewVertexShader = "./Quillmoor/Shaders/Physics_vs.vert";
constexpr const char* physicsViewFragmentShader = "./Quillmoor/Shaders/Physics_fs.frag";
constexpr const wchar_t* sceneTexture = L"./Quillmoor/Textures/push.jpg";
constexpr const char* rifleModel = "./Quillmoor/Models/gun/M24_R_Low_Poly_Version_3ds.3ds";
constexpr const char* levelModel = "./Quillmoor/Models/Level/Free Cartoon Land 2.obj";
}  // namespace assets

}  // namespace vorn
