// Must not compile: a middle-tier folder (render, physics, view) reaching up into app.
// Built only by the layering test, which expects render's include path not to hold app.
#include "app/GameConfig.h"
