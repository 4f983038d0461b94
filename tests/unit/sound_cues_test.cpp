// What a player hears of a pass: each event's sound, placed where paint lands and at
// the listener otherwise, one of each listener sound a pass; and the M switch.
#include "app/SoundCues.h"

#include <gtest/gtest.h>

namespace {

using vorn::GameEvent;
using vorn::GameEvents;
using vorn::SoundCue;
using Kind = GameEvent::Kind;
using vorn::facts::Sound;

// Adding an event kind means adding a row here: the table pairs each listed kind with its sound
// and whether the cue is placed.
TEST(SoundCues, EveryEventHasItsSoundAndOnlyLandingPaintIsPlacedInTheWorld) {
  const glm::vec3 where(3.0f, 1.0f, -7.0f);
  const struct {
    Kind kind;
    Sound sound;
    bool inWorld;
  } cases[] = {
      {Kind::GameStarted, Sound::GameStart, false},  {Kind::Shot, Sound::Shot, false},
      {Kind::DryFire, Sound::DryClick, false},       {Kind::ColourSelected, Sound::ColourClick, false},
      {Kind::PaintScored, Sound::SplatScored, true}, {Kind::PaintTaken, Sound::Splat, true},
      {Kind::PaintRefused, Sound::SplatWasted, true}, {Kind::PickedUp, Sound::PickUp, false},
      {Kind::CountdownTick, Sound::Tick, false},     {Kind::Won, Sound::Won, false},
      {Kind::Lost, Sound::Lost, false},
  };
  for (const auto& c : cases) {
    // All rows share the same assertions, so the trace names the failing kind by its number.
    SCOPED_TRACE(static_cast<int>(c.kind));
    const std::vector<SoundCue> cues = vorn::soundCues({{c.kind, where}});
    // An assertion that stops the test, since cues[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].sound, c.sound);
    EXPECT_EQ(cues[0].inWorld, c.inWorld);
    if (c.inWorld) {
      EXPECT_EQ(cues[0].position, where);
    }
  }
}

TEST(SoundCues, AListenerSoundComesOnceAPassWhileEverySplatIsHeard) {
  // Six events give four cues: the three ColourSelected fold into one at the place of the first,
  // while both PaintTaken stay. The order is click, splat at x = 1, shot, splat at x = -1.
  const GameEvents events = {{Kind::ColourSelected},
                             {Kind::PaintTaken, glm::vec3(1.0f, 0.0f, 0.0f)},
                             {Kind::ColourSelected},
                             {Kind::Shot},
                             {Kind::PaintTaken, glm::vec3(-1.0f, 0.0f, 0.0f)},
                             {Kind::ColourSelected}};
  const std::vector<SoundCue> cues = vorn::soundCues(events);
  ASSERT_EQ(cues.size(), 4u);
  EXPECT_EQ(cues[0].sound, Sound::ColourClick);
  // Both splats have the same sound, so the position is what tells them apart.
  EXPECT_EQ(cues[1].position, glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(cues[2].sound, Sound::Shot);
  EXPECT_EQ(cues[3].position, glm::vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(vorn::soundCues({}).empty());
}

TEST(SoundCues, TheMSwitchMutesThenTurnsTheSoundBackOn) {
  bool muted = false;
  // The flag is flipped through the argument and the text tells the new state, so the second call
  // depends on the first.
  EXPECT_EQ(vorn::switchSound(muted), "Sound muted!");
  EXPECT_TRUE(muted);
  EXPECT_EQ(vorn::switchSound(muted), "Sound on!");
  EXPECT_FALSE(muted);
}

}  // namespace
