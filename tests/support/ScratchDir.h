#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tm_test {

// A fresh directory under the system's temporary directory, <prefix>-XXXXXX, for the
// files one test or one game makes; removed with everything in it when the object goes,
// whatever ended the test.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "teblin") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Empty when no directory could be made.
  const std::filesystem::path& path() const { return path_; }

  // Writes `text` to the file `name` inside the directory and returns its full path.
  std::string write(const std::string& name, const std::string& text) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tm_test
