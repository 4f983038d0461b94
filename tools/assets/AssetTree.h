#pragma once
#include <string>
#include <vector>

namespace vorn::assets {

// The files the game opens by name are facts (base/Facts.h); these are the builder's
// own: files that the models name, next to them, and the font's licence.
inline constexpr const char* kLevelMtlFile = "Free Cartoon Land 2.mtl";
inline constexpr const char* kRifleTextureFile = "m24.jpg";
inline constexpr const char* kFontLicenceFile = "Fonts/LICENSE-LiberationSans.txt";  // below the tree

// Debian's fonts-liberation2: Liberation Sans, metric-compatible with Arial.
inline constexpr const char* kFontSource = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* kFontLicenceSource = "/usr/share/doc/fonts-liberation2/copyright";

// Writes every generated file below `root` (creating directories), and copies the
// font with its licence. Returns the relative paths written, in writing order;
// on any failure prints what failed to standard output and returns an empty list.
std::vector<std::string> writeAssetTree(const std::string& root);

}  // namespace vorn::assets
