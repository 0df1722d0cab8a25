// The key tables in full.
#include <gtest/gtest.h>

#include "graphics/key_tables.h"

namespace torv::graphics {
namespace {

// Compares three key lookups with tables of inputs and expected results, including inputs that
// have no match. The lookups are not inverses: action 1 gives key code -1, while both -1 and '2'
// give action 1.
TEST(KeyTables, KeyCodesOfGameActionsAndSpecialKeys) {
  const std::int32_t table[][2] = {{1, -1},    {100, -1}, {6, -2},   {101, -2}, {2, -3},   {102, -3},
                                   {5, -4},    {103, -4}, {8, -5},   {104, -5}, {105, -6}, {106, -7},
                                   {108, -8},  {107, -11}, {9, '1'}, {10, '3'}, {11, '7'}, {12, '9'},
                                   {0, 0},     {7, 0},    {3, 0},    {109, 0},  {-1, 0},   {'1', 0}};
  for (const auto& row : table) EXPECT_EQ(row[1], keyCodeFor(row[0])) << row[0];
}

// Two kinds of miss are told apart: 0 for a key that has a name but no action, such as '#' or -6,
// and -1 for a code that is no key, such as -9 or 'A'.
TEST(KeyTables, GameActionsOfKeyCodes) {
  const std::int32_t table[][2] = {{'2', 1}, {-1, 1},   {'4', 2},  {-3, 2},  {'6', 5},  {-4, 5},   {'8', 6},
                                   {-2, 6},  {'5', 8},  {-5, 8},   {'1', 9}, {'3', 10}, {'7', 11}, {'9', 12},
                                   {'#', 0}, {'*', 0},  {'0', 0},  {-6, 0},  {-7, 0},   {-8, 0},   {-10, 0},
                                   {-11, 0}, {-12, 0},  {-9, -1},  {0, -1},  {'A', -1}, {-13, -1}, {1, -1}};
  for (const auto& row : table) EXPECT_EQ(row[1], gameActionOf(row[0])) << row[0];
}

TEST(KeyTables, KeyNames) {
  const struct {
    std::int32_t code;
    const char* name;
  } table[] = {{'0', "0"}, {'5', "5"}, {'9', "9"}, {'#', "#"}, {'*', "*"}, {-1, "UP"}, {-2, "DOWN"},
               {-3, "LEFT"}, {-4, "RIGHT"}, {-5, "SELECT"}, {-6, "SOFT1"}, {-7, "SOFT2"}, {-8, "CLEAR"},
               {-10, "SEND"}, {-11, "END"}, {-12, "POWER"}, {-9, nullptr}, {0, nullptr}, {'a', nullptr},
               {-13, nullptr}};
  for (const auto& row : table) {
    std::optional<std::string_view> name = keyNameOf(row.code);
    // A null name means that no name is expected, and it must be caught first, as a string_view
    // cannot be built from a null pointer.
    if (row.name == nullptr) EXPECT_FALSE(name.has_value()) << row.code;
    else EXPECT_EQ(std::string_view(row.name), name.value_or("(none)")) << row.code;
  }
}

}  // namespace
}  // namespace torv::graphics
