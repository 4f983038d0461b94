#pragma once
#include <IL/il.h>

#include <string>
#include <vector>

namespace tm_test {

// Saves an image file with DevIL, the format chosen by the file's extension.
// `pixels` hold width * height pixels of `format` (IL_RGBA, IL_RGB or IL_LUMINANCE)
// in the order DevIL keeps a new image: bottom row first.
inline bool saveImage(const std::string& path, int width, int height, ILenum format,
                      const std::vector<unsigned char>& pixels) {
  const int channels = format == IL_RGBA ? 4 : format == IL_RGB ? 3 : 1;
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  ilTexImage(width, height, 1, static_cast<ILubyte>(channels), format, IL_UNSIGNED_BYTE,
             const_cast<unsigned char*>(pixels.data()));
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved = ilSaveImage(path.c_str());
  ilDeleteImages(1, &image);
  return saved;
}

// A width x height image of one RGBA colour.
inline bool saveSolidImage(const std::string& path, int width, int height,
                           std::vector<unsigned char> rgba) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
  return saveImage(path, width, height, IL_RGBA, pixels);
}

}  // namespace tm_test
