#include "support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <csignal>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/RunProgram.h"

namespace tm_test {

namespace {
using Clock = std::chrono::steady_clock;
}

// Rows are stored top to bottom without padding, three bytes a pixel. The coordinates are not
// checked here, so callers must clip them first, as countNear and readText do.
Image::Rgb Image::pixel(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The rectangle excludes x1 and y1 and is clipped to the image, so one wholly outside counts 0.
// The tolerance holds for each channel separately: with 60 around (255, 255, 0), the pixel (195,
// 195, 60) still counts and (194, 255, 0) does not.
int Image::countNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      const Rgb p = pixel(x, y);
      if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance)
        ++count;
    }
  return count;
}

double Image::meanDifference(const Image& other) const {
  // Images that cannot be compared get 255, the largest difference possible, so they never pass
  // for similar.
  if (other.width != width || other.height != height || rgb.empty()) return 255.0;
  double sum = 0;
  for (size_t i = 0; i < rgb.size(); ++i) sum += std::abs(int(rgb[i]) - int(other.rgb[i]));
  return sum / static_cast<double>(rgb.size());
}

double Image::changedShare(const Image& other, int block, double tolerance) const {
  if (other.width != width || other.height != height || rgb.empty()) return 1.0;
  int squares = 0, changed = 0;
  for (int y0 = 0; y0 < height; y0 += block)
    for (int x0 = 0; x0 < width; x0 += block) {
      // Squares at the right and bottom edges may be cut short: a width of 100 with blocks of 32
      // leaves a last column 4 pixels wide. Dividing by the actual area keeps their means
      // comparable, yet each counts as a full square in the share. `block` must be positive, or
      // the loops would not advance.
      const int y1 = std::min(y0 + block, height), x1 = std::min(x0 + block, width);
      double sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int i = (y * width + x0) * 3; i < (y * width + x1) * 3; ++i) sum += std::abs(int(rgb[i]) - int(other.rgb[i]));
      ++squares;
      if (sum / ((y1 - y0) * (x1 - x0) * 3) > tolerance) ++changed;
    }
  return static_cast<double>(changed) / squares;
}

