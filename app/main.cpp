#include "app/Game.h"
#include "platform/GlfwPlatform.h"

int main(int argc, char** argv) { return vorn::runGame(argc, argv, vorn::openGameWindow); }
