#pragma once
// The steps of a session with the real game that the end-to-end fixtures and the
// automated player share: the titled window, the title's "Press Enter to continue!",
// holding Enter into a game, and ending the game as a player does. No GoogleTest: the
// automated player uses them too.
#include <chrono>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/XSession.h"

namespace tm_test {

// `arguments` for the game with the title sequence skipped (--set intro=0 first): it
// opens on "Press Enter to continue!" at once and plays as after the whole sequence.
// What a test gives every game it starts unless it looks at the sequence itself.
std::vector<std::string> skippingTheTitleSequence(std::vector<std::string> arguments);

// Waits for the game's window and for its title to become the game's; 0 when no
// window appeared within `timeout`. `titled` tells whether the title came.
Window awaitTitledWindow(XSession& x, GameProcess& game, Seconds timeout, bool* titled = nullptr);

// "Press Enter to continue!": yellow, from a fifth of the width on the middle line and
// past the middle; the title letters have only a yellow "T" there. `image` is the whole
// window.
bool showsPressEnter(const Image& image);
// The same in the top-left part of a window of windowWidth x windowHeight: a window
// larger than the screen, whose rest cannot be read.
bool showsPressEnterInPart(const Image& topLeft, int windowWidth, int windowHeight);

// Holds Enter with the pointer at the window's centre until a game runs (the
// culled-count line appears), up to `attempts` holds of 1.5 s. Returns the index of
// that line or -1; `pressed`, when given, is when the successful hold began.
int holdEnterIntoGame(XSession& x, GameProcess& game, Window window, int attempts = 5,
                      std::chrono::steady_clock::time_point* pressed = nullptr);

// Ends the game as a player does: the pointer into the window, Escape held until the
// game exits or `timeout` passes (XSession::holdKeyUntilExit). Returns the exit status
// (see GameProcess::waitForExit).
int endWithEscape(XSession& x, GameProcess& game, Window window, Seconds timeout);

}  // namespace tm_test
