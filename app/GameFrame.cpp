#include "app/GameFrame.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "app/GameState.h"
#include "app/Overlay.h"
#include "app/SharedPlay.h"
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

// Projection, view and frustum planes used by the next frame's draws.
void prepareNextFrameMatrices(Game& game) {
  Scene& scene = game.scene;
  const glm::mat4 viewProjection =
      gameProjection(windowSize.windowWidth, windowSize.windowHeight) * scene.camera->getViewMatrix();
  glUniformMatrix4fv(game.renderer.viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
  game.renderer.viewProjection = viewProjection;
  scene.frustum->extractPlanes(viewProjection);
}

// P let go holds the game from the next pass on (this frame ends as usual); in a shared
// match, whose frames go on while paused, P let go again goes on playing.
void pauseOnP(Game& game) {
  if (keyLetGo(game.platform, Key::P)) game.loop.paused = !game.loop.paused;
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
  bindShadowMapForLitPass(game);
  drawLitPass(scene, game.renderer);
  const std::vector<FigureView> others = drawOtherPlayers(game);
  drawCountdownLine(scene, game.loop.countdown);
  drawPickupMarker(scene);
  if (playing) drawCrosshair(scene, game.hitCue);
  drawSharedGameTexts(game, others, game.shared && playing && game.platform.keyPressed(Key::Tab));
  if (!playing) drawTexts(*scene.overlay, sharedPausedText(windowSize.windowWidth, windowSize.windowHeight));
  glUseProgram(scene.sceneProgram->program);
  applyColourHits(game);
  scene.paintBalls->draw(*scene.physics, *scene.sceneProgram, game.renderer);
  scene.physicsView->draw(*scene.physics, game.renderer.viewProjection, scene.sceneProgram->program);
  if (playing) {
    handleMouse(game.platform, scene, game.input, game.events);
    handleKeys(game.platform, frameTime, scene, game.input, game.events);
  } else {
    quitOnEscape(game.platform);
  }
  movePlayer(scene, frameTime);
  glUniform3fv(game.renderer.viewPos, 1, glm::value_ptr(scene.camera->getPosition()));
  moveOrCollectPickup(scene, game.events, game.shared != nullptr);
  followWindowSize(game);
  prepareNextFrameMatrices(game);
  pauseOnP(game);
}

void runPausedFrame(Game& game) {
  if (game.shared) return runGameFrame(game);
  Scene& scene = game.scene;
  game.platform.setTime(0.0);
  bindShadowMapForLitPass(game);
  drawLitPass(scene, game.renderer);
  drawCountdownLine(scene, game.loop.countdown);
  drawPausedLine(scene);
  glUseProgram(scene.sceneProgram->program);
  quitOnEscape(game.platform);
  if (keyLetGo(game.platform, Key::P)) game.loop.paused = false;
  followWindowSize(game);
  prepareNextFrameMatrices(game);
}

}  // namespace vorn
