/*
 * Checks that these service calls return zero or null, leave the caller's result alone, and
 * translate key 107 but not 106.
 */
#include "port/neighbour_services.h"

#include <gtest/gtest.h>

namespace {

TEST(NeighbourServices, StandInsAnswerNothing) {
  std::int32_t result = 5;
  EXPECT_EQ(CPL_media_filterMessage(1, 2, 3, 4, nullptr, &result), 0);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(smsGetServiceCenter(), nullptr);
  EXPECT_EQ(Torv_Toolkit_getSpecialKeyCode(0, 107), -11);
  EXPECT_EQ(Torv_Toolkit_getSpecialKeyCode(0, 106), 0);
}

}  // namespace
