#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Paths travel through our interfaces as wide strings (one code point per wchar_t)
// while Debian's DevIL takes narrow UTF-8 paths. The two conversions are exact
// inverses for every byte string: bytes that are not valid UTF-8 are carried as the
// code points U+DC80..U+DCFF (one per byte) and written back as the same bytes.

// Narrow file-system text (UTF-8, possibly with stray bytes) to a wide path.
std::wstring widenPath(std::string_view bytes);

// A wide path to the UTF-8 bytes the image library opens.
std::string narrowPath(std::wstring_view path);

}  // namespace vorn
