/*
 * Converts text to UTF-8 through one encoder. UTF-16 units go through one shared loop that joins
 * surrogate pairs and, at a lone surrogate, either stops or writes U+FFFD. Latin-1 bytes map one
 * to one onto code points. A separate scanner checks UTF-8 byte by byte for one-line messages, and
 * two helpers fold ASCII case.
 */
#include "text.h"

namespace volantis {
namespace {

// Picks 1 to 4 bytes by range. For example, U+00E9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9. The
// callers here pass only values up to U+10FFFF.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool is_high(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Shared walk; returns false at the first unpaired surrogate unless lossy.
bool convert(std::span<const char16_t> units, std::string& out, bool lossy) {
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high unit followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and the low unit is then skipped.
    if (is_high(u) && i + 1 < units.size() && is_low(units[i + 1])) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(units[i + 1]) - 0xDC00);
      append_utf8(out, cp);
      ++i;
    } else if (is_high(u) || is_low(u)) {
      // In strict mode the partly filled output is left behind; utf16_to_utf8 discards it by
      // returning nothing.
      if (!lossy) return false;
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> utf16_to_utf8(std::span<const char16_t> units) {
  std::string out;
  if (!convert(units, out, false)) return std::nullopt;
  return out;
}

std::string utf16_to_utf8_lossy(std::span<const char16_t> units) {
  std::string out;
  convert(units, out, true);
  return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string utf8_one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    // Continuation bytes, C0, C1 and F5 to FF as a lead keep len at 0 and count as invalid; C0 and
    // C1 could only start overlong two-byte forms.
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    }
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    // A bad sequence costs one byte only, so the next byte is tried as a fresh lead.
    if (!ok) {
      append_utf8(out, 0xFFFD);
      ++i;
      continue;
    }
    // Only the replaced characters change; every other valid sequence is copied as it was, so CR
    // LF becomes two spaces.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      out.push_back(' ');
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  // Comparing sizes first skips both copies when the lengths differ.
  return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

}  // namespace volantis
