#include "app/Overlay.h"

#include "app/GameConfig.h"
#include "app/Scene.h"

namespace vorn {

void drawTexts(HUD& overlay, const OverlayText& text) {
  if (text.outlined)
    overlay.renderOutlinedText(text.text, text.x, text.y, text.scale, text.colour);
  else
    overlay.renderText(text.text, text.x, text.y, text.scale, text.colour);
}

void drawTexts(HUD& overlay, const OverlayTexts& texts) {
  for (const OverlayText& text : texts) drawTexts(overlay, text);
}

void drawPaintAndPointsLines(Scene& scene) {
  drawTexts(*scene.overlay, paintLine(scene.playerState->getCurrentColour(), windowSize.windowWidth));
  drawTexts(*scene.overlay, pointsLine(scene.level->points, windowSize.windowWidth, windowSize.windowHeight));
}

void drawCountdownLine(Scene& scene, int countdown) {
  drawTexts(*scene.overlay, countdownLine(countdown, windowSize.windowWidth, windowSize.windowHeight));
}

}  // namespace vorn
