#pragma once
#include <string>
#include <sys/types.h>

namespace tm_test {

// A private X server (Xvfb, no TCP) for one test or one test process, with one screen of
// `screen` (WIDTHxHEIGHTxDEPTH). The server picks a free display number itself
// (-displayfd). The destructor stops it.
class XvfbDisplay {
 public:
  static constexpr const char* kScreen = "1600x1200x24";
  explicit XvfbDisplay(const std::string& screen = kScreen);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // ":N", ready to be put in DISPLAY; empty when the server failed to start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// One display shared by every GL test of the process, started on first use;
// also exports DISPLAY so that GLFW finds it.
const std::string& sharedDisplay();

}  // namespace tm_test
