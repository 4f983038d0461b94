/*
 * Fills the layouts with the scene's current values and passes them to the HUD as text and quads.
 * The layout functions work out places and colours from the drawing area's size, read from
 * windowSize at each call, and the drawTexts and drawShapes helpers submit the results. Later
 * calls draw over earlier ones, so their order matters.
 */
#include "app/Overlay.h"

#include <GL/glew.h>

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

// Corners go to the HUD in the order the layout stored them; triangles arrive as quads with a
// doubled corner.
void drawShapes(HUD& overlay, const OverlayShapes& shapes) {
  for (const OverlayShape& shape : shapes)
    overlay.fillQuad(shape.corners[0], shape.corners[1], shape.corners[2], shape.corners[3], shape.colour,
                     shape.opacity);
}

void drawPaintAndPointsLines(Scene& scene, bool colourSymbols) {
  const ColourEntry& paint = scene.playerState->getCurrentColour();
  const OverlayText line = paintLine(paint, windowSize.windowWidth);
  drawTexts(*scene.overlay, line);
  // Needs the very line just drawn, since the symbol's place is measured from the end of that
  // text's plate.
  if (colourSymbols) drawShapes(*scene.overlay, paintLineSymbol(scene.overlay->glyphs, line, glm::vec3(paint.colour)));
  // The player's own points take precedence when set; otherwise the level's points are shown.
  drawTexts(*scene.overlay, pointsLine(scene.ownPoints.value_or(scene.level->points), windowSize.windowWidth, windowSize.windowHeight));
}

void drawCountdownLine(Scene& scene, int countdown) {
  drawTexts(*scene.overlay, countdownLine(countdown, windowSize.windowWidth, windowSize.windowHeight));
}

// Leaves depth testing enabled whatever it was before, so later drawing that needs it off must
// disable it again.
void drawCrosshair(Scene& scene, const HitCue& cue, bool colourSymbols) {
  glDisable(GL_DEPTH_TEST);
  drawShapes(*scene.overlay, crosshairShapes(windowSize.windowWidth, windowSize.windowHeight));
  drawShapes(*scene.overlay, hitCueShapes(cue, windowSize.windowWidth, windowSize.windowHeight, colourSymbols));
  glEnable(GL_DEPTH_TEST);
}

void drawPickupMarker(Scene& scene) {
  if (!scene.pickupActive) return;
  HUD& overlay = *scene.overlay;
  // The fourth column of the cube's model matrix is its position in the world.
  const PickupBearing bearing = pickupBearing(scene.camera->getPosition(), scene.camera->horizontalAngle,
                                              glm::vec3(scene.bigCube->modelMatrix[3]));
  const PickupMarker marker = pickupMarker(overlay.glyphs, bearing, windowSize.windowWidth, windowSize.windowHeight);
  // Plate first, then arrow and label, so that the plate lies behind both.
  overlay.fillQuad(marker.plate[0], marker.plate[1], marker.plate[2], marker.plate[3], kMarkerPlateShade,
                   kMarkerPlateOpacity);
  overlay.fillQuad(marker.arrow[0], marker.arrow[1], marker.arrow[2], marker.arrow[3], kBigCubeColour);
  drawTexts(overlay, marker.label);
}

}  // namespace vorn
