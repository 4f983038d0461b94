#pragma once
// Console helpers for the fatal paths: every fatal error prints its message,
// waits for the player to acknowledge it on the console, and ends with status 1.

namespace vorn {

// Waits for one key on the console before a fatal exit, so that a player who
// started the game from a console window can read the message.
// - Standard input is a terminal: prints a short prompt and waits for one key
//   in raw mode (no Enter needed), then restores the terminal.
// - Otherwise (a pipe, a file, /dev/null): waits for one byte or end of input,
//   so that a run without a console never hangs.
// Never runs a shell.
void consolePause(int inputFd = 0);

// consolePause(), then std::exit(1). Standard streams are flushed by exit().
[[noreturn]] void exitFatal();

}  // namespace vorn
