#include <gtest/gtest.h>

#include <string>

#include "render/WidePath.h"

namespace {

TEST(WidePath, DecodesUtf8ToOneWideCharacterPerCodePoint) {
  EXPECT_EQ(vorn::widenPath("./a/b.png"), L"./a/b.png");
  EXPECT_EQ(vorn::widenPath("Gr\xC3\xBCn \xE2\x86\x92 \xF0\x9F\x8C\xB3"), L"Gr\u00FCn \u2192 \U0001F333");
}

TEST(WidePath, EveryByteStringSurvivesTheRoundTrip) {
  const std::string cases[] = {
      "",
      "./Quillmoor/Textures/plain.jpg",
      "Bild \xC3\xBC\xE2\x86\x92.png",
      "latin1 \xFC.png",         // a lone non-UTF-8 byte
      "cut \xE2\x86",            // a sequence cut short at the end
      "overlong \xC0\xAF",       // overlong form of '/'
      "surrogate \xED\xA0\x80",  // an encoded surrogate is no character
      std::string("nul\0inside", 10),
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(vorn::narrowPath(vorn::widenPath(bytes)), bytes) << bytes;
  }
}

TEST(WidePath, NarrowsWideLiteralsToUtf8) {
  EXPECT_EQ(vorn::narrowPath(L"./Quillmoor/Textures/x.dds"), "./Quillmoor/Textures/x.dds");
  EXPECT_EQ(vorn::narrowPath(L"\u00FC\U0001F333"), "\xC3\xBC\xF0\x9F\x8C\xB3");
}

}  // namespace
