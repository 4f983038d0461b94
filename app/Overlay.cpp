#include "app/Overlay.h"

#include "app/GameConfig.h"
#include "app/PickupMarker.h"
#include "app/Scene.h"

namespace vorn {

void drawTexts(HUD& overlay, const OverlayText& text) {
  if (text.onPlate)
    overlay.renderTextOnPlate(text.text, text.x, text.y, text.scale, text.colour);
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

void drawPickupMarker(Scene& scene) {
  if (!scene.pickupActive) return;
  HUD& overlay = *scene.overlay;
  const PickupBearing bearing = pickupBearing(scene.camera->getPosition(), scene.camera->horizontalAngle,
                                              glm::vec3(scene.bigCube->modelMatrix[3]));
  const PickupMarker marker = pickupMarker(overlay.glyphs, bearing, windowSize.windowWidth, windowSize.windowHeight);
  overlay.fillQuad(marker.plate[0], marker.plate[1], marker.plate[2], marker.plate[3], kMarkerPlateShade,
                   kMarkerPlateOpacity);
  overlay.fillQuad(marker.arrow[0], marker.arrow[1], marker.arrow[2], marker.arrow[3], kBigCubeColour);
  drawTexts(overlay, marker.label);
}

}  // namespace vorn
