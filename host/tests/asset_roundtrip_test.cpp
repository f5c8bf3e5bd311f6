// The embedded table holds exactly the files of the page root, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "assets.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

// The page root is walked from disk and compared both ways with the decompressed table, so a stale
// build fails whether a file was added, removed or edited.
TEST(EmbeddedAssets, HoldEveryFileOfThePageRootAndNothingElse) {
  const fs::path root = VOLANTIS_WEB_ROOT;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string key = "/";
    // Keys are built as "/" plus the generic relative path, e.g. root/js/main.js becomes
    // "/js/main.js", the same form the table uses.
    key += e.path().lexically_relative(root).generic_string();
    files[key] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(files.contains("/index.html"));

  const AssetTable& table = embedded_assets();
  std::map<std::string, std::string> embedded;
  for (const auto& entry : table.entries()) {
    std::string out;
    ASSERT_TRUE(decompress(entry, out)) << entry.path;
    embedded[std::string(entry.path)] = std::move(out);
  }
  // Equal sizes alone would not catch one file swapped for another; the two loops below cover each
  // direction by name.
  ASSERT_EQ(embedded.size(), files.size());
  for (const auto& [path, content] : files) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(embedded.contains(path)) << "missing from the table (rebuild the host?)";
    EXPECT_TRUE(embedded[path] == content) << "differs from the file";
  }
  for (const auto& [path, content] : embedded) {
    EXPECT_TRUE(files.contains(path)) << path << " is in the table but not in the page root";
  }
}

}  // namespace
}  // namespace volantis
