// UTF-16 to UTF-8 conversion, strict or with replacement characters.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace volantis {

// Converts UTF-16 code units to UTF-8. Returns nothing when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::span<const char16_t> units);

// Converts UTF-16 code units to UTF-8, writing U+FFFD for every unpaired surrogate.
std::string utf16_to_utf8_lossy(std::span<const char16_t> units);

// Converts Latin-1 bytes (each one character U+0000 to U+00FF) to UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

// Lower-cases the ASCII letters A to Z only; every other byte is kept.
std::string ascii_lower(std::string_view s);

// One line of valid UTF-8 for a message: bytes that are no UTF-8 become U+FFFD, control
// characters (C0, DEL, C1) and the line and paragraph separators become spaces.
std::string utf8_one_line(std::string_view text);

// True when a and b are equal ignoring ASCII letter case.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace volantis
