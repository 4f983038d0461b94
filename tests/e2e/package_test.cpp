// The Debian package as a player gets it: built by CPack from this build, unpacked
// with dpkg-deb into a scratch folder whose path holds spaces, and started through
// its launcher from elsewhere.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/GameSession.h"
#include "support/RunProgram.h"
#include "base/Facts.h"

namespace {

namespace fs = std::filesystem;
using tm_test::Seconds;

struct CommandResult {
  int status = -1;
  std::string output;  // standard output
};

// Runs a program by its argument list, never through a shell.
CommandResult run(const std::vector<std::string>& argv) {
  CommandResult result;
  result.status = tm_test::runProgram(argv, &result.output);
  return result;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

std::string firstBytes(const fs::path& file, size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

bool executableByOwner(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The package of this build, made and unpacked once per test process; the scratch
// folder goes when the process ends.
struct UnpackedPackage {
  fs::path scratch;
  fs::path debFile;
  fs::path root;        // the unpacked file system: root / "usr/bin/teblin-marquo", ...
  std::string failure;  // why there is no package; empty when there is one

  UnpackedPackage() {
    char pattern[] = "/tmp/teblin package XXXXXX";
    if (!mkdtemp(pattern)) {
      failure = "no scratch folder";
      return;
    }
    scratch = pattern;
    const fs::path output = scratch / "cpack output";
    const CommandResult cpack = run({TM_CPACK_COMMAND, "--config", TM_CPACK_CONFIG, "-G", "DEB", "-B", output.string()});
    std::error_code noOutput;
    for (const auto& entry : fs::directory_iterator(output, noOutput))
      if (entry.path().extension() == ".deb") debFile = entry.path();
    if (cpack.status != 0 || debFile.empty()) {
      failure = "cpack made no package:\n" + cpack.output;
      return;
    }
    root = scratch / "unpacked root";
    const CommandResult unpack = run({"dpkg-deb", "-x", debFile.string(), root.string()});
    if (unpack.status != 0) failure = "dpkg-deb -x failed:\n" + unpack.output;
  }
  ~UnpackedPackage() {
    std::error_code ignored;
    if (!scratch.empty()) fs::remove_all(scratch, ignored);
  }
};

const UnpackedPackage& package() {
  static const UnpackedPackage built;
  return built;
}

const fs::path kLauncher = "usr/bin/teblin-marquo";
const fs::path kProgram = "usr/lib/teblin-marquo/teblin-marquo";
const fs::path kAssetTree = fs::path("usr/share/teblin-marquo") / vorn::facts::assetTree.directory;
const fs::path kDesktopEntry = "usr/share/applications/teblin-marquo.desktop";
const fs::path kIconFolder = "usr/share/icons/hicolor/128x128/apps";

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(package().failure.empty()) << package().failure; }
};

// One Debian dependency: a list of alternatives, each a name with an optional
// version relation ("libc6 (>= 2.34) | libc6.1").
struct Alternative {
  std::string name, relation, version;
};
std::vector<std::vector<Alternative>> parseDepends(const std::string& field) {
  std::vector<std::vector<Alternative>> dependencies;
  std::stringstream groups(field);
  std::string group;
  while (std::getline(groups, group, ',')) {
    std::vector<Alternative> alternatives;
    std::stringstream choices(group);
    std::string choice;
    while (std::getline(choices, choice, '|')) {
      std::stringstream words(trimmed(choice));
      Alternative alternative;
      words >> alternative.name;
      std::string version;
      if (words >> alternative.relation >> version) {
        alternative.relation.erase(0, 1);         // "(>="
        alternative.version = version.substr(0, version.find(')'));
      }
      alternatives.push_back(alternative);
    }
    dependencies.push_back(alternatives);
  }
  return dependencies;
}

// True when this machine has the package installed in a version that meets the relation.
bool installedHere(const Alternative& alternative) {
  const CommandResult query =
      run({"dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", alternative.name});
  std::stringstream fields(query.output);
  std::string status, version;
  fields >> status >> version;
  if (query.status != 0 || status != "installed") return false;
  if (alternative.relation.empty()) return true;
  return run({"dpkg", "--compare-versions", version, alternative.relation, alternative.version})
             .status == 0;
}

TEST_F(PackageTest, DependsOnTheRuntimeLibrariesOfWhatTheGameLinks) {
  const std::string field = trimmed(run({"dpkg-deb", "-f", package().debFile.string(), "Depends"}).output);
  const auto dependencies = parseDepends(field);
  ASSERT_FALSE(dependencies.empty()) << field;

  for (const char* library : {"libglfw3", "libglew2.2", "libassimp5", "libdevil1c2", "libfreetype6",
                              "libbullet3.24", "libbullet-extras3.24", "libopenal1", "libsndfile1", "libasound2", "libstdc++6",
                              "libc6"}) {
    bool declared = false;
    for (const auto& group : dependencies)
      for (const Alternative& alternative : group) declared |= alternative.name == library;
    EXPECT_TRUE(declared) << library << " missing from Depends: " << field;
  }
  // apt can meet every dependency on a Debian 12 machine: each names a runtime
  // package that exists there (this machine has them all, for the build).
  for (const auto& group : dependencies) {
    bool met = false;
    for (const Alternative& alternative : group) {
      EXPECT_EQ(alternative.name.find("-dev"), std::string::npos) << "build package in Depends: " << field;
      met |= installedHere(alternative);
    }
    EXPECT_TRUE(met) << "no installed package meets '" << group.front().name << " " << group.front().relation
                     << " " << group.front().version << "'";
  }
}

TEST_F(PackageTest, HoldsLauncherProgramWholeAssetTreeDesktopEntryAndIcon) {
  const fs::path& root = package().root;
  ASSERT_TRUE(fs::is_regular_file(root / kLauncher));
  EXPECT_TRUE(executableByOwner(root / kLauncher));
  EXPECT_EQ(firstBytes(root / kLauncher, 2), "#!");
  ASSERT_TRUE(fs::is_regular_file(root / kProgram));
  EXPECT_TRUE(executableByOwner(root / kProgram));
  EXPECT_EQ(firstBytes(root / kProgram, 4), "\x7f" "ELF");

  // Every file of the tree as the build left it, and the files the game cannot start without.
  const fs::path source = fs::path(TM_RUN_DIR) / vorn::facts::assetTree.directory;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const fs::path installed = root / kAssetTree / fs::relative(entry.path(), source);
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(fs::file_size(installed), entry.file_size()) << installed;
  }
  for (const char* file : {vorn::facts::assetFiles.sceneVertexShader, vorn::facts::assetFiles.sceneFragmentShader,
                           vorn::facts::assetFiles.depthVertexShader, vorn::facts::assetFiles.depthFragmentShader,
                           vorn::facts::assetFiles.overlayVertexShader, vorn::facts::assetFiles.overlayFragmentShader,
                           vorn::facts::assetFiles.physicsViewVertexShader,
                           vorn::facts::assetFiles.physicsViewFragmentShader, vorn::facts::assetFiles.sceneTexture,
                           vorn::facts::assetFiles.overlayTexture, vorn::facts::assetFiles.overlayFont,
                           vorn::facts::assetFiles.levelModel, vorn::facts::assetFiles.levelWorld,
                           vorn::facts::assetFiles.rifleModel})
    EXPECT_TRUE(fs::is_regular_file(root / kAssetTree / file)) << file;

  // The menu entry starts the launcher by its name on PATH and shows the packaged icon.
  std::map<std::string, std::string> entry;
  std::ifstream desktop(root / kDesktopEntry);
  ASSERT_TRUE(desktop.is_open());
  std::string line;
  while (std::getline(desktop, line))
    if (const size_t equals = line.find('='); equals != std::string::npos)
      entry[line.substr(0, equals)] = line.substr(equals + 1);
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], vorn::facts::names.windowTitle);
  EXPECT_EQ(entry["Exec"], kLauncher.filename().string());
  const fs::path icon = root / kIconFolder / (entry["Icon"] + ".png");
  ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
  const CommandResult identify = run({"identify", "-format", "%w %h %k", icon.string()});
  std::stringstream fields(identify.output);
  int width = 0, height = 0, colours = 0;
  fields >> width >> height >> colours;
  EXPECT_EQ(width, 128) << identify.output;
  EXPECT_EQ(height, 128);
  EXPECT_GT(colours, 8) << "the icon is (nearly) blank";
}

