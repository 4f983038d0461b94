#pragma once
// What happened during one pass of the frame loop that a player should hear or see
// beyond the picture itself: shots, where paint landed and what it did, colour changes,
// the pick-up, the last seconds' ticks, the start of a game and its result. The pass
// collects them as they happen; the frame loop hands them on after the swap (to the
// sound and the overlay's cues) and starts the next pass with none.
// Does: name the happenings, as values. Does not: play, draw or decide anything.
#include <glm/vec3.hpp>
#include <vector>

namespace vorn {

struct GameEvent {
  enum class Kind {
    GameStarted,     // the title's Enter started a game
    Shot,            // a paint ball left the rifle
    DryFire,         // the fire button went down with no paint of the selected colour
    ColourSelected,  // another colour was selected
    PaintScored,     // a ball painted a mesh that now counts for points
    PaintTaken,      // a ball painted something that earns nothing more
    PaintRefused,    // a ball hit a target that refuses its colour: a wasted shot
    OthersPaint,     // another player's ball landed (a shared match): heard, no cue
    PickedUp,        // the player walked into the green cube
    CountdownTick,   // one of the last ten seconds of a game went by
    Won,             // the won screen came up
    Lost,            // the lost screen came up
  };
  Kind kind;
  glm::vec3 position{0.0f};  // where it happened, world units: the ball, the cube; else the eye
  glm::vec3 colour{0.0f};    // the paint it concerns, where it concerns one
};

using GameEvents = std::vector<GameEvent>;

}  // namespace vorn
