// teblin-icon OUTPUT.png: paints the game's menu icon and writes it as a PNG through
// DevIL. The picture is a dark disc holding a yellow paint splat marked with a "T",
// ringed by drops of the other four paint colours. Exit status 0 when the file was written.
#include <IL/il.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace {

constexpr int kSize = 128;          // pixels per side, the hicolor 128x128 slot
constexpr int kSamplesPerAxis = 4;  // 4 x 4 samples per pixel smooth the round edges

struct Rgb {
  float r, g, b;
};

// The game's paint colours, and the two colours of the badge.
constexpr Rgb kYellow{1.0f, 1.0f, 0.0f};
constexpr Rgb kBlue{0.0f, 0.0f, 1.0f};
constexpr Rgb kBrown{139.0f / 255.0f, 69.0f / 255.0f, 19.0f / 255.0f};
constexpr Rgb kGreen{0.0f, 1.0f, 0.0f};
constexpr Rgb kRed{1.0f, 0.0f, 0.0f};
constexpr Rgb kNight{0.12f, 0.15f, 0.24f};
constexpr Rgb kRim{0.92f, 0.92f, 0.92f};

// Shapes in icon units: (0, 0) is the top left corner, (1, 1) the bottom right.
constexpr float kCentre = 0.5f;
constexpr float kDiscRadius = 0.48f;
constexpr float kRimWidth = 0.03f;
constexpr float kSplatRadius = 0.21f;
constexpr int kSplatLobes = 7;
constexpr float kLobeDistance = 0.21f;
constexpr float kLobeRadius = 0.075f;
constexpr float kDropDistance = 0.35f;
constexpr float kDropRadius = 0.06f;
constexpr float kPi = 3.14159265f;

bool insideCircle(float x, float y, float cx, float cy, float radius) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool insideRect(float x, float y, float left, float top, float right, float bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool insideSplat(float x, float y) {
  if (insideCircle(x, y, kCentre, kCentre, kSplatRadius)) return true;
  for (int lobe = 0; lobe < kSplatLobes; ++lobe) {
    const float angle = 2.0f * kPi * static_cast<float>(lobe) / kSplatLobes + 0.3f;
    // Alternate lobe sizes so that the splat looks thrown rather than stamped.
    const float radius = kLobeRadius * (lobe % 2 == 0 ? 1.0f : 0.7f);
    if (insideCircle(x, y, kCentre + kLobeDistance * std::cos(angle), kCentre + kLobeDistance * std::sin(angle),
                     radius))
      return true;
  }
  return false;
}

bool insideLetterT(float x, float y) {
  return insideRect(x, y, 0.39f, 0.39f, 0.61f, 0.45f) || insideRect(x, y, 0.47f, 0.39f, 0.53f, 0.64f);
}

// Colour of one sample point, or false where the icon is transparent.
bool sampleColour(float x, float y, Rgb& colour) {
  if (!insideCircle(x, y, kCentre, kCentre, kDiscRadius)) return false;
  colour = insideCircle(x, y, kCentre, kCentre, kDiscRadius - kRimWidth) ? kNight : kRim;

  constexpr std::array<Rgb, 4> dropColours{kBlue, kBrown, kGreen, kRed};
  for (size_t drop = 0; drop < dropColours.size(); ++drop) {
    const float angle = kPi * (0.25f + 0.5f * static_cast<float>(drop));  // the four diagonals
    if (insideCircle(x, y, kCentre + kDropDistance * std::cos(angle), kCentre + kDropDistance * std::sin(angle),
                     kDropRadius))
      colour = dropColours[drop];
  }
  if (insideSplat(x, y)) colour = insideLetterT(x, y) ? kNight : kYellow;
  return true;
}

// RGBA bytes, bottom row first: DevIL takes raw pixels with their origin at the lower left.
std::vector<std::uint8_t> paintIcon() {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
  constexpr float samples = kSamplesPerAxis * kSamplesPerAxis;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      float r = 0.0f, g = 0.0f, b = 0.0f, coverage = 0.0f;
      for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
          const float x = (static_cast<float>(column) + (static_cast<float>(sx) + 0.5f) / kSamplesPerAxis) / kSize;
          const float y = (static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / kSamplesPerAxis) / kSize;
          Rgb colour{};
          if (!sampleColour(x, y, colour)) continue;
          r += colour.r;
          g += colour.g;
          b += colour.b;
          coverage += 1.0f;
        }
      }
      std::uint8_t* pixel = &pixels[(static_cast<size_t>(kSize - 1 - row) * kSize + column) * 4];
      if (coverage > 0.0f) {
        // Colour averaged over the covered samples only, so edges fade in alpha, not to black.
        pixel[0] = static_cast<std::uint8_t>(std::lround(255.0f * r / coverage));
        pixel[1] = static_cast<std::uint8_t>(std::lround(255.0f * g / coverage));
        pixel[2] = static_cast<std::uint8_t>(std::lround(255.0f * b / coverage));
      }
      pixel[3] = static_cast<std::uint8_t>(std::lround(255.0f * coverage / samples));
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "usage: teblin-icon OUTPUT.png" << std::endl;
    return 2;
  }
  std::vector<std::uint8_t> pixels = paintIcon();

  ilInit();
  ilEnable(IL_FILE_OVERWRITE);
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  const bool written = ilTexImage(kSize, kSize, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, pixels.data()) &&
                       ilSave(IL_PNG, argv[1]);
  const ILenum error = ilGetError();
  ilDeleteImages(1, &image);
  if (!written) {
    std::cout << "teblin-icon: could not write " << argv[1] << " (DevIL error 0x" << std::hex << error << ")"
              << std::endl;
    return 1;
  }
  return 0;
}
