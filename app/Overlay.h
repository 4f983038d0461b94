#pragma once
// Draws the overlay's texts through the HUD: the layouts of app/OverlayLayout filled
// with the game's current values. Does: HUD calls in the order given. Does not: choose
// a screen, or switch blending or depth testing (the caller's GL state holds).
#include "app/OverlayLayout.h"

namespace vorn {

class HUD;
struct Scene;

void drawTexts(HUD& overlay, const OverlayText& text);
void drawTexts(HUD& overlay, const OverlayTexts& texts);
void drawShapes(HUD& overlay, const OverlayShapes& shapes);

// The paint and points lines over the world; with colour symbols, the paint's symbol
// after its name.
void drawPaintAndPointsLines(Scene& scene, bool colourSymbols);
// The countdown line of a game frame.
void drawCountdownLine(Scene& scene, int countdown);
// The crosshair and the cue of a recent hit, over everything: not depth-tested, so that
// nothing of the scene (the rifle, say) can cover them.
void drawCrosshair(Scene& scene, const HitCue& cue, bool colourSymbols);
// While the floating cube is in the game: the arrow around the view's centre that
// points the way to it, with its distance.
void drawPickupMarker(Scene& scene);

}  // namespace vorn
