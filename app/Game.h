#pragma once
// The program's entry point below main(): nothing else. The state it plays with is
// app/GameState.h.

namespace vorn {

// The whole program: command line, window and context, scene assembly, render
// set-up, sound, frame loop, shutdown. Returns the exit status of a normal end (0);
// fatal errors end the process inside with status 1.
int runGame(int argc, char** argv);

}  // namespace vorn
