// The sound device as the game opens it on a machine without one: the sound libraries
// say nothing on the console, and the game's one line gives the reason that is true.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "audio/SoundPlayer.h"

namespace {

// Whether the kernel lists no sound card (or has no sound at all).
bool machineHasNoSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  if (!cards) return true;
  std::string first;
  std::getline(cards, first);
  return first.find("no soundcards") != std::string::npos;
}

TEST(SoundDevice, WithoutASoundCardTheLibrariesStayQuietAndTheReasonIsTrue) {
  if (!machineHasNoSoundCard()) GTEST_SKIP() << "this machine has a sound card";
  unsetenv("ALSOFT_CONF");      // the system's own configuration, as a player's game has it
  unsetenv("ALSOFT_LOGLEVEL");  // nobody asked for the libraries' messages

  // Standard error into a file while the device opens.
  FILE* captured = tmpfile();
  ASSERT_NE(captured, nullptr);
  fflush(stderr);
  const int savedError = dup(2);
  dup2(fileno(captured), 2);
  const vorn::SoundPlayer player = vorn::SoundPlayer::open(1, 1, {});
  fflush(stderr);
  dup2(savedError, 2);
  close(savedError);

  std::string said(4096, '\0');
  rewind(captured);
  said.resize(fread(said.data(), 1, said.size(), captured));
  fclose(captured);
  EXPECT_FALSE(player.on());
  EXPECT_EQ(said, "") << "the sound libraries spoke";
  EXPECT_EQ(player.offReason(), "this machine has no sound card");
}

}  // namespace
