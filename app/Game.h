#pragma once
// The program's entry point below main(): nothing else. The state it plays with is
// app/GameState.h.
#include <functional>
#include <memory>

#include "platform/Platform.h"

namespace vorn {

// Opens the window the options ask for, with its OpenGL context current: the live one
// (platform/GlfwPlatform's openGameWindow), or one that answers for it. Fatal errors end
// the process inside, as openGameWindow's do.
using WindowOpener = std::function<std::unique_ptr<Platform>(const LaunchOptions&)>;

// The whole program: command line, window and context (opened by `openWindow`, once, after
// the command line and the recording to play are read), scene assembly, render set-up,
// sound, frame loop, shutdown. Returns the exit status of a normal end (0); fatal errors
// end the process inside with status 1.
int runGame(int argc, char** argv, const WindowOpener& openWindow);

}  // namespace vorn
