/*
 * Checks the asset table from four sides: packing and parsing a blob, rejecting damaged blobs,
 * refusing streams whose size disagrees with the index, and mapping paths to content types. Blobs
 * are built in memory with build_asset_blob from brotli-compressed PackedFile records, parsed with
 * AssetTable::parse, then read back through find and decompress. The content-type cases are also
 * checked against the JSON list named by VOLANTIS_CONTENT_TYPES, so the host and the script server
 * cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "assets.h"
#include "test_util.h"

namespace volantis {
namespace {

// Views the string's bytes in place without copying, so the string must outlive the span.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string ascii_upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The recorded raw size is the uncompressed length; decompress later demands an exact match with
// it.
PackedFile packed(std::string path, const std::string& content) {
  return {std::move(path), content.size(), test::brotli(content)};
}

TEST(AssetTable, RoundTripsFilesAndLooksUpByExactKey) {
  const std::string html = "<!doctype html><title>x</title>";
  std::string binary(3000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  const std::string blob =
      build_asset_blob({packed("/models/osm/ZUUU.bin", binary), packed("/index.html", html),
                        packed("/empty.txt", "")});
  const auto table = AssetTable::parse(bytes(blob));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->entries().size(), 3u);
  // "/empty.txt" sorts before "/index.html" and "/models/..." because 'e' < 'i' < 'm', although it
  // was packed last.
  EXPECT_EQ(table->entries()[0].path, "/empty.txt");  // sorted by key
  // raw_bytes sums the uncompressed sizes, and the empty file adds zero.
  EXPECT_EQ(table->raw_bytes(), html.size() + binary.size());

  const std::vector<std::pair<std::string, std::string>> want = {
      {"/index.html", html}, {"/models/osm/ZUUU.bin", binary}, {"/empty.txt", ""}};
  for (const auto& [key, content] : want) {
    SCOPED_TRACE(key);
    const AssetEntry* e = table->find(key);
    ASSERT_NE(e, nullptr);
    std::string out;
    ASSERT_TRUE(decompress(*e, out));
    EXPECT_EQ(out, content);
  }
  using namespace std::string_view_literals;
  // Lookup is exact: no "/" to index mapping (that is asset_key's job), no case folding, no slash
  // trimming. The sv literals keep their embedded zero byte, so a key that merely starts with a
  // real path must still miss.
  for (std::string_view missing :
       {"/"sv, "index.html"sv, "/INDEX.HTML"sv, "/index.html/"sv, "/models/osm"sv,
        "/models/osm/ZUUU.bin\0x"sv, "/models/osm/ZUUU.bin\0"sv, "//index.html"sv, ""sv}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(table->find(missing), nullptr);
  }
}

TEST(AssetTable, RejectsDamagedBlobs) {
  const std::string good = build_asset_blob({packed("/a.js", "var a = 1;"), packed("/b.js", "b")});
  ASSERT_TRUE(AssetTable::parse(bytes(good)));
  std::vector<std::pair<std::string, std::string>> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"bad magic", "XLAT" + good.substr(4)});
  cases.push_back({"truncated index", good.substr(0, 20)});
  cases.push_back({"truncated data", good.substr(0, good.size() - 1)});
  std::string big_count = good;
  // Byte 8 sits in the entry count; raising it makes the index claim more entries than the blob
  // can hold.
  big_count[8] = '\x7f';
  cases.push_back({"count beyond the index", big_count});
  std::string swapped = good;
  // The first key starts at byte 16; "/a.js" becomes "/c.js", out of order before "/b.js".
  swapped[17] = 'c';
  cases.push_back({"unsorted keys", swapped});
  std::string relative = good;
  // Byte 16 is the first key's leading slash, as the comment above notes.
  relative[16] = 'x';  // "/a.js" becomes "xa.js"
  cases.push_back({"key without a leading slash", relative});
  for (const auto& [name, blob] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(AssetTable::parse(bytes(blob)));
  }
}

// A stream decodes only when its output length equals the recorded size exactly; both a shorter
// and a longer record fail, as does a stream cut by two bytes.
TEST(AssetTable, DecompressRefusesStreamsThatDoNotMatchTheRecordedSize) {
  const std::string stream = test::brotli("hello");
  const auto* data = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::string out;
  EXPECT_TRUE(decompress({"/x", 5, {data, stream.size()}}, out));
  EXPECT_FALSE(decompress({"/x", 4, {data, stream.size()}}, out));
  EXPECT_FALSE(decompress({"/x", 6, {data, stream.size()}}, out));
  EXPECT_FALSE(decompress({"/x", 0, {data, stream.size()}}, out));
  EXPECT_FALSE(decompress({"/x", 5, {data, stream.size() - 2}}, out));
}

// Extensions match case-insensitively ("logo.SVG") and only the last one counts
// ("three.LICENSE.txt" is text). A few bare names such as LICENSE and COPYING have types of their
// own, while README and unknown extensions get the octet-stream default.
TEST(AssetTable, ContentTypes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/css/style.css", "text/css; charset=utf-8"},
      {"/js/main.js", "text/javascript; charset=utf-8"},
      {"/vendor/three.min.js", "text/javascript; charset=utf-8"},
      {"/models/fg/a320.glb", "model/gltf-binary"},
      {"/models/osm/ZUUU.bin", "application/octet-stream"},
      {"/assets/brand/icon.png", "image/png"},
      {"/assets/brand/icon.ico", "image/x-icon"},
      {"/assets/brand/logo.SVG", "image/svg+xml"},
      {"/assets/brand/manifest.webmanifest", "application/manifest+json; charset=utf-8"},
      {"/CREDITS.md", "text/markdown; charset=utf-8"},
      {"/vendor/three.LICENSE.txt", "text/plain; charset=utf-8"},
      {"/LICENSE", "text/plain; charset=utf-8"},
      {"/COPYING", "text/plain; charset=utf-8"},
      {"/sitemap.xml", "application/xml"},
      {"/README", "application/octet-stream"},
      {"/archive.tar.unknown", "application/octet-stream"},
  };
  for (const auto& [path, want] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(content_type_for(path), want);
  }
  // Every entry of the one list that tools/serve.js reads too.
  std::ifstream in(VOLANTIS_CONTENT_TYPES);
  const auto list = nlohmann::json::parse(in);
  ASSERT_GT(list["extensions"].size(), 20u);
  for (const auto& [ext, type] : list["extensions"].items()) {
    // The dot in "/dir.x" checks that an extension is taken only from the last path component.
    EXPECT_EQ(content_type_for(std::string("/dir.x/file.").append(ext)), type.get<std::string>())
        << ext;
    EXPECT_EQ(content_type_for(std::string("/FILE.").append(ascii_upper(ext))),
              type.get<std::string>())
        << ext;
  }
  for (const auto& [name, type] : list["names"].items()) {
    EXPECT_EQ(content_type_for(std::string("/").append(ascii_upper(name))), type.get<std::string>())
        << name;
  }
  EXPECT_EQ(content_type_for("/x.nosuchtype"), list["default"].get<std::string>());
  // asset_key maps only the root to "/index.html" and leaves any other path as it is.
  EXPECT_EQ(asset_key("/"), "/index.html");
  EXPECT_EQ(asset_key("/js/main.js"), "/js/main.js");
}

}  // namespace
}  // namespace volantis
