#include "app/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "base/UserFiles.h"
#include "net/Protocol.h"

namespace vorn {

namespace {

using Kind = SettingInfo::Kind;

// A settings file is a page of text; anything much larger is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr const char* kFileName = "settings.ini";

// Text of blanks alone gives an empty string. The carriage return counts as a blank, so files with
// Windows line ends read the same.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Shortest text that reads back as the same float; whole numbers keep ".0" unless the
// setting is in whole degrees.
std::string numberText(float value, bool wholeDegrees) {
  char buffer[32];
  // to_chars ignores the locale, so the decimal sign is a point on every system and readNumber can
  // read it back.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // So 1 becomes "1.0" and 70 in whole degrees stays "70"; text with an exponent is left alone.
  if (!wholeDegrees && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The whole text as a finite number, or false.
bool readNumber(const std::string& text, float& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, so callers trim first and "+1" is refused.
  // "1.5x" stops before the end and is refused too, and "inf" parses but fails the finite test.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

// Defaults are read from a fresh Settings, so the table does not repeat them.
std::string defaultValueText(const SettingInfo& setting) { return settingValueText(Settings{}, setting); }

// The lines of `text` without their '\n': after a last line end comes an empty one, so
// that joining them with '\n' gives the text back.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// One line of settings.ini: nothing to read (blank, or a comment), "key = value" with
// both sides trimmed, or neither.
struct FileLine {
  enum class Kind { Nothing, Assignment, Other };
  Kind kind = Kind::Nothing;
  std::string text;  // trimmed
  std::string key, value;
};

FileLine readFileLine(std::string_view raw) {
  FileLine line;
  line.text = trimmed(raw);
  if (line.text.empty() || line.text[0] == '#' || line.text[0] == ';') return line;
  const std::size_t equals = line.text.find('=');
  if (equals == std::string::npos) {
    line.kind = FileLine::Kind::Other;
    return line;
  }
  line.kind = FileLine::Kind::Assignment;
  line.key = trimmed(std::string_view(line.text).substr(0, equals));
  line.value = trimmed(std::string_view(line.text).substr(equals + 1));
  return line;
}

// `text` in double quotes as the console may show it.
std::string quoted(std::string_view text) { return "\"" + printableExcerpt(text) + "\""; }

}  // namespace

// ---- one setting ---------------------------------------------------------------------

const std::vector<SettingInfo>& settingTable() {
  static const std::vector<SettingInfo> table = {
      {"mouse_sensitivity", "Mouse sensitivity", "turn rate, as a factor of the game's own", Kind::Number,
       &Settings::mouseSensitivity, nullptr, 0.1f, 5.0f, 0.1f, false, true},
      {"invert_y", "Invert mouse", "1: moving the mouse forward looks down", Kind::Switch, nullptr,
       &Settings::invertY, 0, 0, 0, false, true},
      {"field_of_view", "Field of view", "vertical field of view in degrees", Kind::Number, &Settings::fieldOfView,
       nullptr, 50.0f, 110.0f, 5.0f, true, true},
      {"raw_mouse", "Raw mouse motion",
       "1: raw mouse motion where the system offers it; 0 for remote desktops, virtual machines and tablets",
       Kind::Switch, nullptr, &Settings::rawMouse},
      {"render_scale", "Render scale",
       "the 3D view is drawn at this fraction of the window's size and scaled up; the overlay stays sharp",
       Kind::Number, &Settings::renderScale, nullptr, 0.25f, 1.0f, 0.25f},
      {"vsync", "Vertical sync", "1: wait for the display's refresh instead of drawing as fast as possible",
       Kind::Switch, nullptr, &Settings::vsync},
      {"sky", "Daylight sky", "1: a daylight sky behind the level instead of black", Kind::Switch, nullptr,
       &Settings::sky},
      {"volume", "Volume", "master volume", Kind::Number, &Settings::volume, nullptr, 0.0f, 1.0f, 0.1f},
      {"colour_symbols", "Colour symbols", "1: each paint colour also has a shape of its own", Kind::Switch,
       nullptr, &Settings::colourSymbols},
      // A setting of play: a title without its sequence never reads the timer, so a
      // replay must open as the recorded run did.
      {"intro", "Title sequence",
       "1: the title letters and the loading texts before \"Press Enter to continue!\"; 0: straight to it",
       Kind::Switch, nullptr, &Settings::intro, 0, 0, 0, false, true},
      {"name", "Name", "your name for playing together; unset, your login name", Kind::Name},
  };
  return table;
}

// Keys must match exactly, including case. The table is not changed after it is built, so the
// returned pointer stays good; an unknown key gives null.
const SettingInfo* findSetting(std::string_view key) {
  for (const SettingInfo& setting : settingTable())
    if (key == setting.key) return &setting;
  return nullptr;
}

std::string settingValueText(const Settings& settings, const SettingInfo& setting) {
  switch (setting.kind) {
    case Kind::Number: return numberText(settings.*setting.number, setting.wholeDegrees);
    case Kind::Switch: return settings.*setting.flag ? "1" : "0";
    case Kind::Name: break;
  }
  return settings.name;
}

std::string settingRangeText(const SettingInfo& setting) {
  switch (setting.kind) {
    case Kind::Number:
      return numberText(setting.minimum, setting.wholeDegrees) + " to " + numberText(setting.maximum, setting.wholeDegrees);
    case Kind::Switch: return "0 or 1";
    case Kind::Name: break;
  }
  return std::to_string(net::kMaxNameBytes) + " printable characters";
}

std::string setSetting(Settings& settings, const SettingInfo& setting, const std::string& value) {
  const std::string refused = std::string(setting.key) + " " + printableExcerpt(value);
  switch (setting.kind) {
    case Kind::Number: {
      float number = 0.0f;
      if (!readNumber(value, number)) return refused + " is not a number";
      if (number < setting.minimum || number > setting.maximum)
        return refused + " is out of range (" + settingRangeText(setting) + ")";
      settings.*setting.number = number;
      return "";
    }
    case Kind::Switch:
      if (value != "0" && value != "1") return refused + " is out of range (0 or 1)";
      settings.*setting.flag = value == "1";
      return "";
    case Kind::Name:
      if (!value.empty() && !net::isValidName(value))
        return std::string(setting.key) + " " + quoted(value) + " is not a name of 1 to " + settingRangeText(setting);
      settings.name = value;
      return "";
  }
  return refused + " cannot be set";
}

std::string overrideSetting(Settings& settings, const std::string& assignment) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos) return quoted(assignment) + " is not key=value";
  const std::string key = trimmed(std::string_view(assignment).substr(0, equals));
  const SettingInfo* setting = findSetting(key);
  if (!setting) return "there is no setting called " + quoted(key);
  return setSetting(settings, *setting, trimmed(std::string_view(assignment).substr(equals + 1)));
}

// Returns whether the value changed. A switch flips in either direction, and a name cannot be
// stepped.
bool stepSetting(Settings& settings, const SettingInfo& setting, int direction) {
  if (setting.kind == Kind::Switch) {
    settings.*setting.flag = !(settings.*setting.flag);
    return true;
  }
  if (setting.kind != Kind::Number) return false;
  float& value = settings.*setting.number;
  // To the next whole step, so that a value typed into the file falls into line. The step
  // is a short decimal (0.1, 0.25, 5): taken as the nearest double of it, so that many
  // steps leave no float dust ("1.3", not "1.3000001").
  const double step = std::round(static_cast<double>(setting.step) * 1e6) / 1e6;
  // Moves by one step and then rounds to a whole number of steps: a field of view of 72 stepped up
  // gives 77 / 5 = 15.4, rounded to 15, so 75.
  const double steps = std::round((static_cast<double>(value) + direction * step) / step);
  const float next = std::clamp(static_cast<float>(steps * step), setting.minimum, setting.maximum);
  // At a limit the clamp returns the value already held, for example 110 stepped up, and the
  // caller learns that nothing changed.
  if (next == value) return false;
  value = next;
  return true;
}

void copySetting(const SettingInfo& setting, const Settings& from, Settings& to) {
  switch (setting.kind) {
    case Kind::Number: to.*setting.number = from.*setting.number; break;
    case Kind::Switch: to.*setting.flag = from.*setting.flag; break;
    case Kind::Name: to.name = from.name; break;
  }
}

// Lists just the settings that affect play and differ from their defaults. The values are compared
// as text, in the form they are sent in, and a full set of defaults gives an empty list.
std::vector<std::string> playSettingLines(const Settings& settings) {
  std::vector<std::string> lines;
  for (const SettingInfo& setting : settingTable()) {
    const std::string value = settingValueText(settings, setting);
    if (setting.changesPlay && value != defaultValueText(setting)) lines.push_back(std::string(setting.key) + " = " + value);
  }
  return lines;
}

std::string applyPlaySettingLines(Settings& settings, const std::vector<std::string>& lines) {
  for (const SettingInfo& setting : settingTable())
    if (setting.changesPlay) copySetting(setting, Settings{}, settings);
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    const SettingInfo* setting = equals == std::string::npos ? nullptr : findSetting(trimmed(line.substr(0, equals)));
    if (!setting || !setting->changesPlay) return quoted(line) + " is not a setting of play";
    const std::string problem = setSetting(settings, *setting, trimmed(line.substr(equals + 1)));
    if (!problem.empty()) return problem;
  }
  return "";
}

// ---- settings.ini ----------------------------------------------------------------------

SettingsRead readSettingsText(const std::string& text, const std::string& fileName) {
  SettingsRead read;
  const std::vector<std::string_view> lines = splitLines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const FileLine line = readFileLine(lines[index]);
    if (line.kind == FileLine::Kind::Nothing) continue;
    const std::string where = fileName + " line " + std::to_string(index + 1) + ": ";
    if (line.kind == FileLine::Kind::Other) {
      read.problems.push_back(where + quoted(line.text) + " is not key = value; ignored");
      continue;
    }
    const SettingInfo* setting = findSetting(line.key);
    if (!setting) {
      read.problems.push_back(where + "there is no setting called " + quoted(line.key) + "; ignored");
      continue;
    }
    const std::string problem = setSetting(read.settings, *setting, line.value);
    if (problem.empty()) continue;
    copySetting(*setting, Settings{}, read.settings);
    const std::string fallback = defaultValueText(*setting);
    read.problems.push_back(where + problem + "; using " + (fallback.empty() ? "your login name" : fallback));
  }
  return read;
}

