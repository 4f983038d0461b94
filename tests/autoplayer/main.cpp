// teblin-autoplayer: plays one game of Teblin Marquo to the end (alone, or a shared
// match on a match server) and exits with the game's status. `--help` lists the options.
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/autoplayer/AutoPlayer.h"

namespace {

// One option that takes a value: its flag, what the value is, what it does, and where
// it goes (false for a value it cannot take).
struct ValueOption {
  const char* flag;
  const char* value;
  const char* help;
  // Returns false to refuse the value, which main turns into a command line error. The text
  // options assign first and test for emptiness afterwards, so a refused empty value has already
  // replaced the field; main ends there without using it.
  std::function<bool(autoplayer::Options&, const std::string&)> apply;
};

// A window side in pixels: a whole number from 1 up.
bool readSide(const std::string& text, int& side) {
  // strtol leaves `end` at the first character it did not use. Text without digits leaves it at
  // the start, and "800px" leaves it at the "p", so both are refused. A number too large for long
  // comes back as the type's limit and fails the range test. `side` changes only on success.
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > 32767) return false;
  side = static_cast<int>(value);
  return true;
}

const std::vector<ValueOption>& valueOptions() {
  static const std::vector<ValueOption> options = {
      {"--display", ":N", "play on this X display (default: a private virtual display of its own)",
       [](autoplayer::Options& o, const std::string& v) { return !(o.display = v).empty(); }},
      {"--screenshots", "DIR", "keep screenshots of the title, the game and the result in DIR",
       [](autoplayer::Options& o, const std::string& v) { return !(o.screenshotDir = v).empty(); }},
      {"--game", "BINARY", "the game program to play (default: the one this build made)",
       [](autoplayer::Options& o, const std::string& v) { return !(o.gameBinary = v).empty(); }},
      {"--dir", "GAME_DIR", "the folder that holds the game's asset tree (default: this build's)",
       [](autoplayer::Options& o, const std::string& v) { return !(o.gameDirectory = v).empty(); }},
      {"--record", "FILE", "record the game into FILE (the game's --record), to replay it later",
       [](autoplayer::Options& o, const std::string& v) { return !(o.recordFile = v).empty(); }},
      {"--width", "PIXELS", "the game window's width (default 800)",
       [](autoplayer::Options& o, const std::string& v) { return readSide(v, o.width); }},
      {"--height", "PIXELS", "the game window's height (default 600)",
       [](autoplayer::Options& o, const std::string& v) { return readSide(v, o.height); }},
      {"--join", "ADDRESS[:PORT]", "play a shared match on this match server (the game's --join)",
       [](autoplayer::Options& o, const std::string& v) { return !(o.join = v).empty(); }},
      {"--name", "NAME", "the player's name in a shared match (the game's --name; needs --join)",
       [](autoplayer::Options& o, const std::string& v) { return !(o.name = v).empty(); }},
      {"--set", "KEY=VALUE",
       "a setting for the game, as often as needed (the game's --set): intro=0 skips the title sequence",
       [](autoplayer::Options& o, const std::string& v) {
         if (v.find('=') == std::string::npos) return false;
         o.gameSettings.push_back(v);
         return true;
       }},
  };
  return options;
}

void printUsage(std::ostream& out) {
  out << "Usage: teblin-autoplayer [OPTION]...\n"
         "Plays one game of Teblin Marquo to the end, through the game's window as a person would,\n"
         "and exits with the game's exit status. With --join it plays one shared match on a match\n"
         "server (teblin-marquo-server) to its result, and says the final table it read.\n\n";
  for (const ValueOption& option : valueOptions()) {
    const std::string flag = std::string(option.flag) + " " + option.value;
    // Pads the flag column to 24 characters: "--width PIXELS" has 14 and gets 10 spaces. From 24
    // up a single space is used, since size() is unsigned and the subtraction would wrap round.
    out << "  " << flag << std::string(flag.size() < 24 ? 24 - flag.size() : 1, ' ') << option.help << "\n";
  }
  out << "  --help                  show this help and exit\n";
}

// An error in the command line: said on standard error, status 1.
int commandLineError(const std::string& message) {
  std::cerr << "teblin-autoplayer: " << message << "\nTry 'teblin-autoplayer --help' for the options." << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  autoplayer::Options options;
  // Set before the loop, so that --game and --dir can replace them.
  options.gameBinary = TM_GAME_BINARY;
  options.gameDirectory = TM_RUN_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Options take effect in order: a faulty one before --help ends the program first, and "--game
    // --help" takes "--help" as the game's path.
    if (flag == "--help" || flag == "-h") {
      printUsage(std::cout);
      return 0;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : valueOptions())
      if (flag == candidate.flag) option = &candidate;
    if (!option) return commandLineError("unknown option '" + flag + "'");
    // This must precede any use of argv[i + 1], which is a null pointer after the last argument
    // and cannot become a string.
    if (i + 1 >= argc) return commandLineError("option '" + flag + "' needs a value (" + option->value + ")");
    if (!option->apply(options, argv[i + 1]))
      return commandLineError("option '" + flag + "' cannot take '" + argv[i + 1] + "' (" + option->value + ")");
    // Steps over the value, so that it is not read as a flag in the next round. When a flag is
    // repeated, its last value stands.
    ++i;
  }
  // The game refuses a name without a match to take it to.
  if (!options.name.empty() && options.join.empty()) return commandLineError("option '--name' needs '--join'");
  const autoplayer::Result result = autoplayer::play(options);
  std::cout << "[autoplayer] " << (result.won ? "won" : "did not win") << " in " << result.seconds
            << " s; shots " << result.shots << ", missed " << result.missed << ", lost turns " << result.lostTurns
            << "; targets seen painted: " << result.points << " points"
            << (options.join.empty() ? std::string() : "; refused " + std::to_string(result.refused)) << std::endl;
  // The status is the game's own and does not depend on `won`. A negative one becomes 1, because
  // the system keeps only the low eight bits and -1 would arrive as 255.
  return result.exitStatus < 0 ? 1 : result.exitStatus;
}
