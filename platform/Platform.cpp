/*
 * Judges an asked window size in a fixed order: sides below 1 fail in both modes, full screen then
 * passes, and a windowed size is last held against the screen.
 */
#include "platform/Platform.h"

namespace vorn {

std::string windowSizeProblem(const LaunchOptions& options, int screenWidth, int screenHeight) {
  const std::string size = std::to_string(options.windowWidth) + " x " + std::to_string(options.windowHeight);
  if (options.windowWidth < 1 || options.windowHeight < 1)
    return "A window of " + size + " pixels cannot be made: width and height must be at least 1";
  if (options.fullscreen) return {};
  constexpr int kLargestWindowSide = 32767;  // X sizes are 16-bit; larger ones wrap around
  // Each side falls back by itself: a screen given as 1920 x 0 limits the width to 1920 and the
  // height to 32767.
  const int largestWidth = screenWidth > 0 ? screenWidth : kLargestWindowSide;
  const int largestHeight = screenHeight > 0 ? screenHeight : kLargestWindowSide;
  if (options.windowWidth > largestWidth || options.windowHeight > largestHeight)
    return "A window of " + size + " pixels does not fit the screen of " + std::to_string(largestWidth) + " x " +
           std::to_string(largestHeight) + " pixels";
  return {};
}

}  // namespace vorn