// Built from the table alone, so comments or unknown keys a player added to the file are not
// carried over. Settings at their defaults are written as well.
std::string settingsText(const Settings& settings) {
  std::string text =
      "# Teblin Marquo's settings, written by the game when its settings screen changes one.\n"
      "# Lines are key = value; a line starting with # is a comment. A value out of range is\n"
      "# named when the game starts, which then uses its default.\n";
  for (const SettingInfo& setting : settingTable()) {
    text += "\n# " + std::string(setting.meaning) + " (" + settingRangeText(setting);
    const std::string fallback = defaultValueText(setting);
    text += fallback.empty() ? ")\n" : "; default " + fallback + ")\n";
    const std::string value = settingValueText(settings, setting);
    // An unset name is written as a comment line, which shows the key while leaving it unset when
    // read back.
    text += (value.empty() ? "# " : "") + std::string(setting.key) + " = " + value + "\n";
  }
  return text;
}

std::string settingsTextWith(const std::string& text, const std::vector<const SettingInfo*>& changed,
                             const Settings& settings) {
  if (text.empty()) return settingsText(settings);
  std::vector<std::string> lines;
  for (const std::string_view line : splitLines(text)) lines.emplace_back(line);
  const auto endsInReturn = [](const std::string& line) { return !line.empty() && line.back() == '\r'; };
  const bool windowsLineEnds = lines.size() > 1 && endsInReturn(lines.front());
  for (const SettingInfo* setting : changed) {
    std::string assignment = std::string(setting->key) + " = " + settingValueText(settings, *setting);
    // The last line for the key is the one that counts when the file is read.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& line) {
      const FileLine read = readFileLine(line);
      return read.kind == FileLine::Kind::Assignment && read.key == setting->key;
    });
    if (last != lines.rend()) {
      *last = assignment + (endsInReturn(*last) ? "\r" : "");
      continue;
    }
    if (windowsLineEnds) assignment += '\r';
    if (lines.back().empty()) lines.back() = assignment;
    else lines.push_back(assignment);
    lines.emplace_back();
  }
  std::string joined = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) joined += "\n" + lines[i];
  return joined;
}

