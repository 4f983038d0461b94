/*
 * Draws square pictures from formulas and writes them to disk through DevIL. A picture function
 * passes paint a shade function, which turns picture coordinates into a colour, mostly a base
 * colour times a brightness made from hashed noise; Image::set then clamps and stores it as bytes.
 * The noise depends on nothing but position, cell counts and seed, so pixels can be computed in
 * any order. Saving works on DevIL's global bound image and settings, so saves must not overlap.
 */
#include "tools/assets/Images.h"

#include <IL/il.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorn::assets {

namespace {

constexpr int kSurfaceSize = 128;
constexpr int kRifleSize = 128;
constexpr int kSplashSize = 256;
constexpr int kOverlaySize = 64;
constexpr int kJpegQuality = 92;

// Integer hash of a lattice point: the only source of randomness, so every run
// draws the same pictures.
float latticeValue(int x, int y, int seed) {
  // Unsigned arithmetic makes the overflow of these products wrap, which is defined; with signed
  // ints it would not be.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps the low 16 bits, so both 0 and 1 can occur.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// The slope is zero at t = 0 and t = 1, which hides the cell borders in the noise.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise in 0..1 on a lattice of `cellsX` × `cellsY` that wraps around the
// picture, so the result tiles; unequal counts stretch it into streaks.
// (u, v) are picture coordinates in 0..1.
float tiledNoise(float u, float v, int cellsX, int cellsY, int seed) {
  const float x = u * cellsX;
  const float y = v * cellsY;
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = smooth(x - x0);
  const float fy = smooth(y - y0);
  auto at = [&](int i, int j) {
    // The last cell reads its far corners from column or row 0, which closes the seam. Adding the
    // count before the second % also handles negatives: with 8 cells, -1 gives -1, then 7.
    return latticeValue(((i % cellsX) + cellsX) % cellsX, ((j % cellsY) + cellsY) % cellsY, seed);
  };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Three octaves of tiledNoise, 0..1.
float tiledFbm(float u, float v, int cells, int seed) {
  // The weights add up to 1, which keeps the range, and doubling a whole cell count keeps each
  // octave tiling. Seeds seed to seed + 2 are used.
  return 0.5f * tiledNoise(u, v, cells, cells, seed) + 0.3f * tiledNoise(u, v, cells * 2, cells * 2, seed + 1) +
         0.2f * tiledNoise(u, v, cells * 4, cells * 4, seed + 2);
}

struct Rgb {
  float r, g, b;
};

Rgb scaled(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

template <typename Shade>
Image paint(int size, Shade shade) {
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples pixel centres: at size 128, u runs from 0.0039 to 0.9961, so the step across the
      // seam equals the step between neighbours.
      const Rgb c = shade((x + 0.5f) / size, (y + 0.5f) / size);
      image.set(x, y, c.r, c.g, c.b);
    }
  }
  return image;
}

float fraction(float t) { return t - std::floor(t); }

// Distance (in cell units) from a point to the nearest edge of a running-bond
// pattern of `columns` × `rows` blocks, every other row shifted by half a block.
float mortarDistance(float u, float v, int columns, int rows) {
  const float y = v * rows;
  const int row = static_cast<int>(std::floor(y));
  // The shift tiles vertically only for an even row count; with 5 rows, rows 0 and 4 would meet
  // unshifted.
  const float x = u * columns + ((row % 2) ? 0.5f : 0.0f);
  const float fx = fraction(x);
  const float fy = fraction(y);
  // Vertical distances are converted to block widths so that joints are equally thick both ways.
  // Multiplying by fy first keeps the division in floating point; columns / rows alone would be 0
  // for 4 and 6.
  return std::min({fx, 1.0f - fx, fy * columns / rows, (1.0f - fy) * columns / rows});
}

// Cell, block and wave counts must stay whole numbers here, or the picture shows a seam when
// repeated.
Rgb surfaceShade(Surface surface, float u, float v) {
  switch (surface) {
    case Surface::Grass: {
      const float n = tiledFbm(u, v, 8, 11);
      const float blades = tiledNoise(u, v, 64, 16, 12);
      return scaled({0.66f, 0.90f, 0.48f}, 0.88f + 0.14f * n + 0.06f * (blades - 0.5f));
    }
    case Surface::Bark: {
      const float stripes = tiledNoise(u, v, 24, 3, 21);
      const float n = tiledFbm(u, v, 8, 22);
      return scaled({0.80f, 0.64f, 0.48f}, 0.82f + 0.14f * stripes + 0.08f * n);
    }
    case Surface::Leaves: {
      const float n = tiledFbm(u, v, 8, 31);
      const float spots = tiledNoise(u, v, 16, 16, 32) > 0.7f ? 0.08f : 0.0f;
      return scaled({0.62f, 0.92f, 0.50f}, 0.86f + 0.12f * n + spots);
    }
    case Surface::PineNeedles: {
      const float streaks = tiledNoise(u, v, 32, 8, 41);
      return scaled({0.56f, 0.84f, 0.58f}, 0.86f + 0.14f * streaks);
    }
    case Surface::RoofTiles: {
      const float edge = mortarDistance(u, v, 8, 8);
      const float n = tiledFbm(u, v, 8, 51);
      const float line = edge < 0.06f ? 0.78f : 1.0f;
      return scaled({0.96f, 0.62f, 0.50f}, (0.88f + 0.12f * n) * line);
    }
    case Surface::Plaster: {
      const float n = tiledFbm(u, v, 16, 61);
      return scaled({0.98f, 0.94f, 0.84f}, 0.93f + 0.07f * n);
    }
    case Surface::Planks: {
      const float plank = fraction(v * 4.0f);
      // Few cells along u and many along v stretch the grain along the boards.
      const float grain = tiledNoise(u, v, 4, 32, 71);
      const float line = (plank < 0.05f || plank > 0.97f) ? 0.78f : 1.0f;
      return scaled({0.92f, 0.76f, 0.56f}, (0.86f + 0.14f * grain) * line);
    }
    case Surface::Stone: {
      const float edge = mortarDistance(u, v, 4, 6);
      const float n = tiledFbm(u, v, 8, 81);
      const float joint = edge < 0.05f ? 0.80f : 1.0f;
      return scaled({0.84f, 0.84f, 0.80f}, (0.86f + 0.14f * n) * joint);
    }
    case Surface::Water: {
      // Four full waves fit the height, and the noise shifts their phase by up to 0.6 of a wave to
      // bend the crests.
      const float ripple = 0.5f + 0.5f * static_cast<float>(std::sin(2.0 * M_PI * (4.0 * v + 0.6 * tiledNoise(u, v, 4, 4, 91))));
      return scaled({0.66f, 0.86f, 0.98f}, 0.88f + 0.12f * ripple);
    }
    case Surface::Glass: {
      const float streak = fraction((u + v) * 2.0f) < 0.12f ? 1.0f : 0.0f;
      return scaled({0.84f, 0.93f, 0.98f}, 0.94f + 0.06f * streak);
    }
    case Surface::Straw: {
      const float streaks = tiledNoise(u, v, 32, 4, 111);
      return scaled({0.98f, 0.90f, 0.60f}, 0.86f + 0.14f * streaks);
    }
  }
  return {1.0f, 1.0f, 1.0f};
}

bool save(const Image& image, const std::string& path, ILenum type) {
  static const bool initialised = [] {
    ilInit();
    return true;
  }();
  (void)initialised;
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  // ilTexImage takes a non-const pointer, hence the copy.
  std::vector<std::uint8_t> pixels = image.rgb;
  bool ok = ilTexImage(image.width, image.height, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, pixels.data()) == IL_TRUE;
  // Applies to the bound image, so it follows ilTexImage; it matches the top-first rows of Image.
  ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
  // Without this, ilSave refuses a path that already exists.
  ilEnable(IL_FILE_OVERWRITE);
  ilSetInteger(IL_JPG_QUALITY, kJpegQuality);
  ok = ok && ilSave(type, path.c_str()) == IL_TRUE;
  ilDeleteImages(1, &name);
  // DevIL queues its errors; draining them keeps this call's errors out of later checks.
  while (ilGetError() != IL_NO_ERROR) {
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace

// x and y are not checked and must lie inside the picture. Components are rounded, so 0.5 becomes
// 128.
void Image::set(int x, int y, float r, float g, float b) {
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  rgb[at] = byte(r);
  rgb[at + 1] = byte(g);
  rgb[at + 2] = byte(b);
}

Image surfaceImage(Surface surface) {
  return paint(kSurfaceSize, [surface](float u, float v) { return surfaceShade(surface, u, v); });
}

Image rifleImage() {
  return paint(kRifleSize, [](float u, float v) {
    if (u < 0.5f) {
      const float grain = tiledNoise(u, v, 8, 32, 121);
      return scaled({0.55f, 0.34f, 0.19f}, 0.85f + 0.2f * grain);
    }
    const float n = tiledFbm(u, v, 8, 122);
    return scaled({0.30f, 0.32f, 0.36f}, 0.9f + 0.2f * n);
  });
}

Image splashImage() {
  // Paint blots in the five paint colours on white.
  const Rgb blots[5] = {{0, 0, 1}, {0.545f, 0.27f, 0.075f}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const float centres[5][2] = {{0.25f, 0.3f}, {0.7f, 0.25f}, {0.5f, 0.55f}, {0.25f, 0.78f}, {0.76f, 0.76f}};
  return paint(kSplashSize, [&](float u, float v) {
    for (int i = 0; i < 5; ++i) {
      const float du = u - centres[i][0];
      const float dv = v - centres[i][1];
      const float angle = std::atan2(dv, du);
      // The radius stays between 0.08 and 0.16, while the closest centres are about 0.33 apart, so
      // blots never overlap. A whole number of lobes, 7, lets the outline close where atan2 jumps
      // from pi to -pi.
      const float radius = 0.11f + 0.03f * std::sin(7.0f * angle + i) + 0.02f * tiledNoise(u, v, 16, 16, 130 + i);
      if (du * du + dv * dv < radius * radius) return blots[i];
    }
    return Rgb{1.0f, 1.0f, 1.0f};
  });
}

Image overlayImage() {
  // A soft white frame on a dark field.
  return paint(kOverlaySize, [](float u, float v) {
    const float edge = std::min({u, v, 1.0f - u, 1.0f - v});
    // At 64 pixels the frame is five pixels wide: the fifth centre lies at 0.070, the sixth at
    // 0.086.
    const float level = edge < 0.08f ? 0.95f : 0.15f + 0.1f * tiledNoise(u, v, 4, 4, 140);
    return Rgb{level, level, level};
  });
}

bool saveJpeg(const Image& image, const std::string& path) { return save(image, path, IL_JPG); }

bool saveDds(const Image& image, const std::string& path) { return save(image, path, IL_DDS); }

}  // namespace vorn::assets