bool Image::savePng(const std::string& path) const {
  // The pixels go to a binary PPM beside the target, since that format needs no library to write;
  // convert turns it into the PNG, and the PPM is removed whether or not that worked.
  const std::string ppm = path + ".ppm";
  FILE* file = std::fopen(ppm.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  std::fwrite(rgb.data(), 1, rgb.size(), file);
  std::fclose(file);
  const bool converted = runProgram({"convert", ppm, path}) == 0;
  std::remove(ppm.c_str());
  return converted;
}

std::string Image::readText(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(width, x1);
  y1 = std::min(height, y1);
  if (x1 <= x0 || y1 <= y0) return {};
  Image mask;
  const int margin = 8;
  mask.width = x1 - x0 + 2 * margin;
  mask.height = y1 - y0 + 2 * margin;
  mask.rgb.assign(static_cast<size_t>(mask.width) * mask.height * 3, 255);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = pixel(x, y);
      if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance) {
        const size_t i = (static_cast<size_t>(y - y0 + margin) * mask.width + (x - x0 + margin)) * 3;
        mask.rgb[i] = mask.rgb[i + 1] = mask.rgb[i + 2] = 0;
      }
    }
  char directory[] = "/tmp/tm-ocr-XXXXXX";
  if (!mkdtemp(directory)) return {};
  const std::string png = std::string(directory) + "/text.png";
  std::string text;
  if (mask.savePng(png) && runProgram({"convert", png, "-resize", "300%", png}) == 0)
    // One thread: OpenMP's threads spin while they wait for each other, and on a busy
    // machine (two games beside the test) that turns a read of a tenth of a second into
    // many seconds, during which the game goes on.
    runProgram({"tesseract", png, "-", "--psm", "7"}, &text, {{"OMP_THREAD_LIMIT", "1"}});
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  const size_t first = text.find_first_not_of(" \n\f\t");
  const size_t last = text.find_last_not_of(" \n\f\t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

namespace {
// A window can vanish between a query and the next (the game ended): that is an
// answer, not a reason to end the test process, which Xlib's default handler does.
int ignoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

XSession::XSession(const std::string& display) : name_(display) {
  // Xlib keeps one error handler for the whole process, so this affects other connections too.
  XSetErrorHandler(ignoreXError);
  display_ = XOpenDisplay(display.c_str());
}

XSession::~XSession() {
  if (display_) XCloseDisplay(display_);
}

Window XSession::waitForWindow(pid_t pid, Seconds timeout) {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (Clock::now() < deadline) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // This lists direct children of the root window only; a window manager that wraps windows in
    // frames of its own would hide the game's window from this search.
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                             &after, &data) == Success &&
          data && items == 1) {
        XWindowAttributes attributes;
        // Xlib hands out 32-bit properties as an array of longs, even where a long has 64 bits,
        // hence the cast. An unmapped window is passed over until a later round finds it viewable.
        if (static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
            XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
          found = children[i];
      }
      if (data) XFree(data);
    }
    if (children) XFree(children);
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

std::string XSession::title(Window window) {
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::string text;
  // The length is in units of 32 bits, so up to 4096 bytes of title are read. A missing property
  // or one of another type yields an empty title.
  if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  return text;
}

bool XSession::waitForTitle(Window window, const std::string& expected, Seconds timeout) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (Clock::now() < deadline) {
    if (title(window) == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void XSession::size(Window window, int& width, int& height) {
  // Zeroed first, so that a window that has vanished reports 0 by 0 instead of leftover stack
  // values.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  width = attributes.width;
  height = attributes.height;
}

void XSession::screenSize(int& width, int& height) {
  width = DisplayWidth(display_, DefaultScreen(display_));
  height = DisplayHeight(display_, DefaultScreen(display_));
}

Image XSession::capture(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  return capture(window, 0, 0, attributes.width, attributes.height);
}

Image XSession::capture(Window window, int left, int top, int width, int height) {
  Image image;
  // The rectangle must lie inside the window and the window must be viewable; otherwise the server
  // reports an error, ignoreXError swallows it, and the null result becomes an empty image.
  XImage* x = XGetImage(display_, window, left, top, width, height, AllPlanes, ZPixmap);
  if (!x) return image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y)
    for (int x0 = 0; x0 < image.width; ++x0) {
      const unsigned long p = XGetPixel(x, x0, y);
      const size_t i = (static_cast<size_t>(y) * image.width + x0) * 3;
      // The shifts fit a visual with eight bits a channel and red on top: a pixel of 0x123456
      // gives 0x12, 0x34 and 0x56.
      image.rgb[i] = static_cast<std::uint8_t>((p & x->red_mask) >> 16);
      image.rgb[i + 1] = static_cast<std::uint8_t>((p & x->green_mask) >> 8);
      image.rgb[i + 2] = static_cast<std::uint8_t>(p & x->blue_mask);
    }
  XDestroyImage(x);
  return image;
}

// Sends the message a window manager sends when the user clicks the close button. It asks the
// program to quit and does not wait for it, so the caller has to watch for the exit.
void XSession::requestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

int XSession::xdotool(const std::string& arguments) const {
  std::vector<std::string> argv = {"xdotool"};
  // Splitting at white space means that no single argument can contain a space, and quotes are
  // passed on literally.
  std::istringstream words(arguments);
  for (std::string word; words >> word;) argv.push_back(word);
  return runProgram(argv, nullptr, {{"DISPLAY", name_}});
}

void XSession::pointer(Window window, int& x, int& y) {
  Window root, child;
  int rootX, rootY;
  unsigned int mask;
  XQueryPointer(display_, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
}

void XSession::pointAt(Window window, int x, int y) const {
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTest moves the pointer in root coordinates, so the point is translated first: (20, 10) in a
  // window at (100, 50) becomes (120, 60).
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XSync(display_, False);
}

void XSession::moveBy(int dx, int dy) const {
  XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
  XSync(display_, False);
}

void XSession::sendKey(const std::string& keysym, bool press) const {
  // Only the key itself is sent. A keysym that needs Shift does not bring it along, so the caller
  // must hold it separately.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
  XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
  XSync(display_, False);
}

void XSession::keyTap(const std::string& key) const {
  sendKey(key, true);
  sendKey(key, false);
}
void XSession::keyDown(const std::string& key) const { sendKey(key, true); }
void XSession::keyUp(const std::string& key) const { sendKey(key, false); }

void XSession::sendButton(unsigned int button, bool press) const {
  XTestFakeButtonEvent(display_, button, press ? True : False, CurrentTime);
  XSync(display_, False);
}

void XSession::buttonDown(unsigned int button) const { sendButton(button, true); }
void XSession::buttonUp(unsigned int button) const { sendButton(button, false); }
void XSession::wheelUp() const {
  // X reports the wheel as buttons, with 4 for up; a press and release make one notch.
  sendButton(4, true);
  sendButton(4, false);
}

void XSession::tapBetweenFrames(pid_t game, const std::string& keysym) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
  // While the game is stopped it cannot read input, so press and release both wait for it when it
  // resumes and arrive together. Sent to a running game, they could fall into different frames.
  kill(game, SIGSTOP);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
  // XSync returns once the server has handled both events; give it a moment to
  // write them to the game's connection before the game reads again.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(game, SIGCONT);
}

void XSession::holdKey(const std::string& key, Seconds duration) const {
  keyDown(key);
  std::this_thread::sleep_for(duration);
  keyUp(key);
}

int XSession::holdKeyUntilExit(const std::string& key, GameProcess& game, Seconds timeout) const {
  keyDown(key);
  const int status = game.waitForExit(timeout);
  // Released on a timeout as well, since the server would otherwise keep the key down for whatever
  // runs next on this display.
  keyUp(key);
  return status;
}

}  // namespace tm_test
