#pragma once
// The player's settings: what can be set (each setting's key, meaning, range and
// default, which is how the game plays without any), the text of settings.ini read and
// written, --set's overrides for one run, the settings screen's steps, and the lines a
// recording keeps of the settings that change how a game plays.
//
// Does: values, checks and texts. Does not: touch files (SettingsFile below reads and
// writes through base/UserFiles) or put a setting into effect (the game does).
//
// Sections: the settings · one setting · settings.ini · the file of this run.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// ---- the settings --------------------------------------------------------------------

// Every default is the game as it plays without settings.
struct Settings {
  float mouseSensitivity = 1.0f;  // turn rate, as a factor of the camera's own
  bool invertY = false;           // moving the mouse forward looks down
  float fieldOfView = 65.0f;      // vertical, degrees
  bool rawMouse = true;           // raw motion where the system offers it
  float renderScale = 1.0f;       // the 3D view's size, a fraction of the window's
  bool vsync = false;             // wait for the display's refresh
  bool sky = false;               // a daylight sky instead of black
  float volume = 1.0f;            // master volume
  bool colourSymbols = false;     // each paint has a shape of its own too
  bool intro = true;              // the title letters and the loading texts before "Press Enter to continue!"
  std::string name;               // for playing together; empty: the login name
};

// ---- one setting ---------------------------------------------------------------------

struct SettingInfo {
  enum class Kind { Number, Switch, Name };
  const char* key;      // in settings.ini, in --set and in recordings
  const char* label;    // on the settings screen
  const char* meaning;  // the comment above it in settings.ini
  Kind kind;
  float Settings::*number = nullptr;  // Number
  bool Settings::*flag = nullptr;     // Switch
  float minimum = 0.0f, maximum = 0.0f;
  float step = 0.0f;          // one arrow press on the settings screen
  bool wholeDegrees = false;  // shown without a decimal point
  bool changesPlay = false;   // kept in a recording, whose replay plays with it
};

// Every setting, in the order of the file and the settings screen.
const std::vector<SettingInfo>& settingTable();
// The setting called `key`, or null.
const SettingInfo* findSetting(std::string_view key);

// The value as the file, the screen and a recording write it: "1.0", "65", "0.25", "1";
// a name as it is (empty when unset).
std::string settingValueText(const Settings& settings, const SettingInfo& setting);
// "0.1 to 5.0", "0 or 1", "16 printable characters".
std::string settingRangeText(const SettingInfo& setting);

// Sets `setting` from a value's text. Returns an empty text when taken, else why not
// ("field_of_view 300 is out of range (50 to 110)"), leaving the setting as it was.
std::string setSetting(Settings& settings, const SettingInfo& setting, const std::string& value);
// --set's "key=value" (spaces around either allowed): an empty text when taken, else why not.
std::string overrideSetting(Settings& settings, const std::string& assignment);
// The settings screen's arrow: the next step up (+1) or down (-1), kept within the range
// (a switch flips either way). False when nothing changed (at an end, or a name).
bool stepSetting(Settings& settings, const SettingInfo& setting, int direction);
void copySetting(const SettingInfo& setting, const Settings& from, Settings& to);

// What a recording keeps: "key = value" for each setting that changes how the game plays
// and is not at its default; none at all for a game played as without settings.
std::vector<std::string> playSettingLines(const Settings& settings);
// Puts a recording's lines into `settings` over whatever is there, after the settings
// that change play are set back to their defaults: empty when all were taken, else why not.
std::string applyPlaySettingLines(Settings& settings, const std::vector<std::string>& lines);

// ---- settings.ini ----------------------------------------------------------------------

struct SettingsRead {
  Settings settings;
  std::vector<std::string> problems;  // one console line each
};

// Reads the text of settings.ini over the defaults: lines of "key = value", blank lines,
// and comments starting with '#' or ';'. A line that is none of these, an unknown key or
// a value out of range is a problem named by `fileName` and the line's number
// ("settings.ini line 4: field_of_view 300 is out of range (50 to 110); using 65"), and
// that setting keeps its default. A problem quotes the file only in a short, printable
// excerpt (see base/UserFiles). A later line for the same key wins.
SettingsRead readSettingsText(const std::string& text, const std::string& fileName);
// The whole file: a word on it, then every setting with its meaning and range above it.
// An unset name is written as a comment.
std::string settingsText(const Settings& settings);
// `text`, the file as the player has it, with each of `changed` at its value in
// `settings`: the last line for its key (the one that counts) is replaced, or a line is
// added at the end. Every other line stays as it was, the player's comments and the lines
// the game cannot use included. An empty text gives the whole file (settingsText).
std::string settingsTextWith(const std::string& text, const std::vector<const SettingInfo*>& changed,
                             const Settings& settings);

// ---- the file of this run ----------------------------------------------------------------

// settings.ini as this run uses it: read once at start-up, and written atomically whenever
// the settings screen changes a setting, unless the run keeps nothing (a replay, no home
// folder to keep it in, or a file that could not be read whole: it is left as it is).
class SettingsFile {
 public:
  // Reads `path` (empty: no file); each problem is a line on `console`. A missing file
  // is no problem: the defaults, as the game plays without settings. A file that cannot
  // be read whole (not a regular file, not readable, too large) is said once, with the
  // consequence: the defaults, or the lines at its top, and no change kept this run.
  SettingsFile(std::string path, bool keepChanges, std::ostream& console);

  const Settings& settings() const { return fileSettings; }
  const std::string& path() const { return filePath; }
  // Keeps `setting` at its value in `current`: the file as it is now, with the lines of
  // the settings changed this run set to their values (settingsTextWith); a --set override
  // is not kept unless changed on the screen. A file that cannot be written, or that is
  // no longer one the game can read whole, is said once, and left as it is.
  void keep(const SettingInfo& setting, const Settings& current);

 private:
  std::string filePath;
  bool keepChanges;
  std::ostream& console;
  Settings fileSettings;
  std::vector<const SettingInfo*> changed;  // on the settings screen this run, entries of settingTable()
  bool failureSaid = false;
};

// Where settings.ini lives for this user (see base/UserFiles).
std::string settingsFilePath();

}  // namespace vorn
