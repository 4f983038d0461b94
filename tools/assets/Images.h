#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::assets {

// An 8-bit RGB picture, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

  Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
  void set(int x, int y, float r, float g, float b);  // components 0..1, clamped
};

// The level's material pictures: light, so that a paint colour multiplied over
// them still reads as that colour. Every one tiles seamlessly (GL_REPEAT).
enum class Surface { Grass, Bark, Leaves, PineNeedles, RoofTiles, Plaster, Planks, Stone, Water, Glass, Straw };

Image surfaceImage(Surface surface);
// Two-tone atlas for the rifle: walnut on the left half, blued steel on the right.
Image rifleImage();
// The scene's splash picture and the overlay's picture.
Image splashImage();
Image overlayImage();

// Writes through DevIL; false (with nothing written, or a partial file removed)
// when the library refuses. JPEG at a fixed quality; DDS in DevIL's default DXT.
bool saveJpeg(const Image& image, const std::string& path);
bool saveDds(const Image& image, const std::string& path);

}  // namespace vorn::assets
