#include "app/GameFrame.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include "app/GameState.h"
#include "app/Overlay.h"
#include "app/SettingsScreen.h"
#include "app/SharedPlay.h"
#include "app/SkyView.h"
#include "base/Facts.h"

namespace vorn {

namespace {

// The ground test: a jump is allowed this frame at or below the height limit.
void testGround(Game& game) {
  if (game.scene.physics->getPlayerheight() <= rules::jumpHeightLimit) game.input.jumpAllowed = true;
}

void bindShadowMapForLitPass(Game& game) {
  const GLuint program = game.scene.sceneProgram->program;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, facts::sceneUniforms.lightViewProjection), 1, GL_FALSE,
                     glm::value_ptr(game.renderer.light.shadowMatrix));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, game.renderer.shadowMap.texture);
}

GameEvent::Kind eventOf(PaintOutcome outcome) {
  switch (outcome) {
    case PaintOutcome::Scored: return GameEvent::Kind::PaintScored;
    case PaintOutcome::Refused: return GameEvent::Kind::PaintRefused;
    case PaintOutcome::Taken: break;
  }
  return GameEvent::Kind::PaintTaken;
}

// Paints with the balls that touched a named body during the world's steps since the
// last frame, with the colour selected now.
// In a shared match only the server paints: the balls that touched are gone, their
// contacts are let go.
void applyColourHits(Game& game) {
  Scene& scene = game.scene;
  if (game.shared) {
    scene.physics->takeShotContacts();
    return;
  }
  GameEvents& events = game.events;
  const glm::vec3 colour(scene.playerState->getCurrentColour().colour);
  for (const PaintHit& hit : scene.physics->colourCubesAtCollision(scene.level->meshes, colour, scene.meshIndexByName))
    events.push_back({eventOf(hit.outcome), hit.position, hit.colour});
}

// The camera proposes, the physics disposes: the body is pulled toward the camera,
// the world steps, and the eye goes where the body is.
void movePlayer(Scene& scene, float deltaTime) {
  const glm::vec3 target = scene.camera->getPosition();
  const glm::vec3 position = scene.physics->updatePlayer(target, scene.playerPosition, deltaTime);
  scene.camera->setPosition(position);
  scene.playerPosition = position;
}

// In a shared match the server gives the cube's paint to whoever reaches it first.
void moveOrCollectPickup(Scene& scene, GameEvents& events, bool shared) {
  if (!scene.pickupActive || shared) return;
  scene.pickupActive = scene.physics->moveObjects(glm::value_ptr(scene.bigCube->modelMatrix), *scene.playerState);
  if (!scene.pickupActive)
    events.push_back({GameEvent::Kind::PickedUp, glm::vec3(scene.bigCube->modelMatrix[3]), facts::paint.green});
}

