#pragma once
#include "app/FrameLoop.h"
#include "app/Input.h"
#include "app/RenderPasses.h"
#include "app/Scene.h"

struct GLFWwindow;

namespace vorn {

// Everything one run of the program plays with: the window, the long-lived scene
// objects, the lighting state, the input state and the frame loop's state.
struct Game {
  GLFWwindow* window = nullptr;
  Scene scene;
  Renderer renderer;
  InputState input;
  LoopState loop;
};

// The whole program: command line, window and context, scene assembly, render
// set-up, frame loop, shutdown. Returns the exit status of a normal end (0);
// fatal errors end the process inside with status 1.
int runGame(int argc, char** argv);

}  // namespace vorn
