#include "platform/Platform.h"

namespace vorn {

std::string windowSizeProblem(const LaunchOptions& options) {
  constexpr int kLargestWindowSide = 32767;  // X sizes are 16-bit; larger ones wrap around
  const std::string size = std::to_string(options.windowWidth) + " x " + std::to_string(options.windowHeight);
  if (options.windowWidth < 1 || options.windowHeight < 1)
    return "A window of " + size + " pixels cannot be made: width and height must be at least 1";
  if (!options.fullscreen && (options.windowWidth > kLargestWindowSide || options.windowHeight > kLargestWindowSide))
    return "A window of " + size + " pixels cannot be made: width and height must be at most " +
           std::to_string(kLargestWindowSide);
  return {};
}

}  // namespace vorn