// ---- the file of this run ----------------------------------------------------------------

SettingsFile::SettingsFile(std::string path, bool keepingChanges, std::ostream& console)
    : filePath(std::move(path)), keepChanges(keepingChanges && !filePath.empty()), console(console) {
  if (filePath.empty()) return;
  const FileRead file = readSmallFile(filePath, kMaxFileBytes);
  if (file.missing) return;
  if (!file.mayReplace()) {
    const bool part = !file.text.empty();
    console << kFileName << " cannot be read" << (part ? " whole" : "") << " (" << filePath << ": " << file.error
            << "); using " << (part ? "the lines at its top" : "the defaults");
    if (keepChanges) console << ". Changes will not be kept this run, so that the file stays as it is";
    console << std::endl;
    keepChanges = false;
  }
  SettingsRead read = readSettingsText(file.text, kFileName);
  for (const std::string& problem : read.problems) console << problem << std::endl;
  fileSettings = std::move(read.settings);
}

void SettingsFile::keep(const SettingInfo& setting, const Settings& current) {
  copySetting(setting, current, fileSettings);
  if (std::find(changed.begin(), changed.end(), &setting) == changed.end()) changed.push_back(&setting);
  if (!keepChanges) return;
  // The file as it is now, so that what the player has changed in it meanwhile stays too.
  const FileRead file = readSmallFile(filePath, kMaxFileBytes);
  const std::string problem = file.mayReplace()
                                  ? writeFileAtomically(filePath, settingsTextWith(file.text, changed, fileSettings))
                                  : file.error + "; the file is left as it is";
  if (problem.empty() || failureSaid) return;
  failureSaid = true;
  console << "Cannot keep the settings in " << filePath << ": " << problem << std::endl;
}

std::string settingsFilePath() { return userFilePath(UserFolder::Config, kFileName); }

}  // namespace vorn
