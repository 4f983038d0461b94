#pragma once
// The frame loop's state and the rules that read it without a window: which screen a
// pass runs, and the timing step after the swap. Does: decisions and report lines.
// Does not: poll, draw or swap (app/FrameLoop.cpp does, and calls these).
#include <string>

namespace vorn {

// The screens a pass of the loop can run. Paused is a game held still: it shows the
// scene as the last game frame left it.
enum class Screen { Title, Game, Won, Lost, Paused };

// State of the frame loop, handed to the screen of each pass.
struct LoopState {
  bool titleScreen = true;  // the title sequence runs instead of a game
  // This title shows the title letters and the loading texts before "Press Enter to
  // continue!" (the setting intro). Taken from the settings as each title comes up, so
  // that a change on the title's own settings screen waits for the next title.
  bool titleSequence = true;
  int targetPoints = 0;     // points that win; set when a game starts
  int countdown = 0;        // seconds left; set when a game starts
  float secondTimer = 0.0f; // frame time accumulated since the last countdown tick (s)
  double frameTime = 0.0;   // duration of the previous frame (s), single-precision value
  Screen lastScreen = Screen::Title;  // the screen the previous pass ran
  bool paused = false;      // the game is held by P: no world, no countdown
  double gameSeconds = 0.0; // time the current (or last) game spent in game frames (s)
  // A shared match: its server's word decides the countdown and the result, and a pause
  // holds only this player's hands, not the match.
  bool shared = false;
  bool sharedResultShown = false;  // a shared match ended while this player was in it
  bool sharedWon = false;          // and this player leads its final table
};

// The screen of a pass: the title while titleScreen; else paused while the game is held;
// else won when the level's points reach the target (tested first, so points reached in
// the last second still win); else a game frame while the countdown is above 0; else lost.
// In a shared match the result is the server's: won or lost once it has ended (before
// the pause, which goes on with the match), a game frame until then.
Screen chooseScreen(const LoopState& state, int points);

// One step of the loop's timing, after the swap of a pass that ran `screen`: reads the
// timer into frameTime, accumulates secondTimer and, once a second on any screen but the
// title, writes the report lines and ticks the countdown. `now` is the timer value in
// seconds; only game frames reset the timer, so on the other screens it keeps growing.
// - A game frame adds its own duration (the timer was reset at its start).
// - The title adds the whole timer reading every pass: the sum it builds up is what the
//   first game frame ticks with, so that frame still shows the full countdown.
// - The title pass that starts a game (titleScreen already false) reads at least
//   rules::loadingTextUntil, however soon Enter came (a title without its sequence).
//   The first game frame runs with the title's reading as its frame time, in which the
//   player's sphere is pulled from the title's view towards its start and the cube
//   glides: a game begun at once starts as one begun after the whole sequence.
// - A result screen adds the time since the previous pass, so its countdown and report
//   go on once per second of real time instead of once per pass.
// - A paused pass (which resets the timer like a game frame) adds nothing and never
//   ticks: the countdown and the report wait until the game goes on.
// - In a shared match the server counts down: the report goes on, the countdown is not
//   ticked here.
// The tick belongs to the screen that ran: the title pass that starts a game never ticks.
// A game frame also adds its duration to gameSeconds; the title, shown before every
// game, sets it back to 0.
void advanceTiming(LoopState& state, Screen screen, double now, int culledCount);

// Whether a countdown step from `before` to `after` in a pass that ran `screen` is one of
// the last ten seconds of a game: the countdown came down to 10, 9, ... or 1 in a game
// frame. Its end (0) is the lost screen's, and result screens go on counting silently.
bool isLastSecondsTick(Screen screen, int before, int after);

// "frametime:<ms>ms ~   =<fps>fps <16.666666 - frameTime*100>" in the stream's
// default floating-point format (6 significant digits).
std::string frameTimeLine(double frameTime);

}  // namespace vorn
