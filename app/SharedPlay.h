#pragma once
// The game in a shared match: what the server's messages do to this game (paint, points,
// paint stock, the countdown, the others' balls and figures, the pick-up, the start and
// the result), what this player's pass tells the match (moves, fires, selections, the
// start), and the shared match's texts on the screen.
//
// Paint is the server's word: this game's own balls still fly and vanish where they
// touch, but only the server's ShotLanded paints a mesh, and only its Points count.
// Sections: opening · each pass · drawing
#include <memory>

#include <vector>

#include "app/CommandLine.h"
#include "app/FigureLabels.h"
#include "app/LoopState.h"

namespace vorn {

struct Game;
class GameRecording;
class SharedMatch;

// ---- opening
// The run's shared match, before the window opens: none for a game alone; a live one
// for --host or --join (a port or an address that cannot be used is fatal: its line,
// status 1); the recorded one's stand-in for the replay of a shared game.
std::unique_ptr<SharedMatch> openSharedMatch(const Invocation& invocation, GameRecording& recording);
// Once the window is there: its title names the mode, the loop plays by the server.
void enterSharedMatch(Game& game);

// ---- each pass
// Before the screen runs: takes in what arrived and changes the game by it, adding the
// pass's events (own hits, others' splats, the pick-up). A live game that cannot go on
// says why on the console and closes with status 1 (see sharedMatchStatus).
void hearTheMatch(Game& game);
// After the screen ran: tells the match where the player is and what they did.
void tellTheMatch(Game& game, Screen screen);
// The title's "Press Enter" phase in a shared match: Enter asks to start, and a running
// match takes the player in at once.
void runSharedTitle(Game& game, bool enterHeld);
// Enter on a shared result screen: back to the title, whose next match takes the player in.
void leaveSharedResult(Game& game);
// The exit status a shared game adds: 1 when it ended because it could not go on.
int sharedMatchStatus(const Game& game);

// ---- drawing
// The other players' figures, after the lit pass, in the scene program; returns them
// (none outside a shared match) for their names over the picture.
std::vector<FigureView> drawOtherPlayers(Game& game);
// Over a game frame: the names of `others`, the notices, and the table while Tab is held.
void drawSharedGameTexts(Game& game, const std::vector<FigureView>& others, bool tableShown);
// Under "Press Enter to continue!": who is there.
void drawPlayersLine(Game& game);
// On the result screens: the final table, the winner first.
void drawFinalTable(Game& game);

}  // namespace vorn
