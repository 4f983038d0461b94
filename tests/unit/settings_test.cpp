// The player's settings without a window: settings.ini's lines good and bad, the file
// written and read back, written atomically where the player's folders are, a change
// that keeps every other line, files the game cannot read whole left as they are, --set
// on the command line, the settings screen's steps, and what a recording keeps of them.
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/CommandLine.h"
#include "base/UserFiles.h"
#include "support/ScratchDir.h"
#include "unit/PlayerFileFaults.h"

namespace {

using vorn::Settings;
namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- settings.ini's lines --------------------------------------------------------------

TEST(SettingsFile, ReadsGoodLinesAndNamesEachBadOneWithTheDefaultItUses) {
  const std::string text =
      "# a comment\n"
      "; another\n"
      "\n"
      "field_of_view = 300\n"               // 4: out of range
      "  mouse_sensitivity=2.5  \r\n"       // 5: spaces and a Windows line end
      "invert_y = 1\n"
      "fov = 90\n"                          // 7: unknown
      "volume = loud\n"                     // 8: not a number
      "render_scale = 0.5\n"
      "sky = 2\n"                           // 10: a switch is 0 or 1
      "just some words\n"                   // 11: not key = value
      "name = Ana Lyn\n"
      "colour_symbols = 1\n"
      "raw_mouse = 0\n"
      "vsync = 1\n"
      "mouse_sensitivity = 0.05\n"          // 16: a later bad line sets the default back
      "intro = 0\n"
      "field_of_view = nan";                // 18: the last line without a line end
  const vorn::SettingsRead read = vorn::readSettingsText(text, "settings.ini");
  const std::vector<std::string> expected = {
      "settings.ini line 4: field_of_view 300 is out of range (50 to 110); using 65",
      "settings.ini line 7: there is no setting called \"fov\"; ignored",
      "settings.ini line 8: volume loud is not a number; using 1.0",
      "settings.ini line 10: sky 2 is out of range (0 or 1); using 0",
      "settings.ini line 11: \"just some words\" is not key = value; ignored",
      "settings.ini line 16: mouse_sensitivity 0.05 is out of range (0.1 to 5.0); using 1.0",
      "settings.ini line 18: field_of_view nan is not a number; using 65",
  };
  EXPECT_EQ(read.problems, expected);
  const Settings& s = read.settings;
  EXPECT_EQ(s.fieldOfView, 65.0f);
  EXPECT_EQ(s.mouseSensitivity, 1.0f);
  EXPECT_TRUE(s.invertY);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.renderScale, 0.5f);
  EXPECT_FALSE(s.sky);
  EXPECT_EQ(s.name, "Ana Lyn");
  EXPECT_TRUE(s.colourSymbols);
  EXPECT_FALSE(s.rawMouse);
  EXPECT_TRUE(s.vsync);
  EXPECT_FALSE(s.intro);
}

TEST(SettingsFile, EveryRangeTakesItsEndsAndRefusesBeyondThem) {
  struct Case {
    const char* key;
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"mouse_sensitivity", "0.1", true}, {"mouse_sensitivity", "5", true},   {"mouse_sensitivity", "5.01", false},
      {"field_of_view", "50", true},      {"field_of_view", "110", true},     {"field_of_view", "49.9", false},
      {"render_scale", "0.25", true},     {"render_scale", "1.0", true},      {"render_scale", "0.2", false},
      {"volume", "0", true},              {"volume", "1", true},              {"volume", "-0.1", false},
      {"volume", "1e0", true},            {"volume", "0x1", false},           {"volume", "", false},
      {"invert_y", "1", true},            {"invert_y", "true", false},        {"raw_mouse", "01", false},
      {"intro", "0", true},               {"intro", "1", true},               {"intro", "off", false},
      {"name", "Ana", true},              {"name", "", true},                 {"name", "sixteen letters.", true},
      {"name", "seventeen letters", false}, {"name", "tab\there", false},
  };
  for (const Case& c : cases) {
    Settings settings;
    const vorn::SettingInfo* setting = vorn::findSetting(c.key);
    ASSERT_NE(setting, nullptr) << c.key;
    const Settings before = settings;
    EXPECT_EQ(vorn::setSetting(settings, *setting, c.value).empty(), c.taken) << c.key << " = " << c.value;
    if (!c.taken) {
      EXPECT_EQ(vorn::settingValueText(settings, *setting), vorn::settingValueText(before, *setting))
          << "a refused value changed " << c.key;
    }
  }
}

