// The page's screenshot downloads: a data:image/png;base64 address saved as a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace volantis {

inline constexpr std::size_t kMaxScreenshotBytes = std::size_t{64} << 20;

// True for "data:image/png;base64," addresses (scheme and type in any ASCII case).
bool is_png_data_url(std::string_view url);

// The PNG bytes of such an address: nothing when the base64 text is malformed, decodes to more
// than `max_bytes`, or is no PNG (its signature is checked).
std::optional<std::string> decode_png_data_url(std::string_view url,
                                               std::size_t max_bytes = kMaxScreenshotBytes);

// "flight-<digits>.png": the suggested name when it is exactly of that form (1 to 19 digits),
// otherwise one made from `now_ms`.
std::string screenshot_file_name(std::string_view suggested, std::int64_t now_ms);

// The user's download folder when it is known and exists, else the home folder.
std::filesystem::path download_folder(const char* download_dir, const char* home);

// Writes `bytes` into `folder` as `name` without replacing anything: a taken name becomes
// "flight-<digits>-2.png" and so on. Returns the path written, or nothing with `failure` set.
std::optional<std::filesystem::path> save_new_file(const std::filesystem::path& folder,
                                                   const std::string& name,
                                                   const std::string& bytes, std::string& failure);

}  // namespace volantis
