#pragma once
// The game's sound: every sound of the asset tree in a player, the listener kept at
// the camera, and what a player hears of each pass of the frame loop. Sound is output
// only: nothing of the game reads it back.
#include "app/GameEvents.h"
#include "audio/SoundPlayer.h"
#include "view/Camera.h"

namespace vorn {

// Opens the default sound device and loads every sound of the asset tree. Writes
// "Sound is off: <why>" when no device plays, and "SOUND file '<path>' cannot be
// played: <why>" for each file that cannot be read, whose sound stays silent. The
// files are read with or without a device, so a damaged tree reads the same on every
// machine.
SoundPlayer openGameSound();

// The frame loop's sound step after the swap: the listener goes to the camera (its
// position, view direction and up), the mute follows `muted`, and unless muted the
// sounds of the pass's events start.
void hearPass(SoundPlayer& sound, const GameEvents& events, const Camera& camera, bool muted);

}  // namespace vorn
