#include "render/RenderSettings.h"

namespace vorn {
RenderSettings renderSettings;
}  // namespace vorn
