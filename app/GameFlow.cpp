#include "app/GameFlow.h"

#include <GL/glew.h>

#include <cmath>

#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "app/GameState.h"
#include "app/Overlay.h"
#include "app/SettingsScreen.h"
#include "app/SharedPlay.h"

namespace vorn {

namespace {

const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};

// On the title and result screens a key counts while it is held: the first query
// says pressed and the one right after still does. A tap released between two frames
// is not taken.
bool isHeld(Platform& platform, Key key) { return platform.keyPressed(key) && platform.keyPressed(key); }

void runTitle(Game& game) {
  const int width = windowSize.windowWidth;
  const int height = windowSize.windowHeight;
  HUD& overlay = *game.scene.overlay;
  // Without its sequence (the setting intro) a title is "Press Enter to continue!" from
  // its first pass on.
  const bool sequence = game.loop.titleSequence;
  if (sequence && game.platform.time() < rules::titleLettersUntil) {
    drawTexts(overlay, titleLetters(width, height));
  } else if (sequence && game.platform.time() < rules::loadingTextUntil) {
    drawTexts(overlay, loadingTexts(width, height));
  } else if (game.settingsScreen.open) {
    drawSettingsScreen(game);
    handleSettingsScreen(game);
  } else {
    drawTexts(overlay, pressEnterText(width, height));
    const OverlayTexts controls = controlsTexts(overlay.glyphs, width, height);
    drawTexts(overlay, controls);
    drawTexts(overlay, titleSettingsHint(overlay.glyphs, controls, width));
    drawPlayersLine(game);
    pollEvents(game.platform, game.scene, game.input, game.events);
    const bool enter = isHeld(game.platform, Key::Enter);
    if (game.shared) {
      runSharedTitle(game, enter);
    } else if (enter) {
      game.loop.titleScreen = false;
      game.loop.targetPoints = rules::pointsToWin;
      game.loop.countdown = rules::gameLengthSeconds;
    }
    if (game.loop.titleScreen) openSettingsOnO(game);
  }
}

// Enter on a result screen unpaints every level mesh and clears the points; the
// paint stock, the player, the shots and the pick-up stay as they are.
void resetLevel(scene::Model& level) {
  for (scene::Mesh& mesh : level.meshes) mesh.setColour(kWhite);
  level.points = 0;
}

void runResult(Game& game, bool won) {
  const int width = windowSize.windowWidth;
  const int height = windowSize.windowHeight;
  drawTexts(*game.scene.overlay, resultTexts(won, width, height));
  const int points = game.scene.ownPoints.value_or(game.scene.level->points);
  drawTexts(*game.scene.overlay, resultSummaryTexts(points, game.loop.gameSeconds, width, height));
  if (game.resultBest.best)
    drawTexts(*game.scene.overlay,
              resultBestLine(bestScoreLine(*game.resultBest.best), game.resultBest.newBest, width, height));
  drawFinalTable(game);
  if (isHeld(game.platform, Key::Enter)) {
    if (game.shared) return leaveSharedResult(game);
    resetLevel(*game.scene.level);
    game.loop.titleScreen = true;
  } else if (isHeld(game.platform, Key::Escape)) {
    game.platform.requestClose();
  }
}

// A game alone that ended is offered as the best game, once, as its result comes up.
void offerBestScore(Game& game) {
  game.resultBest = {};
  if (!game.bestScores) return;
  const BestScore played{game.scene.level->points, static_cast<int>(std::lround(game.loop.gameSeconds))};
  game.resultBest.newBest = game.bestScores->offer(played);
  game.resultBest.best = game.bestScores->best();
}

// A game's start and its result, once each, when their screen first comes up.
void announceScreen(Game& game, Screen screen) {
  const glm::vec3 eye = game.scene.camera->getPosition();
  if (screen == Screen::Game && game.loop.lastScreen == Screen::Title)
    game.events.push_back({GameEvent::Kind::GameStarted, eye});
  else if (screen == Screen::Won)
    game.events.push_back({GameEvent::Kind::Won, eye});
  else if (screen == Screen::Lost)
    game.events.push_back({GameEvent::Kind::Lost, eye});
  if (screen == Screen::Won || screen == Screen::Lost) offerBestScore(game);
}

}  // namespace

Screen runScreen(Game& game) {
  const Screen screen = chooseScreen(game.loop, game.scene.level->points);
  if (screen != game.loop.lastScreen) {
    // Sticky keys keep a press until the key is next asked about: the presses latched
    // on the screen being left are dropped. Mouse buttons are not sticky.
    game.platform.forgetLatchedKeys();
    // The settings belong to the screen they were opened on (a shared match may end
    // meanwhile).
    game.settingsScreen.open = false;
    if (screen == Screen::Title) game.loop.titleSequence = game.settings.intro;
    // The cursor is held for mouse look in a game and free on every other screen (a
    // paused game's too); a game's first frame, after the title or a pause, only
    // measures it, so wherever the pointer was or went meanwhile, nothing turns.
    game.platform.setCursorCaptured(screen == Screen::Game);
    if (screen == Screen::Game) {
      game.input.fireArmed = false;
      game.input.cursorMeasured = false;
    }
    announceScreen(game, screen);
    game.loop.lastScreen = screen;
  }
  // The screens without a world lay out for the size the window has now; a game frame
  // reads it at its end, for the next frame.
  if (screen == Screen::Title || screen == Screen::Won || screen == Screen::Lost) followWindowSize(game);
  switch (screen) {
    case Screen::Title:
      runTitle(game);
      break;
    case Screen::Won:
      runResult(game, true);
      break;
    case Screen::Game:
      runGameFrame(game);
      break;
    case Screen::Lost:
      runResult(game, false);
      break;
    case Screen::Paused:
      runPausedFrame(game);
      break;
  }
  return screen;
}

}  // namespace vorn
