/*
 * Passes the command line to runGame and returns its exit status.
 */
#include "app/Game.h"

int main(int argc, char** argv) { return vorn::runGame(argc, argv); }
