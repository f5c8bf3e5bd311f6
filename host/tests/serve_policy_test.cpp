/*
 * Tests the server's decisions without sockets: whether an Accept-Encoding value allows brotli,
 * whether a Host value names the loopback server on port 8123, and how a request path resolves in
 * an asset table parsed from a blob of two brotli-compressed entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serve_policy.h"
#include "test_util.h"

namespace volantis {
namespace {

TEST(ServePolicy, AcceptsBrotli) {
  // A token must equal br in any case; q=0 turns it off, a wildcard counts only when br is not
  // named, and an unparseable q counts as refusal.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},
      {"gzip, deflate, br", true},
      {"br", true},
      {"BR", true},
      {"gzip;q=1.0, br;q=0.5", true},
      {"br;q=0", false},
      {"br; q=0.0", false},
      {"gzip, deflate", false},
      {"*", true},
      {"*;q=0", false},
      {"br;q=0, *", false},
      {"gzip, *;q=0.1", true},
      {"brotli", false},
      {"br;q=abc", false},
      {"identity", false},
  };
  for (const auto& [header, want] : cases) {
    SCOPED_TRACE(header);
    EXPECT_EQ(accepts_brotli(header), want);
  }
}

TEST(ServePolicy, AllowedHosts) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"127.0.0.1:8123", true},       {"localhost:8123", true},
      {"LOCALHOST:8123", true},       {"127.0.0.1", false},
      {"127.0.0.1:8124", false},      {"evil.example:8123", false},
      {"127.0.0.1:8123.evil", false}, {"", false},
      {"[::1]:8123", false},
  };
  for (const auto& [host, want] : cases) {
    SCOPED_TRACE(host);
    EXPECT_EQ(is_allowed_host(host, 8123), want);
  }
}

TEST(ServePolicy, DecidesAssetPaths) {
  const std::string html = "<!doctype html>";
  const std::string blob = build_asset_blob(
      {{"/index.html", html.size(), test::brotli(html)}, {"/js/main.js", 2, test::brotli("//")}});
  const auto table =
      AssetTable::parse({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()});
  ASSERT_TRUE(table);
  struct Case {
    std::string path;
    int status;
    std::string key;
  };
  // Any .. segment, backslash, NUL or missing leading slash gives 400; ..index.html is no dot
  // segment and // is not collapsed, so those give 404.
  const std::vector<Case> cases = {
      {"/", 200, "/index.html"},
      {"/index.html", 200, "/index.html"},
      {"/js/main.js", 200, "/js/main.js"},
      {"/../etc/passwd", 400, ""},
      {"/js/../index.html", 400, ""},
      {"/..", 400, ""},
      {"/js\\main.js", 400, ""},
      {std::string("/index.html\0", 12), 400, ""},
      {"index.html", 400, ""},
      {"/etc/passwd", 404, ""},
      {"/js/", 404, ""},
      {"//index.html", 404, ""},
      {"/..index.html", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto d = decide_asset_path(*table, c.path);
    EXPECT_EQ(d.status, c.status);
    if (c.status == 200) {
      ASSERT_NE(d.entry, nullptr);
      EXPECT_EQ(d.entry->path, c.key);
      // The type follows the resolved key, so / gets the type of /index.html.
      EXPECT_EQ(d.content_type, content_type_for(c.key));
    } else {
      EXPECT_EQ(d.entry, nullptr);
    }
  }
}

}  // namespace
}  // namespace volantis