// The file the game writes reads back to the very settings, with nothing to say; the
// defaults' file reads as no file at all.
TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  Settings changed;
  changed.mouseSensitivity = 1.234f;
  changed.invertY = true;
  changed.fieldOfView = 72.5f;
  changed.rawMouse = false;
  changed.renderScale = 0.75f;
  changed.vsync = true;
  changed.sky = true;
  changed.volume = 0.3f;
  changed.colourSymbols = true;
  changed.intro = false;
  changed.name = "Ben";
  for (const Settings& settings : {Settings{}, changed}) {
    const std::string text = vorn::settingsText(settings);
    const vorn::SettingsRead read = vorn::readSettingsText(text, "settings.ini");
    EXPECT_TRUE(read.problems.empty()) << text;
    for (const vorn::SettingInfo& setting : vorn::settingTable())
      EXPECT_EQ(vorn::settingValueText(read.settings, setting), vorn::settingValueText(settings, setting))
          << setting.key << " in\n" << text;
  }
  // Each setting comes with its meaning and range, and the defaults' file says "65" as 65.
  const std::string defaults = vorn::settingsText(Settings{});
  EXPECT_NE(defaults.find("# vertical field of view in degrees (50 to 110; default 65)\nfield_of_view = 65\n"),
            std::string::npos)
      << defaults;
  EXPECT_NE(defaults.find("\n# name = \n"), std::string::npos) << "an unset name is a comment:\n" << defaults;
}

// ---- the file where the player keeps it ----------------------------------------------------

TEST(SettingsFile, LivesInTheXdgFoldersOrBelowHome) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string saved[] = {config ? config : "", data ? data : "", home ? home : ""};
  setenv("HOME", "/home/ana", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(vorn::userFilePath(vorn::UserFolder::Config, "settings.ini"), "/tmp/cfg/teblin-marquo/settings.ini");
  EXPECT_EQ(vorn::userFilePath(vorn::UserFolder::Data, "best.txt"), "/home/ana/.local/share/teblin-marquo/best.txt");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(vorn::settingsFilePath(), "/home/ana/.config/teblin-marquo/settings.ini");
  unsetenv("HOME");
  EXPECT_EQ(vorn::settingsFilePath(), "");
  const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};
  for (int i = 0; i < 3; ++i)
    if (!saved[i].empty()) setenv(names[i], saved[i].c_str(), 1);
    else unsetenv(names[i]);
}

