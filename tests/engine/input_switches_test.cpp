// The key handling's switches: which keys, in which order they are asked about (and so
// the order of their messages when several are let go in one frame).
#include <gtest/gtest.h>

#include <vector>

#include "app/Input.h"

namespace {

using vorn::SwitchKey;

TEST(Switches, AreAskedAboutInKeyOrder) {
  std::vector<SwitchKey> order;
  for (const vorn::SwitchBinding& binding : vorn::switchBindings()) order.push_back(binding.setting);
  EXPECT_EQ(order, (std::vector<SwitchKey>{SwitchKey::F2, SwitchKey::F3, SwitchKey::F4, SwitchKey::F5, SwitchKey::F6,
                                           SwitchKey::F7, SwitchKey::F8, SwitchKey::F9}));
}

}  // namespace
