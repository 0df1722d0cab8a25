/*
 * Converts names between UTF-16 and UTF-8 and judges names and paths, keeping no state between
 * calls. Conversion is strict both ways: malformed text gives nothing, never a replacement
 * character, so two different names cannot merge into one. devicePathOf adds the length limit and
 * the device's separator to utf8Of, while insideFolder compares UTF-16 paths through foldedParts.
 */
#include "port/file_names.h"

#include <vector>

namespace torv::port {

namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The resolved, case-folded parts of a path; nothing when ".." climbs above the top.
std::optional<std::vector<std::u16string>> foldedParts(std::u16string_view path) {
  // Used as a stack: "A/./b/../C" pushes "a" and "b", pops "b" and ends as "a", "c".
  std::vector<std::u16string> parts;
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !isSeparator(path[end])) end++;
    std::u16string_view part = path.substr(0, end);
    path.remove_prefix(end == path.size() ? end : end + 1);
    // Empty parts come from leading, doubled or trailing separators, so "/a//b/" equals "a/b".
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    std::u16string folded(part);
    for (char16_t& c : folded) c = foldAscii(c);
    parts.push_back(std::move(folded));
  }
  return parts;
}

// Does not check the code: utf8Of passes no surrogates and nothing above 0x10FFFF. For example,
// 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> utf8Of(const std::uint16_t* chars, std::int32_t count) {
  if (!chars || count < 0) return std::nullopt;
  // Names are ASCII nearly always: that leading run is stored directly,
  // the rest (if any) encoded a code point at a time.
  std::string text(static_cast<std::size_t>(count), '\0');
  std::int32_t i = 0;
  for (; i < count && chars[i] < 0x80; i++) text[static_cast<std::size_t>(i)] = static_cast<char>(chars[i]);
  // Cuts the unused zeros after the ASCII run, since appendUtf8 adds at the end.
  text.resize(static_cast<std::size_t>(i));
  for (; i < count; i++) {
    std::uint32_t c = chars[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00u);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::nullopt;
    }
    appendUtf8(text, c);
  }
  return text;
}

std::optional<std::string> devicePathOf(const std::uint16_t* chars, std::int32_t count) {
  if (count <= 0 || count > kMaxPathChars) return std::nullopt;
  std::optional<std::string> path = utf8Of(chars, count);
  if (path) {
    // Working on bytes is enough, as every byte of a multi-byte UTF-8 sequence is 0x80 or more and
    // cannot equal "/".
    for (char& c : *path) c = c == '/' ? '\\' : c;
  }
  return path;
}

std::optional<std::u16string> utf16Of(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text, before the loop below reads past it.
    if (extra < 0 || static_cast<std::size_t>(extra) >= utf8.size() - i) return std::nullopt;
    // The mask keeps the lead byte's payload: for E2 82 AC it is 0x0F, leaving 2, and the loop
    // builds 0x82, then 0x20AC.
    std::uint32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) {
      auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The least value per length refuses overlong forms: C0 AF would otherwise decode to "/", a
    // separator hidden from a byte search.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::int32_t checkFileName(const std::uint16_t* chars, std::int32_t count, std::int32_t kind) {
  // A bare name may be one character longer than a path that devicePathOf takes.
  if (!chars || count < 1 || count > kMaxPathChars + 1) return -1;
  for (std::int32_t i = 0; i < count; i++) {
    char16_t c = chars[i];
    if (c == 0 || c == u'\\' || (c == u':' && i != 1) || (c == u'*' && kind != 3)) return -1;
  }
  return 0;
}

bool insideFolder(std::u16string_view path, std::u16string_view base) {
  std::optional<std::vector<std::u16string>> pathParts = foldedParts(path);
  std::optional<std::vector<std::u16string>> baseParts = foldedParts(base);
  // Two outcomes share this return: an unresolvable path or base answers true, a base deeper than
  // the path answers false.
  if (!pathParts || !baseParts || baseParts->size() > pathParts->size()) return !pathParts || !baseParts;
  // Whole parts are compared, so base "a/b" holds "a/b/c" but not "a/bc". A base with no parts
  // holds every path that resolves.
  for (std::size_t i = 0; i < baseParts->size(); i++) {
    if ((*baseParts)[i] != (*pathParts)[i]) return false;
  }
  return true;
}

}  // namespace torv::port
