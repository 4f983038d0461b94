#pragma once
// The game's facts: the file paths, object and body names, start pose, paint colours,
// shader interface names and overlay line places that the game, the asset builder,
// the automated player and the tests must agree on. Each is spelled here once; a
// change here changes all of them together.
//
// Does: constants and the few string joins that turn them into the paths the game
// opens. Does not: read files, touch GL, or decide anything at run time.
//
// Sections: asset tree and files · sounds · names · start pose · paint · shader
// interface · overlay places.
#include <glm/vec3.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace vorn::facts {

// ---- asset tree and files -------------------------------------------------------

// The directory below the game's working directory that holds every file it reads.
struct AssetTree {
  const char* directory = "Quillmoor";
  // How the physics world's path spells the directory; mapped onto `directory` when
  // the file is opened (see assetTreePath).
  const char* worldFileSpelling = "QUILLMOOR";
};
inline constexpr AssetTree assetTree{};

// The files of the tree, relative to its directory.
struct AssetFiles {
  const char* sceneVertexShader = "Shaders/Shadow.vert";
  const char* sceneFragmentShader = "Shaders/Shadow.frag";
  const char* depthVertexShader = "Shaders/Depth_vs.vert";
  const char* depthFragmentShader = "Shaders/Depth_fs.frag";
  const char* overlayVertexShader = "Shaders/Hud_vs.vert";
  const char* overlayFragmentShader = "Shaders/Hud_fs.frag";
  const char* physicsViewVertexShader = "Shaders/Physics_vs.vert";
  const char* physicsViewFragmentShader = "Shaders/Physics_fs.frag";
  const char* sceneTexture = "Textures/push.jpg";
  const char* overlayTexture = "Textures/text.dds";
  const char* overlayFont = "Fonts/arial.ttf";
  const char* levelModel = "Models/Level/Free Cartoon Land 2.obj";
  const char* levelWorld = "Models/Level/Free Cartoon Land 2.blend.bullet";
  const char* rifleModel = "Models/gun/M24_R_Low_Poly_Version_3ds.3ds";
};
inline constexpr AssetFiles assetFiles{};

// "./Quillmoor/<file>": the path the game opens for a file of the tree.
std::string gamePath(std::string_view file);
// "./QUILLMOOR/Models/Level/...": the physics world's path as the game names it.
std::string worldFileGamePath();
// "Quillmoor/<file>": a file of the tree relative to the folder that holds the tree.
std::string treePath(std::string_view file);

// Spells the first directory of `path` (after an optional "./") as the asset tree
// when it names the tree in any letter case, so that "./QUILLMOOR/x" reaches
// "./Quillmoor/x" on a case-sensitive file system. Every other path is returned
// unchanged.
std::string assetTreePath(const std::string& path);

// The level the game plays, as recordings and the match protocol name it: where its two
// files are opened from and the CRC-32 of each (0 for a file that cannot be read).
struct LevelFingerprint {
  std::string modelPath;
  std::string worldPath;
  std::uint32_t modelCrc = 0;
  std::uint32_t worldCrc = 0;
};
LevelFingerprint levelFingerprint();

// ---- sounds -------------------------------------------------------------------------

// What a player hears: one mono file each, made by the asset builder.
enum class Sound { GameStart, Shot, DryClick, ColourClick, Splat, SplatScored, SplatWasted, PickUp, Tick, Won, Lost };

struct SoundFile {
  Sound sound;
  const char* file;  // below the tree
};
// Every sound, in the order of `Sound`.
inline constexpr SoundFile soundFiles[] = {
    {Sound::GameStart, "Sounds/start.flac"},         {Sound::Shot, "Sounds/shot.flac"},
    {Sound::DryClick, "Sounds/dry-click.flac"},      {Sound::ColourClick, "Sounds/colour-click.flac"},
    {Sound::Splat, "Sounds/splat.flac"},             {Sound::SplatScored, "Sounds/splat-scored.flac"},
    {Sound::SplatWasted, "Sounds/splat-wasted.flac"}, {Sound::PickUp, "Sounds/pick-up.flac"},
    {Sound::Tick, "Sounds/tick.flac"},               {Sound::Won, "Sounds/won.flac"},
    {Sound::Lost, "Sounds/lost.flac"},
};
inline constexpr std::size_t soundCount = std::size(soundFiles);

constexpr bool soundFilesInOrder() {
  for (std::size_t i = 0; i < soundCount; ++i)
    if (static_cast<std::size_t>(soundFiles[i].sound) != i) return false;
  return true;
}
static_assert(soundFilesInOrder(), "soundFiles must list every Sound in its order");

// ---- names ------------------------------------------------------------------------

struct Names {
  const char* windowTitle = "Teblin Marquo";
  // The level's ground: its object in the model file, its mesh and its physics body.
  const char* landscape = "Landscape_Plane_Landscape";
};
inline constexpr Names names{};

