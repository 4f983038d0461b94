/*
 * Generates the level, rifle, pictures and sounds, and writes them with the copied font below one
 * root directory. Paths come from the game's facts, and files named by a model go into that
 * model's directory. Each write passes through one TreeWriter, which remembers the first failure
 * and skips the writes after it, so the sequence needs no checks in between.
 */
#include "tools/assets/AssetTree.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "base/Facts.h"
#include "tools/assets/Images.h"
#include "tools/assets/Level.h"
#include "tools/assets/ObjFormat.h"
#include "tools/assets/Rifle.h"
#include "tools/assets/Sounds.h"
#include "tools/assets/WorldFile.h"

namespace vorn::assets {

namespace fs = std::filesystem;

namespace {

// After a failure `ok_` stays false and result() is empty, even though files written earlier
// remain on disk.
class TreeWriter {
 public:
  explicit TreeWriter(fs::path root) : root_(std::move(root)) {}

  // Runs `write` on the full path of `relative` after creating its directory.
  template <typename Write>
  void file(const std::string& relative, Write write) {
    if (!ok_) return;
    const fs::path full = root_ / relative;
    std::error_code error;
    fs::create_directories(full.parent_path(), error);
    // `write` returns true on success and is not called when the directory could not be made. The
    // path is recorded only after it succeeds.
    if (error || !write(full.string())) {
      std::cout << "Could not write " << full.string() << std::endl;
      ok_ = false;
      return;
    }
    written_.push_back(relative);
  }

  void bytes(const std::string& relative, const std::string& content) {
    file(relative, [&](const std::string& path) {
      // Binary mode keeps the bytes as they are on platforms that translate line ends.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      // Flushing first brings out errors such as a full disk, which the stream's destructor would
      // swallow.
      return static_cast<bool>(out.flush());
    });
  }

  void copy(const std::string& relative, const char* source) {
    file(relative, [&](const std::string& path) {
      std::error_code error;
      // Overwriting lets the tree be built again over an old one; the error code replaces an
      // exception.
      fs::copy_file(source, path, fs::copy_options::overwrite_existing, error);
      return !error;
    });
  }

  std::vector<std::string> result() const { return ok_ ? written_ : std::vector<std::string>{}; }

 private:
  fs::path root_;
  std::vector<std::string> written_;
  bool ok_ = true;
};

}  // namespace

std::vector<std::string> writeAssetTree(const std::string& root) {
  TreeWriter tree(root);
  const std::string levelObjPath = facts::treePath(facts::assetFiles.levelModel);
  const std::string riflePath = facts::treePath(facts::assetFiles.rifleModel);
  const std::string levelDir = fs::path(levelObjPath).parent_path().string();

  // The model and the world file are both made from this one list, so they describe the same
  // objects.
  const std::vector<LevelObject> level = buildLevel();
  tree.bytes(levelObjPath, objText(level, kLevelMtlFile));
  tree.bytes(levelDir + "/" + kLevelMtlFile, mtlText(levelMaterials()));
  for (const LevelMaterial& material : levelMaterials()) {
    const Image image = surfaceImage(material.surface);
    tree.file(levelDir + "/" + material.textureFile, [&](const std::string& path) { return saveJpeg(image, path); });
  }
  const std::vector<std::uint8_t> world = worldFileBytes(level);
  // Built from the iterator range, the string keeps zero bytes and the full length.
  tree.bytes(facts::treePath(facts::assetFiles.levelWorld), std::string(world.begin(), world.end()));

  const std::string rifleDir = fs::path(riflePath).parent_path().string();
  const MeshData rifle = rifleMesh(kRifleTextureFile);
  tree.file(riflePath, [&](const std::string& path) { return saveRifle3ds(rifle, kRifleTextureFile, path); });
  tree.file(rifleDir + "/" + kRifleTextureFile, [&](const std::string& path) { return saveJpeg(rifleImage(), path); });

  tree.file(facts::treePath(facts::assetFiles.sceneTexture), [&](const std::string& path) { return saveJpeg(splashImage(), path); });
  tree.file(facts::treePath(facts::assetFiles.overlayTexture), [&](const std::string& path) { return saveDds(overlayImage(), path); });

  for (const facts::SoundFile& sound : facts::soundFiles)
    tree.file(facts::treePath(sound.file),
              [&](const std::string& path) { return saveSound(synthesiseSound(sound.sound), path); });

  tree.copy(facts::treePath(facts::assetFiles.overlayFont), kFontSource);
  tree.copy(facts::treePath(kFontLicenceFile), kFontLicenceSource);
  return tree.result();
}

}  // namespace vorn::assets
