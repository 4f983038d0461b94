// GoogleTest before X11, whose macros (None, Bool) clash with its names.
#include "support/GameSession.h"
#include "ViewReading.h"

#include <glm/trigonometric.hpp>
#include <string>

#include "base/Facts.h"
#include "tests/autoplayer/LevelMap.h"
#include "tests/autoplayer/ScreenReader.h"

namespace tm_test {

bool showsCrosshair(const Image& around) {
  const Image::Rgb white{255, 255, 255};
  const int c = around.width / 2;
  const int whiteArms = around.countNear(c - 20, c - 2, c + 20, c + 2, white, 10) +
                        around.countNear(c - 2, c - 20, c + 2, c + 20, white, 10);
  return whiteArms >= 40 && around.countNear(c - 1, c - 1, c + 1, c + 1, white, 10) == 0;
}

autoplayer::Bearing startBearing() { return {glm::radians(vorn::facts::startPose.yawDegrees), 0.0f}; }

SkylineMatch matchSkyline(const Image& image, autoplayer::Bearing believed) {
  // Loaded once and shared by later calls; the level comes first because the skyline is computed
  // from it.
  static const autoplayer::LevelMap level = autoplayer::LevelMap::load(
      std::string(TM_RUN_DIR) + "/" + vorn::facts::treePath(vorn::facts::assetFiles.levelModel));
  static const autoplayer::Skyline skyline = autoplayer::Skyline::seenFrom(level, vorn::facts::startPose.playerBody);
  const autoplayer::ScreenReader screen(GameSession::kWidth, GameSession::kHeight);
  const auto seen = screen.skylineSeen(image, believed);
  SkylineMatch match;
  match.columns = seen.size();
  // Avoids dividing by zero below. The offsets stay 0 here, so check `columns` before taking them
  // for a match.
  if (seen.empty()) return match;
  match.yawOff = skyline.bestShift(seen);
  // Needs yawOff settled first. Differences keep their sign: 0.02 and 0.04 average to 0.03, while
  // 0.02 and -0.02 cancel out.
  for (const auto& [yaw, elevation] : seen) match.elevationOff += elevation - skyline.at(yaw + match.yawOff);
  match.elevationOff /= static_cast<float>(seen.size());
  return match;
}

}  // namespace tm_test