// Projection, view and frustum planes used by the next frame's draws, with the field of
// view the player set.
void prepareNextFrameMatrices(Game& game) {
  Scene& scene = game.scene;
  const glm::mat4 viewProjection =
      gameProjection(windowSize.windowWidth, windowSize.windowHeight, glm::radians(game.settings.fieldOfView)) *
      scene.camera->getViewMatrix();
  glUniformMatrix4fv(game.renderer.viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
  game.renderer.viewProjection = viewProjection;
  scene.frustum->extractPlanes(viewProjection);
}

// The world in 3D: the sky when the player wants one, the lit pass, the other players,
// the paint balls and the physics view when they are on. Drawn into the window, or, when
// the player traded sharpness for speed (a render scale below 1), into a smaller picture
// stretched over it; the overlay that follows is sharp either way. Returns the other
// players drawn, for their names.
std::vector<FigureView> drawTheWorld(Game& game) {
  Scene& scene = game.scene;
  const Settings& settings = game.settings;
  const int width = windowSize.windowWidth, height = windowSize.windowHeight;
  const bool scaled = settings.renderScale < 1.0f;
  if (scaled)
    game.renderer.scaledView.begin(scaledSide(width, settings.renderScale), scaledSide(height, settings.renderScale));
  if (settings.sky) {
    if (!scene.sky) scene.sky = std::make_unique<SkyView>();
    scene.sky->draw(game.renderer.viewProjection, glm::vec3(kSunPosition), scene.sceneProgram->program);
  }
  bindShadowMapForLitPass(game);
  drawLitPass(scene, game.renderer);
  std::vector<FigureView> others = drawOtherPlayers(game);
  scene.paintBalls->draw(*scene.physics, *scene.sceneProgram, game.renderer);
  scene.physicsView->draw(*scene.physics, game.renderer.viewProjection, scene.sceneProgram->program);
  if (scaled) game.renderer.scaledView.end(width, height);
  return others;
}

// Over a game held by P: "Paused: ..." and how to reach the settings, or the settings
// screen when it is open.
void drawHeldGameTexts(Game& game) {
  if (game.settingsScreen.open) return drawSettingsScreen(game);
  const int width = windowSize.windowWidth, height = windowSize.windowHeight;
  drawTexts(*game.scene.overlay, game.shared ? sharedPausedText(width, height) : pausedText(width, height));
  drawTexts(*game.scene.overlay, pausedSettingsHint(width, height));
}

// A game held by P: Escape quits, P (let go) plays on, O opens the settings; or, while
// they are open, the settings screen's keys.
void handleHeldGameKeys(Game& game) {
  if (game.settingsScreen.open) return handleSettingsScreen(game);
  quitOnEscape(game.platform);
  if (keyLetGo(game.platform, Key::P)) game.loop.paused = false;
  openSettingsOnO(game);
}

}  // namespace

bool readWindowSize(Game& game) {
  const WindowSize previous = windowSize;
  const PixelSize size = game.platform.drawingAreaSize();
  windowSize.windowWidth = size.width;
  windowSize.windowHeight = size.height == 0 ? 1 : size.height;
  return windowSize.windowWidth != previous.windowWidth || windowSize.windowHeight != previous.windowHeight;
}

void followWindowSize(Game& game) {
  if (!readWindowSize(game)) return;
  game.scene.overlay->setDrawingAreaSize(static_cast<float>(windowSize.windowWidth),
                                        static_cast<float>(windowSize.windowHeight));
}

void runGameFrame(Game& game) {
  Scene& scene = game.scene;
  const float frameTime = static_cast<float>(game.loop.frameTime);
  // A shared match's pause holds only the player's hands: the match and the world go on.
  const bool playing = !game.loop.paused;

  game.platform.setTime(0.0);
  testGround(game);
  animateCubes(scene, frameTime);
  const std::vector<FigureView> others = drawTheWorld(game);
  drawPaintAndPointsLines(scene, game.settings.colourSymbols);
  drawCountdownLine(scene, game.loop.countdown);
  drawPickupMarker(scene);
  if (playing) drawCrosshair(scene, game.hitCue, game.settings.colourSymbols);
  drawSharedGameTexts(game, others, game.shared && playing && game.platform.keyPressed(Key::Tab));
  if (!playing) drawHeldGameTexts(game);
  glUseProgram(scene.sceneProgram->program);
  applyColourHits(game);
  if (playing) {
    handleMouse(game.platform, scene, game.input, game.events);
    handleKeys(game.platform, frameTime, scene, game.input, game.events);
  } else {
    handleHeldGameKeys(game);
  }
  movePlayer(scene, frameTime);
  glUniform3fv(game.renderer.viewPos, 1, glm::value_ptr(scene.camera->getPosition()));
  moveOrCollectPickup(scene, game.events, game.shared != nullptr);
  followWindowSize(game);
  prepareNextFrameMatrices(game);
  // P let go holds the game from the next pass on; this frame ends as usual.
  if (playing && keyLetGo(game.platform, Key::P)) game.loop.paused = true;
}

void runPausedFrame(Game& game) {
  if (game.shared) return runGameFrame(game);
  Scene& scene = game.scene;
  game.platform.setTime(0.0);
  drawTheWorld(game);
  drawPaintAndPointsLines(scene, game.settings.colourSymbols);
  drawCountdownLine(scene, game.loop.countdown);
  drawHeldGameTexts(game);
  glUseProgram(scene.sceneProgram->program);
  handleHeldGameKeys(game);
  followWindowSize(game);
  prepareNextFrameMatrices(game);
}

}  // namespace vorn