// A write replaces the whole file at once or not at all: folders are made on the way, no
// new file is left beside it, and a write that fails leaves the old file as it was.
TEST(SettingsFile, IsWrittenAtomically) {
  const tm_test::ScratchDir scratch("tm-settings-test");
  const fs::path file = scratch.path() / "deep" / "teblin-marquo" / "settings.ini";
  EXPECT_EQ(vorn::writeFileAtomically(file.string(), "first\n"), "");
  EXPECT_EQ(vorn::writeFileAtomically(file.string(), "second\n"), "");
  EXPECT_EQ(fileText(file), "second\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // The rename cannot replace a folder: the write fails and removes its new file.
  const fs::path folderInTheWay = scratch.path() / "in-the-way";
  fs::create_directories(folderInTheWay / "x");
  EXPECT_NE(vorn::writeFileAtomically(folderInTheWay.string(), "text"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 2);

  // A folder where the new file would go: the write fails (for root too), leaving the old
  // file as it was and the folder, which is not the game's, in its place.
  const fs::path newFile = file.string() + ".new-" + std::to_string(getpid());
  fs::create_directory(newFile);
  EXPECT_NE(vorn::writeFileAtomically(file.string(), "third\n"), "");
  EXPECT_EQ(fileText(file), "second\n");
  EXPECT_TRUE(fs::is_directory(newFile));
  fs::remove(newFile);

  // The new file may be read by whoever could read the old one, and by no one else.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(vorn::writeFileAtomically(file.string(), "fourth\n"), "");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The run's file: read with its problems said, a change kept in it (not a --set
// override), and a file that cannot be written said once. A replay keeps nothing.
TEST(SettingsFile, KeepsTheScreensChangesAndSaysOnceWhenItCannot) {
  const tm_test::ScratchDir scratch("tm-settings-test");
  const fs::path path = scratch.path() / "teblin-marquo" / "settings.ini";
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "volume = 0.5\nfield_of_view = 20\n";
  std::ostringstream console;
  vorn::SettingsFile file(path.string(), true, console);
  EXPECT_EQ(console.str(), "settings.ini line 2: field_of_view 20 is out of range (50 to 110); using 65\n");
  EXPECT_EQ(file.settings().volume, 0.5f);

  Settings current = file.settings();
  ASSERT_EQ(vorn::overrideSetting(current, "mouse_sensitivity=3"), "");
  current.sky = true;
  file.keep(*vorn::findSetting("sky"), current);
  // The player's lines stay, the bad one too; the override is for one run.
  EXPECT_EQ(fileText(path), "volume = 0.5\nfield_of_view = 20\nsky = 1\n");

  // A file that cannot be written (a folder where its new copy would go, which stops
  // root too) is said once, not at every change, and stays as it was.
  const fs::path newFile = path.string() + ".new-" + std::to_string(getpid());
  fs::create_directory(newFile);
  std::ostringstream failing;
  vorn::SettingsFile blocked(path.string(), true, failing);
  blocked.keep(*vorn::findSetting("vsync"), current);
  blocked.keep(*vorn::findSetting("invert_y"), current);
  const std::string said = failing.str();
  EXPECT_EQ(said.rfind("settings.ini line 2: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // the bad line, then the write once
  EXPECT_NE(said.find("Cannot keep the settings in " + path.string() + ": Is a directory"), std::string::npos)
      << said;
  EXPECT_EQ(fileText(path), "volume = 0.5\nfield_of_view = 20\nsky = 1\n");
  fs::remove(newFile);

  std::ostringstream quiet;
  vorn::SettingsFile replayed(path.string(), false, quiet);
  current.sky = false;
  replayed.keep(*vorn::findSetting("sky"), current);
  EXPECT_TRUE(vorn::readSettingsText(fileText(path), "settings.ini").settings.sky) << "a replay wrote the file";
}

// A change replaces the line that counts (the last for its key) or adds one, in the
// file's own line ends, and leaves every other line as the player wrote it.
TEST(SettingsFile, AChangeReplacesTheLineThatCountsAndKeepsEveryOther) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"sky = 0\n# mine\nsky=0\nfuture_key = 7\n", "sky = 0\n# mine\nsky = 1\nfuture_key = 7\nvolume = 0.3\n"},
      {"# sky = 0\r\nsky = 0\r\n", "# sky = 0\r\nsky = 1\r\nvolume = 0.3\r\n"},
      {"volume = 1\nsky = 0", "volume = 0.3\nsky = 1"},
      {"# only a note", "# only a note\nsky = 1\nvolume = 0.3\n"},
  };
  Settings settings;
  settings.sky = true;
  settings.volume = 0.3f;
  const std::vector<const vorn::SettingInfo*> changed = {vorn::findSetting("sky"), vorn::findSetting("volume")};
  for (const Case& c : cases) EXPECT_EQ(vorn::settingsTextWith(c.text, changed, settings), c.expected) << c.text;
  EXPECT_EQ(vorn::settingsTextWith("", changed, settings), vorn::settingsText(settings)) << "no file yet";
}

// ---- the player's file as the game may find it --------------------------------------------

// What the player has at settings.ini, and what the game must make of it.
struct PlayersFile {
  const char* what;
  tm_test::FileMaker make;
  std::vector<std::string> said;  // on the console; PATH stands for the file's path
  std::string read;               // what the game plays with, as --set's assignments
  bool kept;                      // a change is written; else the file stays as it is
  std::string keptText = "";      // when kept: the whole file after the change
};

// The settings that `assignments` ("sky=1 volume=0.2") give over the defaults.
Settings settingsOf(const std::string& assignments) {
  Settings settings;
  std::istringstream words(assignments);
  for (std::string word; words >> word;) EXPECT_EQ(vorn::overrideSetting(settings, word), "") << word;
  return settings;
}

void expectSameSettings(const Settings& got, const Settings& expected) {
  for (const vorn::SettingInfo& setting : vorn::settingTable())
    EXPECT_EQ(vorn::settingValueText(got, setting), vorn::settingValueText(expected, setting)) << setting.key;
}

// The game starts with the file and the settings screen turns the sky on, twice: the
// file is read without waiting, what the game says is said once, and the change is kept
// with every other setting, or the file is not touched at all.
void expectStartAndChange(const PlayersFile& c) {
  SCOPED_TRACE(c.what);
  const tm_test::PlayersFileAt file("settings.ini", c.make);
  const fs::path& path = file.path();

  std::ostringstream console;
  std::unique_ptr<vorn::SettingsFile> settings;
  EXPECT_TRUE(tm_test::finishesWithoutWaiting(
      path, [&] { settings = std::make_unique<vorn::SettingsFile>(path.string(), true, console); }))
      << "reading the file waited";
  expectSameSettings(settings->settings(), settingsOf(c.read));
  Settings current = settings->settings();
  current.sky = true;
  settings->keep(*vorn::findSetting("sky"), current);
  settings->keep(*vorn::findSetting("sky"), current);

  EXPECT_EQ(tm_test::consoleLines(console.str()), tm_test::linesAbout(path, c.said));
  file.expectKeptItsPlace(c.kept);
  if (c.kept) {
    expectSameSettings(vorn::readSettingsText(fileText(path), "settings.ini").settings, current);
    EXPECT_EQ(fileText(path), c.keptText);
  }
}

const char* const kNotKept = ". Changes will not be kept this run, so that the file stays as it is";

TEST(SettingsFile, APlayersFileIsReadAsFarAsItCanBeAndNeverLostNorWaitedFor) {
  // Good lines at the top, then a long pasted comment that crosses the bound, then a
  // line beyond it.
  const std::string top = "mouse_sensitivity = 3.0\nvolume = 0.2\nsky = 1\nfield_of_view = 90\n";
  const std::string large = top + "# " + std::string(70 * 1024, 'x') + "\ninvert_y = 1\n";
  // Escape codes that clear the screen and set the title, a NUL, other encodings' bytes.
  const std::string junk = std::string("volume = 0.2\n\x1b]0;owned\x07\n\x1b[2J\x1b[H = 1\nnul") + '\0' +
                           "byte\n\xff\xfe" + std::string(300, 'z') + "\nsky = \x1b[31m1\nfield_of_view = 90\n";
  const std::string junkKept = std::string("volume = 0.2\n\x1b]0;owned\x07\n\x1b[2J\x1b[H = 1\nnul") + '\0' +
                               "byte\n\xff\xfe" + std::string(300, 'z') + "\nsky = 1\nfield_of_view = 90\n";
  const PlayersFile cases[] = {
      {"larger than the bound", tm_test::fileOf(large),
       {std::string("settings.ini cannot be read whole (PATH: larger than 65536 bytes); using the lines at its top") +
        kNotKept},
       "mouse_sensitivity=3.0 volume=0.2 sky=1 field_of_view=90", false},
      {"a FIFO", tm_test::makeFifo,
       {std::string("settings.ini cannot be read (PATH: a FIFO, not a regular file); using the defaults") + kNotKept},
       "", false},
      {"a folder", tm_test::makeFolder,
       {std::string("settings.ini cannot be read (PATH: a folder, not a regular file); using the defaults") + kNotKept},
       "", false},
      {"a link that cannot be opened", tm_test::makeLinkToItself,
       {std::string("settings.ini cannot be read (PATH: Too many levels of symbolic links); using the defaults") +
        kNotKept},
       "", false},
      {"a byte-order mark", tm_test::fileOf("\xEF\xBB\xBFmouse_sensitivity = 2.5\nvolume = 0.5\n"), {},
       "mouse_sensitivity=2.5 volume=0.5", true, "mouse_sensitivity = 2.5\nvolume = 0.5\nsky = 1\n"},
      {"a link into the player's dotfiles", tm_test::linkToDotfile("field_of_view = 90\nvolume = 0.2\n"),
       {}, "field_of_view=90 volume=0.2", true, "field_of_view = 90\nvolume = 0.2\nsky = 1\n"},
      {"binary junk and escape codes", tm_test::fileOf(junk),
       {"settings.ini line 2: \"\\x1b]0;owned\\x07\" is not key = value; ignored",
        "settings.ini line 3: there is no setting called \"\\x1b[2J\\x1b[H\"; ignored",
        "settings.ini line 4: \"nul\\x00byte\" is not key = value; ignored",
        "settings.ini line 5: \"\\xff\\xfe" + std::string(32, 'z') + "...\" is not key = value; ignored",
        "settings.ini line 6: sky \\x1b[31m1 is out of range (0 or 1); using 0"},
       "volume=0.2 field_of_view=90", true, junkKept},
  };
  for (const PlayersFile& c : cases) expectStartAndChange(c);
}

// A file of mode 000, read by a player who is not root (root may read it).
TEST(SettingsFile, AFileThePlayerMayNotReadIsLeftAsItIs) {
  tm_test::asAPlayerWhoIsNotRoot([] {
    expectStartAndChange({"mode 000",
                          [](const fs::path& path) {
                            std::ofstream(path) << "volume = 0.2\n";
                            fs::permissions(path, fs::perms::none);
                          },
                          {std::string("settings.ini cannot be read (PATH: Permission denied); using the defaults") +
                           kNotKept},
                          "", false});
  });
}

// ---- --set, the screen's steps, recordings -------------------------------------------------

TEST(SettingsFile, SetOnTheCommandLineOverridesForOneRun) {
  struct Case {
    std::vector<const char*> arguments;
    std::vector<std::string> overrides;
    std::string problem;  // its start
    int width;
  };
  const std::vector<Case> cases = {
      {{"--set", "field_of_view=90", "1024", "768"}, {"field_of_view=90"}, "", 1024},
      {{"--set", "sky=1", "--set", "volume = 0.5"}, {"sky=1", "volume = 0.5"}, "", 800},
      {{"--record", "a.tmr", "--set", "invert_y=1", "640", "480"}, {"invert_y=1"}, "", 640},
      {{"--set", "render_scale=0.5", "--timedemo", "a.tmr"}, {"render_scale=0.5"}, "", 800},
      {{"--set", "intro=0", "--replay", "a.tmr"}, {"intro=0"}, "", 800},
      {{"--set", "name=Ana", "--name", "--set", "--join", "h"}, {"name=Ana"}, "", 800},  // a name may be "--set"
      {{"--set", "field_of_view=300"}, {}, "--set: field_of_view 300 is out of range (50 to 110)", 0},
      {{"--set", "fov=90"}, {}, "--set: there is no setting called \"fov\"", 0},
      {{"--set", "sky"}, {}, "--set: \"sky\" is not key=value", 0},
      {{"--set", "intro=2"}, {}, "--set: intro 2 is out of range (0 or 1)", 0},
      {{"--set"}, {}, "--set needs key=value", 0},
      {{"800", "600", "--set", "sky=1"}, {}, "--set must come before the numbers", 0},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"./teblin-marquo"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0]);
    const vorn::Invocation invocation = vorn::readInvocation(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(invocation.problem.rfind(c.problem, 0), 0u) << invocation.problem;
    if (!c.problem.empty()) continue;
    EXPECT_EQ(invocation.problem, "");
    EXPECT_EQ(invocation.settingOverrides, c.overrides);
    if (invocation.mode != vorn::RecordingMode::Timedemo) {
      EXPECT_EQ(invocation.commandLine.options.windowWidth, c.width);
    }
  }
}

TEST(SettingsFile, ArrowsStepWithinTheRangeAndBringATypedValueIntoLine) {
  Settings settings;
  const vorn::SettingInfo& scale = *vorn::findSetting("render_scale");
  EXPECT_FALSE(vorn::stepSetting(settings, scale, +1)) << "1.0 is the top";
  EXPECT_TRUE(vorn::stepSetting(settings, scale, -1));
  EXPECT_TRUE(vorn::stepSetting(settings, scale, -1));
  EXPECT_EQ(vorn::settingValueText(settings, scale), "0.5");
  const vorn::SettingInfo& sensitivity = *vorn::findSetting("mouse_sensitivity");
  settings.mouseSensitivity = 1.234f;
  EXPECT_TRUE(vorn::stepSetting(settings, sensitivity, +1));
  EXPECT_EQ(vorn::settingValueText(settings, sensitivity), "1.3");
  for (int i = 0; i < 7; ++i) vorn::stepSetting(settings, sensitivity, +1);
  EXPECT_EQ(vorn::settingValueText(settings, sensitivity), "2.0") << "no float dust after many steps";
  const vorn::SettingInfo& invert = *vorn::findSetting("invert_y");
  EXPECT_TRUE(vorn::stepSetting(settings, invert, -1));
  EXPECT_TRUE(settings.invertY);
  EXPECT_FALSE(vorn::stepSetting(settings, *vorn::findSetting("name"), +1));
}

// A recording keeps only the settings of play that differ from their defaults, and its
// replay plays with those, whatever the viewer set.
TEST(SettingsFile, ARecordingKeepsTheSettingsOfPlay) {
  EXPECT_TRUE(vorn::playSettingLines(Settings{}).empty());
  Settings player;
  player.mouseSensitivity = 2.0f;
  player.fieldOfView = 90.0f;
  player.renderScale = 0.5f;  // how it is drawn, not how it plays
  player.intro = false;       // what the replay opens on
  const std::vector<std::string> lines = vorn::playSettingLines(player);
  EXPECT_EQ(lines, (std::vector<std::string>{"mouse_sensitivity = 2.0", "field_of_view = 90", "intro = 0"}));

  Settings viewer;
  viewer.invertY = true;
  viewer.sky = true;
  EXPECT_EQ(vorn::applyPlaySettingLines(viewer, lines), "");
  EXPECT_EQ(viewer.mouseSensitivity, 2.0f);
  EXPECT_EQ(viewer.fieldOfView, 90.0f);
  EXPECT_FALSE(viewer.invertY) << "the recorded run played with its default";
  EXPECT_FALSE(viewer.intro);
  EXPECT_TRUE(viewer.sky) << "the viewer's own";
  EXPECT_NE(vorn::applyPlaySettingLines(viewer, {"sky = 1"}), "");
  EXPECT_NE(vorn::applyPlaySettingLines(viewer, {"field_of_view = 1000"}), "");
}

}  // namespace