// ---- start pose --------------------------------------------------------------------

struct StartPose {
  glm::vec3 playerBody{-134.0f, 4.0f, -45.0f};   // the player sphere's centre before it drops
  glm::vec3 eyeBeforeFirstGame{0.0f, 4.0f, 0.0f};  // the camera until the first game frame
  float yawDegrees = 170.0f;                      // about +y; 0 looks along +z
  float playerRadius = 2.0f;                      // the eye is the sphere's centre
};
inline constexpr StartPose startPose{};

// ---- paint -------------------------------------------------------------------------

// The five paints, RGB in 0..1. Colours are compared bit for bit: the target colours
// of meshes are these very values.
struct PaintColours {
  glm::vec3 blue{0.0f, 0.0f, 1.0f};
  glm::vec3 brown{139.0f / 255.0f, 69.0f / 255.0f, 19.0f / 255.0f};
  glm::vec3 green{0.0f, 1.0f, 0.0f};
  glm::vec3 red{1.0f, 0.0f, 0.0f};
  glm::vec3 yellow{1.0f, 1.0f, 0.0f};
};
inline constexpr PaintColours paint{};

struct NamedPaint {
  const char* name;
  glm::vec3 colour;
};
// Every paint by the name the overlay shows, in name order.
inline constexpr NamedPaint namedPaints[] = {
    {"blue", paint.blue}, {"brown", paint.brown}, {"green", paint.green}, {"red", paint.red}, {"yellow", paint.yellow}};

struct PaintStock {
  float startingAmount = 50.0f;   // of every colour
  const char* pickUpColour = "green";
  float pickUpAmount = 10.0f;
};
inline constexpr PaintStock paintStock{};

// ---- shader interface --------------------------------------------------------------

// Uniforms of the scene program (Shadow.vert, Shadow.frag). The sun is light 0, the
// lamp light 1.
struct SceneUniforms {
  const char* model = "model";
  const char* viewProjection = "view_proj";
  const char* lightViewProjection = "light_view_proj";
  const char* viewPosition = "view_pos";
  const char* shadowMap = "shadow_map";
  const char* colourTexture = "color_texture";
  const char* textureEnabled = "texture_bool";
  const char* transparent = "transparent";
  const char* materialAmbient = "material.ambient";
  const char* materialDiffuse = "material.diffuse";
  const char* materialSpecular = "material.specular";
  const char* materialShininess = "material.shininess";
  const char* sunPosition = "lights[0].position";
  const char* sunAmbient = "lights[0].ambient";
  const char* sunDiffuse = "lights[0].diffuse";
  const char* sunSpecular = "lights[0].specular";
  const char* lampPosition = "lights[1].position";
  const char* lampAmbient = "lights[1].ambient";
  const char* lampDiffuse = "lights[1].diffuse";
  const char* lampSpecular = "lights[1].specular";
  const char* lampDirection = "lights[1].cone_direction";
  const char* lampInnerCone = "lights[1].cutOff";
  const char* lampOuterCone = "lights[1].outerCutOff";
};
inline constexpr SceneUniforms sceneUniforms{};

// Uniforms of the depth program (Depth_vs.vert, Depth_fs.frag).
struct DepthUniforms {
  const char* model = "model";
  const char* lightViewProjection = "light_view_proj";
};
inline constexpr DepthUniforms depthUniforms{};

// Uniforms of the overlay program (Hud_vs.vert, Hud_fs.frag).
struct OverlayUniforms {
  const char* projection = "projection";
  const char* textColour = "text_colour";
  const char* opacity = "opacity";  // multiplies the coverage
};
inline constexpr OverlayUniforms overlayUniforms{};

// Uniforms of the physics view's program (Physics_vs.vert, Physics_fs.frag).
struct PhysicsViewUniforms {
  const char* viewProjection = "view_proj";
};
inline constexpr PhysicsViewUniforms physicsViewUniforms{};

// The fragment output every program writes its colour to, at colour number 0.
inline constexpr const char* fragmentOutput = "fragment_color";

// ---- overlay places ----------------------------------------------------------------

// Where the overlay's lines sit: whole pixels from the lower left corner (y is the
// baseline), or fractions of the drawing area's width or height, truncated to a
// pixel. Text scales are of the 48-pixel font, times the drawing area's width.
struct OverlayPlaces {
  int paintLineX = 10;
  int paintLineY = 20;
  int pointsLineX = 10;
  double topLinesY = 0.95;   // the points and countdown lines, of the height
  double countdownX = 0.175;  // of the width
  double gameTextScale = 0.0006;
  double bigTextScale = 0.0012;  // title, loading and result texts
};
inline constexpr OverlayPlaces overlayPlaces{};

}  // namespace vorn::facts
