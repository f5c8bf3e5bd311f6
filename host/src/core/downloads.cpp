/*
 * Turns a page's PNG data address into a file on disk. decode_png_data_url checks the prefix with
 * is_png_data_url and validates padding and size before decoding the base64 text. It accepts the
 * result only if it starts with the PNG signature. screenshot_file_name and download_folder choose
 * the name and the folder, and save_new_file writes the bytes under a name that does not yet
 * exist.
 */
#include "downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text.h"

namespace volantis {
namespace {

constexpr std::string_view kPrefix = "data:image/png;base64,";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Standard base64 alphabet; -1 for every other character, including '=', which the caller strips
// first.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a partial write continues from where it stopped, and a zero
    // or failed write ends with false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool is_png_data_url(std::string_view url) {
  return url.size() >= kPrefix.size() && ascii_iequals(url.substr(0, kPrefix.size()), kPrefix);
}

std::optional<std::string> decode_png_data_url(std::string_view url, std::size_t max_bytes) {
  if (!is_png_data_url(url)) return std::nullopt;
  std::string_view text = url.substr(kPrefix.size());
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // The length including '=' padding must be a multiple of four, with at most two padding
  // characters.
  const std::size_t padded = url.size() - kPrefix.size();
  if (padded % 4 != 0 || padded - text.size() > 2) return std::nullopt;
  // Four characters give at most three bytes, so 8 characters bound the output at 6 and oversized
  // input is refused before reserving; the +3 allows for the last group, and the exact size is
  // checked after decoding.
  if (text.size() / 4 * 3 > max_bytes + 3) return std::nullopt;  // before any allocation
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = base64_value(c);
    if (v < 0) return std::nullopt;
    // Six bits per character gather in acc, and each time eight are available the top eight are
    // emitted, so four characters yield three bytes and the leftover bits of a padded group are
    // dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  if (out.size() > max_bytes || !out.starts_with(kPngSignature)) return std::nullopt;
  return out;
}

std::string screenshot_file_name(std::string_view suggested, std::int64_t now_ms) {
  if (suggested.starts_with("flight-") && suggested.ends_with(".png")) {
    // Skips the 7 characters of "flight-" and the 4 of ".png", leaving the digits in between.
    const std::string_view digits = suggested.substr(7, suggested.size() - 11);
    bool ok = !digits.empty() && digits.size() <= 19 && suggested.size() >= 12;
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    if (ok) return std::string(suggested);
  }
  return "flight-" + std::to_string(now_ms < 0 ? 0 : now_ms) + ".png";
}

std::filesystem::path download_folder(const char* download_dir, const char* home) {
  std::error_code ec;
  if (download_dir != nullptr && download_dir[0] == '/' &&
      std::filesystem::is_directory(download_dir, ec)) {
    return download_dir;
  }
  // Unlike download_dir, home is accepted on its leading '/' alone; with neither usable the folder
  // is /tmp.
  if (home != nullptr && home[0] == '/') return home;
  return "/tmp";
}

std::optional<std::filesystem::path> save_new_file(const std::filesystem::path& folder,
                                                   const std::string& name,
                                                   const std::string& bytes, std::string& failure) {
  // Assumes name ends in ".png", as the names from screenshot_file_name do.
  const std::string stem = name.substr(0, name.size() - 4);  // without ".png"
  for (int n = 1; n <= 100; ++n) {
    const std::filesystem::path path =
        folder / (n == 1 ? name : stem + "-" + std::to_string(n) + ".png");
    // O_EXCL makes creation fail with EEXIST instead of replacing a file, and O_NOFOLLOW refuses a
    // symbolic link at the final name; on EEXIST the loop tries "-2", "-3" and so on, up to 100
    // names.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      failure = "cannot write " + path.string() + ": " + std::strerror(errno);
      return std::nullopt;
    }
    const bool ok = write_all(fd, bytes);
    // A failed write or close removes the partly written file, so no truncated PNG is left behind.
    if (::close(fd) != 0 || !ok) {
      failure = "cannot write " + path.string();
      ::unlink(path.c_str());
      return std::nullopt;
    }
    return path;
  }
  failure = "too many files named like " + name;
  return std::nullopt;
}

}  // namespace volantis
