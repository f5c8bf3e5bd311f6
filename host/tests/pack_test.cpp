// volantis-pack on a small page root: what it writes, and that its stream cache never
// puts a stream into the table that does not decode to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assets.h"
#include "process_util.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

// Packs `root` and returns every entry of the blob, decompressed (an entry that does not
// decompress is reported as "<damaged>").
std::map<std::string, std::string> pack(const fs::path& root, const fs::path& blob,
                                        const fs::path& cache) {
  // Runs the pack tool with the page root, the blob to write and the stream cache folder.
  const auto r = test::run({VOLANTIS_PACK, root.string(), blob.string(), cache.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string bytes = read_all(blob);
  const auto table =
      AssetTable::parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_TRUE(table);
  std::map<std::string, std::string> out;
  // A blob that does not parse yields an empty map, so the caller's comparison with the files
  // fails.
  if (!table) return out;
  for (const auto& e : table->entries()) {
    std::string text;
    out[std::string(e.path)] = decompress(e, text) ? text : "<damaged>";
  }
  return out;
}

TEST(Pack, DamagedOrForeignCachedStreamsAreCompressedAgain) {
  // Includes an entry with a NUL byte, kept by the length-taking constructor, and an empty file.
  const std::map<std::string, std::string> files = {
      {"/index.html", "<!doctype html><title>pack</title>"},
      {"/js/main.js", "var a = 1; // " + std::string(200, 'x')},
      {"/models/osm/ZUUU.bin", std::string("\x00\x01\x02\xFF", 4)},
      {"/empty.txt", ""},
  };
  struct Damage {
    std::string name;
    std::function<std::string(const std::string& stream, const std::string& other)> apply;
  };
  const std::vector<Damage> damages = {
      {"torn write",
       [](const std::string& s, const std::string&) { return s.substr(0, s.size() / 2); }},
      {"empty file", [](const std::string&, const std::string&) { return std::string(); }},
      {"another file's stream", [](const std::string&, const std::string& other) { return other; }},
      {"not brotli", [](const std::string&, const std::string&) { return std::string("garbage"); }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    test::TempDir dir;
    const fs::path root = dir.path() / "web", cache = dir.path() / "cache";
    // substr(1) drops the leading slash; a path starting with "/" on the right of operator/ would
    // replace root instead of extending it.
    for (const auto& [key, content] : files) write_all(root / key.substr(1), content);
    ASSERT_EQ(pack(root, dir.path() / "first.blob", cache), files);

    std::vector<fs::path> cached;
    for (const auto& e : fs::directory_iterator(cache)) cached.push_back(e.path());
    // The first pack must leave one cached stream per file.
    ASSERT_EQ(cached.size(), files.size());
    std::vector<std::string> streams;
    for (const auto& p : cached) streams.push_back(read_all(p));
    for (std::size_t i = 0; i < cached.size(); ++i) {
      // The index (i + 1) % n hands each file its neighbour's stream and the last one the first's,
      // so no file keeps its own.
      write_all(cached[i], damage.apply(streams[i], streams[(i + 1) % streams.size()]));
    }
    EXPECT_EQ(pack(root, dir.path() / "second.blob", cache), files);
    // The second blob must match the first byte for byte, so no damaged stream reached it.
    EXPECT_EQ(read_all(dir.path() / "second.blob"), read_all(dir.path() / "first.blob"));
    // The cache is mended in place, with no temporary files left beside it.
    for (std::size_t i = 0; i < cached.size(); ++i) EXPECT_EQ(read_all(cached[i]), streams[i]);
    // The cache must hold the same number of files as before, so no extra file remains in it.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(files.size()));
  }
}

}  // namespace
}  // namespace volantis
