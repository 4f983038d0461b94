#include "app/LoopState.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "app/GameConfig.h"
#include "render/RenderSettings.h"

namespace vorn {

Screen chooseScreen(const LoopState& state, int points) {
  if (state.titleScreen) return Screen::Title;
  if (state.shared) {
    if (state.sharedResultShown) return state.sharedWon ? Screen::Won : Screen::Lost;
    return state.paused ? Screen::Paused : Screen::Game;
  }
  if (state.paused) return Screen::Paused;
  if (points >= state.targetPoints) return Screen::Won;
  if (state.countdown > 0) return Screen::Game;
  return Screen::Lost;
}

std::string frameTimeLine(double frameTime) {
  std::ostringstream line;
  const float budgetMs = 16.666666f;  // one 60 Hz frame, kept as the single-precision value
  line << "frametime:" << frameTime * 1000 << "ms" << " ~   =" << 1 / frameTime << "fps "
       << (budgetMs - frameTime * 100);
  return line.str();
}

// Most passes do not tick and have `before` equal to `after`; the first comparison keeps them from
// counting again.
bool isLastSecondsTick(Screen screen, int before, int after) {
  return screen == Screen::Game && after < before && after >= 1 && after <= rules::audibleLastSeconds;
}

void advanceTiming(LoopState& state, Screen screen, double now, int culledCount) {
  const double previousReading = state.frameTime;
  const bool startsAGame = screen == Screen::Title && !state.titleScreen;
  state.frameTime = static_cast<float>(startsAGame ? std::max(now, rules::loadingTextUntil) : now);
  const bool resultScreen = screen == Screen::Won || screen == Screen::Lost;
  if (screen == Screen::Paused) return;
  const double elapsed = resultScreen ? state.frameTime - previousReading : state.frameTime;
  state.secondTimer = static_cast<float>(state.secondTimer + elapsed);
  if (screen == Screen::Game) state.gameSeconds += state.frameTime;
  if (screen == Screen::Title) state.gameSeconds = 0.0;
  if (state.secondTimer >= 1.0f && screen != Screen::Title) {
    if (renderSettings.frameTimeEnabled) std::cout << frameTimeLine(state.frameTime) << std::endl;
    if (renderSettings.cullingEnabled)
      std::cout << "Number of Culled Objects: " << culledCount << std::endl;
    if (!state.shared) state.countdown -= 1;
    state.secondTimer = 0.0f;
  }
}

}  // namespace vorn
