// The screenshot download rule: which addresses are saved, under which name, and where.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "downloads.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

// Standard base64 with "=" padding: each full group of three bytes becomes four characters. One
// leftover byte gives two characters and "==", two leftover bytes give three characters and "=".
std::string base64(const std::string& in) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const auto n = (static_cast<unsigned char>(in[i]) << 16) |
                   (static_cast<unsigned char>(in[i + 1]) << 8) |
                   static_cast<unsigned char>(in[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out.push_back(kAlphabet[(n >> k) & 63]);
  }
  if (i + 1 == in.size()) {
    const auto n = static_cast<unsigned char>(in[i]) << 16;
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const auto n =
        (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
  }
  return out;
}

// The explicit length of 16 keeps the embedded zero bytes, which a plain literal would cut off at
// the first one.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "pixels";

// kPng is 22 bytes, so the plain url ends in "==", kPng + "a" (23 bytes) ends in one "=", and kPng
// + "ab" (24 bytes) has no padding, which covers all three endings.
TEST(PngDataUrl, DecodesOnlyWellFormedPngsWithinTheCap) {
  const std::string url = "data:image/png;base64," + base64(kPng);
  struct Case {
    std::string name, url;
    std::optional<std::string> want;
    std::size_t cap = kMaxScreenshotBytes;
  };
  // The cap is inclusive: a cap equal to the decoded size passes, one byte less fails. Position 30
  // lies past the 22-character "data:image/png;base64," prefix, so the stray character and the
  // space land inside the payload.
  const std::vector<Case> cases = {
      {"png", url, kPng},
      {"upper-case type", "DATA:IMAGE/PNG;BASE64," + base64(kPng), kPng},
      {"one padding byte", "data:image/png;base64," + base64(kPng + "ab"), kPng + "ab"},
      {"two padding bytes", "data:image/png;base64," + base64(kPng + "a"), kPng + "a"},
      {"exactly the cap", url, kPng, kPng.size()},
      {"past the cap", url, std::nullopt, kPng.size() - 1},
      {"not a png", "data:image/png;base64," + base64("GIF89a and more"), std::nullopt},
      {"another type", "data:image/svg+xml;base64," + base64(kPng), std::nullopt},
      {"not base64", "data:image/png," + kPng, std::nullopt},
      {"stray character", url.substr(0, 30) + "*" + url.substr(30), std::nullopt},
      {"space", url.substr(0, 30) + " " + url.substr(30), std::nullopt},
      {"too much padding", url + "===", std::nullopt},
      {"cut in a group", url.substr(0, url.size() - 3) + "A", std::nullopt},
      {"an outside address", "https://example.com/a.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_png_data_url(c.url, c.cap), c.want);
  }
  EXPECT_TRUE(is_png_data_url("Data:Image/Png;Base64,"));
  EXPECT_FALSE(is_png_data_url("data:image/pngx;base64,"));
}

// Only the lower-case form "flight-" digits ".png" is kept; anything else, including path tricks,
// extra extensions, upper case and a twenty-digit stamp, is replaced by "flight-" plus the given
// number.
TEST(ScreenshotFileName, KeepsTheFlightFormOrMakesOne) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"flight-1765886400000.png", "flight-1765886400000.png"},
      {"flight-1.png", "flight-1.png"},
      {"flight-.png", "flight-42.png"},
      {"flight-12a.png", "flight-42.png"},
      {"../flight-1.png", "flight-42.png"},
      {"flight-1.png/../../.bashrc", "flight-42.png"},
      {"flight-1.png.desktop", "flight-42.png"},
      {"flight-12345678901234567890.png", "flight-42.png"},
      {"FLIGHT-1.PNG", "flight-42.png"},
      {"", "flight-42.png"},
      {"download", "flight-42.png"},
  };
  for (const auto& [suggested, want] : cases) {
    EXPECT_EQ(screenshot_file_name(suggested, 42), want) << suggested;
  }
}

// The user's folder is used only when it is an absolute path to an existing directory; null,
// relative or missing values fall back to the home path.
TEST(DownloadFolder, TheUsersFolderElseHome) {
  test::TempDir root;
  const std::string dl = (root.path() / "Downloads").string();
  fs::create_directories(dl);
  const std::string missing = (root.path() / "none").string();
  EXPECT_EQ(download_folder(dl.c_str(), "/home/p"), fs::path(dl));
  EXPECT_EQ(download_folder(missing.c_str(), "/home/p"), fs::path("/home/p"));
  EXPECT_EQ(download_folder(nullptr, "/home/p"), fs::path("/home/p"));
  EXPECT_EQ(download_folder("relative", "/home/p"), fs::path("/home/p"));
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A taken name gets "-2", then "-3", inserted before the extension; the existing file keeps its
// contents.
TEST(SaveNewFile, NeverReplacesAFile) {
  test::TempDir root;
  std::ofstream(root.path() / "flight-7.png") << "older";
  std::string failure;
  const auto first = save_new_file(root.path(), "flight-7.png", kPng, failure);
  ASSERT_TRUE(first) << failure;
  EXPECT_EQ(*first, root.path() / "flight-7-2.png");
  const auto second = save_new_file(root.path(), "flight-7.png", kPng, failure);
  ASSERT_TRUE(second) << failure;
  EXPECT_EQ(*second, root.path() / "flight-7-3.png");
  EXPECT_EQ(read(root.path() / "flight-7.png"), "older");
  EXPECT_EQ(read(*first), kPng);
  struct stat st {};
  ASSERT_EQ(::stat(first->c_str(), &st), 0);
  // 0022 masks the group and other write bits, which must both be clear.
  EXPECT_EQ(st.st_mode & 0022, 0u);  // nobody else may write it

  // A symbolic link in the file's place is not followed.
  fs::create_symlink(root.path() / "elsewhere", root.path() / "flight-8.png");
  // The link's target must not appear, so the name counts as taken and the save moves on to "-2"
  // instead of writing through the link.
  const auto linked = save_new_file(root.path(), "flight-8.png", kPng, failure);
  EXPECT_FALSE(fs::exists(root.path() / "elsewhere"));
  ASSERT_TRUE(linked) << failure;
  EXPECT_EQ(*linked, root.path() / "flight-8-2.png");

  // A folder that does not exist gives no path and a failure text containing "cannot write".
  const auto nowhere = save_new_file(root.path() / "missing", "flight-9.png", kPng, failure);
  EXPECT_FALSE(nowhere);
  EXPECT_NE(failure.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace volantis
