/*
 * Answers each key question by a linear search of a small constant table, where the first match
 * wins and a miss gives a value that no entry holds.
 */
#include "graphics/key_tables.h"

#include <array>

namespace torv::graphics {

namespace {

struct CodePair {
  std::int32_t from, to;
};

// The declared size must equal the number of entries: a spare one would be {0, 0} and match code
// 0.
constexpr std::array<CodePair, 18> kKeyCodes = {{
    {1, -1}, {100, -1},     // UP
    {6, -2}, {101, -2},     // DOWN
    {2, -3}, {102, -3},     // LEFT
    {5, -4}, {103, -4},     // RIGHT
    {8, -5}, {104, -5},     // FIRE, select
    {105, -6}, {106, -7},   // soft keys
    {108, -8}, {107, -11},  // clear, end
    {9, '1'}, {10, '3'}, {11, '7'}, {12, '9'},  // GAME_A .. GAME_D
}};

// Several keys may share an action: '2' and -1 both give 1, while keyCodeFor(1) gives only -1. The
// key codes here are the same 23 as in kKeyNames, so a new key belongs in both.
constexpr std::array<CodePair, 23> kGameActions = {{
    {'2', 1}, {-1, 1}, {'4', 2}, {-3, 2}, {'6', 5}, {-4, 5}, {'8', 6}, {-2, 6}, {'5', 8}, {-5, 8},
    {'1', 9}, {'3', 10}, {'7', 11}, {'9', 12},
    {'#', 0}, {'*', 0}, {'0', 0}, {-6, 0}, {-7, 0}, {-8, 0}, {-10, 0}, {-11, 0}, {-12, 0},
}};

struct KeyName {
  std::int32_t code;
  std::string_view name;
};
constexpr std::array<KeyName, 23> kKeyNames = {{
    {'0', "0"}, {'1', "1"}, {'2', "2"}, {'3', "3"}, {'4', "4"}, {'5', "5"}, {'6', "6"}, {'7', "7"},
    {'8', "8"}, {'9', "9"}, {'#', "#"}, {'*', "*"},
    {-1, "UP"}, {-2, "DOWN"}, {-3, "LEFT"}, {-4, "RIGHT"}, {-5, "SELECT"}, {-6, "SOFT1"}, {-7, "SOFT2"},
    {-8, "CLEAR"}, {-10, "SEND"}, {-11, "END"}, {-12, "POWER"},
}};

}  // namespace

std::int32_t keyCodeFor(std::int32_t code) {
  for (const CodePair& pair : kKeyCodes)
    if (pair.from == code) return pair.to;
  return 0;
}

std::int32_t gameActionOf(std::int32_t keyCode) {
  for (const CodePair& pair : kGameActions)
    if (pair.from == keyCode) return pair.to;
  // 0 is a real answer here, so a miss needs another value.
  return -1;
}

std::optional<std::string_view> keyNameOf(std::int32_t keyCode) {
  for (const KeyName& key : kKeyNames)
    if (key.code == keyCode) return key.name;
  return std::nullopt;
}

}  // namespace torv::graphics