// The launcher works wherever the package is unpacked: it finds the program and
// the asset tree from its own place, whatever the working directory.
class PackageLaunchTest : public tm_test::GameSession {
 protected:
  void SetUp() override {
    GameSession::SetUp();
    ASSERT_TRUE(package().failure.empty()) << package().failure;
  }
};

TEST_F(PackageLaunchTest, LauncherFindsItsTreeFromAnyFolderAndPassesArgumentsToTheGame) {
  const fs::path launcher = package().root / kLauncher;
  tm_test::GameProcess::Options options;
  options.display = display->name();

  // A copy of the launcher with nothing beside it says what is missing.
  const fs::path lonely = package().scratch / "lone copy" / "bin";
  fs::create_directories(lonely);
  fs::copy_file(launcher, lonely / "teblin-marquo", fs::copy_options::overwrite_existing);
  options.program = (lonely / "teblin-marquo").string();
  options.workingDirectory = package().scratch.string();
  tm_test::GameProcess lone(options);
  EXPECT_EQ(lone.waitForExit(Seconds(10)), 1);
  EXPECT_NE(lone.errorText().find("the game's files are missing"), std::string::npos) << lone.errorText();

  // Started through a symbolic link in a folder of its own, which holds no asset tree.
  const fs::path folder = package().scratch / "my games";
  fs::create_directories(folder);
  fs::create_symlink(launcher, folder / "teblin");
  options.program = (folder / "teblin").string();
  options.workingDirectory = folder.string();
  options.arguments = {"640", "480"};
  game = std::make_unique<tm_test::GameProcess>(options);
  window = x->waitForWindow(game->pid(), Seconds(90));
  ASSERT_NE(window, 0u) << game->transcript() << game->errorText();
  ASSERT_TRUE(x->waitForTitle(window, "Teblin Marquo", Seconds(60)));
  int width = 0, height = 0;
  x->size(window, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  // The title letters: a yellow "T" at a fifth of the width standing on the middle line.
  const int letterX = width / 5;
  const int baseline = height - height / 2;
  const tm_test::Image title = waitForScreen(
      [&](const tm_test::Image& image) {
        return image.countNear(letterX, baseline - height / 10, letterX + width / 16, baseline + 2,
                               {255, 255, 0}, 40) > 20;
      },
      Seconds(30));
  EXPECT_GT(title.width, 0) << "no title letters; output:\n" << game->transcript();

  x->requestClose(window);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
