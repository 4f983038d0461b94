#pragma once
#include <string>
#include <vector>

namespace vorn::assets {

// Paths of the run-time tree, relative to the directory that holds "Quillmoor".
inline constexpr const char* kLevelObjPath = "Quillmoor/Models/Level/Free Cartoon Land 2.obj";
inline constexpr const char* kLevelMtlFile = "Free Cartoon Land 2.mtl";
inline constexpr const char* kLevelWorldPath = "Quillmoor/Models/Level/Free Cartoon Land 2.blend.bullet";
inline constexpr const char* kRiflePath = "Quillmoor/Models/gun/M24_R_Low_Poly_Version_3ds.3ds";
inline constexpr const char* kRifleTextureFile = "m24.jpg";
inline constexpr const char* kSplashPath = "Quillmoor/Textures/push.jpg";
inline constexpr const char* kOverlayPath = "Quillmoor/Textures/text.dds";
inline constexpr const char* kFontPath = "Quillmoor/Fonts/arial.ttf";
inline constexpr const char* kFontLicencePath = "Quillmoor/Fonts/LICENSE-LiberationSans.txt";

// Debian's fonts-liberation2: Liberation Sans, metric-compatible with Arial.
inline constexpr const char* kFontSource = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* kFontLicenceSource = "/usr/share/doc/fonts-liberation2/copyright";

// Writes every generated file below `root` (creating directories), and copies the
// font with its licence. Returns the relative paths written, in writing order;
// on any failure prints what failed to standard output and returns an empty list.
std::vector<std::string> writeAssetTree(const std::string& root);

}  // namespace vorn::assets
