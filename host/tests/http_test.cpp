// Request heads, paths, ranges and the server's decision for each request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets.h"
#include "http.h"
#include "test_util.h"

namespace volantis {
namespace {

// One head with the state expected from parse_request_head; status is compared only when that
// state is kError.
struct HeadCase {
  std::string name, raw;
  HeadParse::State state;
  int status = 0;  // for errors
};

// Builds n header lines with distinct names, e.g. headers(2) is "X-H0: v\r\nX-H1: v\r\n".
std::string headers(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "X-H" + std::to_string(i) + ": v\r\n";
  return out;
}

TEST(RequestHead, ParsesOrRefusesWithTheRightStatus) {
  const std::string ok = "GET /a HTTP/1.1\r\nHost: h\r\n\r\n";
  // Bare line feeds and one leading empty line are accepted; 100 headers pass and 101 give 431, as
  // does a 17000-byte line, even before the head's blank line arrives; only version 1.x is served
  // (505 otherwise); folding, a space before a colon, conflicting or malformed lengths and length
  // with chunked give 400.
  const std::vector<HeadCase> cases = {
      {"complete", ok, HeadParse::kComplete},
      {"bare line feeds", "GET /a HTTP/1.1\nHost: h\n\n", HeadParse::kComplete},
      {"leading blank line", "\r\n" + ok, HeadParse::kComplete},
      {"not yet complete", "GET /a HTTP/1.1\r\nHost: h\r\n", HeadParse::kIncomplete},
      {"only the method", "GE", HeadParse::kIncomplete},
      {"100 headers", "GET / HTTP/1.1\r\n" + headers(100) + "\r\n", HeadParse::kComplete},
      {"101 headers", "GET / HTTP/1.1\r\n" + headers(101) + "\r\n", HeadParse::kError, 431},
      {"101 headers, unfinished", "GET / HTTP/1.1\r\n" + headers(103), HeadParse::kError, 431},
      {"head too large", "GET / HTTP/1.1\r\nX: " + std::string(17000, 'a') + "\r\n\r\n",
       HeadParse::kError, 431},
      {"head too large, unfinished", "GET / HTTP/1.1\r\nX: " + std::string(17000, 'a'),
       HeadParse::kError, 431},
      {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", HeadParse::kError, 505},
      {"no version", "GET /\r\n\r\n", HeadParse::kError, 400},
      {"two spaces", "GET  / HTTP/1.1\r\n\r\n", HeadParse::kError, 400},
      {"space in target", "GET /a b HTTP/1.1\r\n\r\n", HeadParse::kError, 400},
      {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", HeadParse::kError, 400},
      {"space before colon", "GET / HTTP/1.1\r\nHost : h\r\n\r\n", HeadParse::kError, 400},
      {"no colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HeadParse::kError, 400},
      {"control character", "GET / HTTP/1.1\r\nA: b\x01\r\n\r\n", HeadParse::kError, 400},
      {"bad length", "GET / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", HeadParse::kError, 400},
      {"two lengths", "GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
       HeadParse::kError, 400},
      {"length and chunked",
       "POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
       HeadParse::kError, 400},
      {"unknown coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", HeadParse::kError,
       501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The raw text is all that is parsed; nothing follows it.
    const HeadParse p = parse_request_head(c.raw);
    EXPECT_EQ(p.state, c.state);
    if (c.state == HeadParse::kError) {
      EXPECT_EQ(p.status, c.status);
    }
  }
}

TEST(RequestHead, ReadsFieldsAndLeavesPipelinedBytes) {
  // A head with a three-byte body, followed in the same buffer by a second pipelined request.
  const std::string first =
      "HEAD /x?q=1 HTTP/1.0\r\nHOST:  127.0.0.1:80 \r\nConnection: Keep-Alive\r\n"
      "Content-Length: 3\r\n\r\n";
  const HeadParse p = parse_request_head(first + "abcGET / HTTP/1.1\r\n\r\n");
  ASSERT_EQ(p.state, HeadParse::kComplete);
  // consumed ends at the blank line, so the body "abc" and the next request stay with the caller.
  EXPECT_EQ(p.consumed, first.size());
  EXPECT_EQ(p.request.method, "HEAD");
  EXPECT_EQ(p.request.target, "/x?q=1");
  EXPECT_EQ(p.request.minor_version, 0);
  // Looked up by the lowercase name although sent as HOST, and the value comes back without its
  // surrounding spaces.
  EXPECT_EQ(p.request.get("host"), "127.0.0.1:80");
  EXPECT_EQ(p.request.content_length, 3u);
  // An HTTP/1.0 request stays alive only because of the Connection header, matched regardless of
  // case.
  EXPECT_TRUE(p.request.keep_alive());
}

TEST(RequestHead, KeepAliveByVersionAndConnectionHeader) {
  // HTTP/1.1 stays alive unless a close token appears anywhere in the comma list, in any case;
  // HTTP/1.0 closes unless it asks for keep-alive.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: TE, Close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
  };
  for (const auto& [raw, want] : cases) {
    EXPECT_EQ(parse_request_head(raw).request.keep_alive(), want) << raw;
  }
}

TEST(DecodePath, AnEncodedSlashIsNeverASeparator) {
  // Escapes are decoded, UTF-8 bytes included; an escaped slash in either case, a backslash, NUL,
  // or a cut-off or non-hex escape refuses the whole path, while %2e is decoded so the later ".."
  // check sees it.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/js/main.js", "/js/main.js"},  {"/a%20b.txt", "/a b.txt"},
      {"/%E7%BF%94", "/\xE7\xBF\x94"}, {"/%2e%2E/x", "/../x"},  // decoded: the ".." rule sees it
      {"/js%2Fmain.js", std::nullopt}, {"/js%2fmain.js", std::nullopt},
      {"/a%5Cb", std::nullopt},        {"/a%00", std::nullopt},
      {"/a%", std::nullopt},           {"/a%4", std::nullopt},
      {"/a%zz", std::nullopt},
  };
  for (const auto& [raw, want] : cases) EXPECT_EQ(decode_path(raw), want) << raw;
}

TEST(DecideRange, OneRangeWithinTheBody) {
  using K = RangeDecision;
  struct Case {
    std::string header;
    std::uint64_t size;
    K::Kind kind;
    std::uint64_t first = 0, last = 0;
  };
  // Worked cases on 100 bytes: "90-500" is clamped to 90-99, "-10" means the last ten (90-99),
  // "-500" clamps to 0-99; a start at or past the size, "-0", or any range of an empty body is
  // unsatisfiable; reversed, multiple, non-bytes, non-numeric or overflowing ranges are ignored
  // and the whole body is sent.
  const std::vector<Case> cases = {
      {"", 100, K::kWhole},
      {"bytes=0-9", 100, K::kPart, 0, 9},
      {"bytes=90-", 100, K::kPart, 90, 99},
      {"bytes=90-500", 100, K::kPart, 90, 99},
      {"bytes=-10", 100, K::kPart, 90, 99},
      {"bytes=-500", 100, K::kPart, 0, 99},
      {"BYTES=1-1", 100, K::kPart, 1, 1},
      {"bytes=99-99", 100, K::kPart, 99, 99},
      {"bytes=100-", 100, K::kUnsatisfiable},
      {"bytes=500-600", 100, K::kUnsatisfiable},
      {"bytes=-0", 100, K::kUnsatisfiable},
      {"bytes=0-", 0, K::kUnsatisfiable},
      {"bytes=5-1", 100, K::kWhole},  // malformed: ignored
      {"bytes=0-1,5-6", 100, K::kWhole},
      {"items=0-1", 100, K::kWhole},
      {"bytes=a-b", 100, K::kWhole},
      {"bytes=99999999999999999999-", 100, K::kWhole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header + " of " + std::to_string(c.size));
    const RangeDecision d = decide_range(c.header, c.size);
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == K::kPart) {
      EXPECT_EQ(d.range.first, c.first);
      EXPECT_EQ(d.range.last, c.last);
    }
  }
}

class DecideHttp : public testing::Test {
 protected:
  // Builds a blob of two Brotli entries, each given with its plain size, and parses it; the
  // leading * requires the parse to succeed.
  void SetUp() override {
    const std::string html = "<!doctype html><title>x</title>";
    blob_ = build_asset_blob(
        {{"/index.html", html.size(), test::brotli(html)}, {"/js/a.js", 4, test::brotli("x=1;")}});
    table_ =
        *AssetTable::parse({reinterpret_cast<const std::uint8_t*>(blob_.data()), blob_.size()});
  }
  // Appends the blank line that ends a head, so cases list header lines only; 8080 is the port a
  // Host header must carry.
  HttpAnswer decide(const std::string& head) const {
    const HeadParse p = parse_request_head(head + "\r\n");
    EXPECT_EQ(p.state, HeadParse::kComplete) << head;
    return decide_http(table_, p.request, 8080);
  }
  std::string blob_;
  AssetTable table_;
};

TEST_F(DecideHttp, StatusBodyAndConnectionForEachRequest) {
  const std::string host = "Host: 127.0.0.1:8080\r\n";
  struct Case {
    std::string head;
    int status;
    bool close, skip_body;
  };
  // Absolute targets and two Host headers in either order give 400, a wrong or missing host 421, a
  // lowercase method 405, chunked GET 411, and a body over 65536 bytes 413; refusals of requests
  // that announce a body also close and skip it.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n" + host, 200, false, false},
      {"GET /js/a.js HTTP/1.0\r\n" + host, 200, true, false},
      {"HEAD /js/a.js HTTP/1.1\r\n" + host, 200, false, false},
      {"GET /js/a.js HTTP/1.1\r\n" + host + "Range: bytes=1-2\r\n", 206, false, false},
      {"GET /js/a.js HTTP/1.1\r\n" + host + "Range: bytes=4-\r\n", 416, false, false},
      {"GET /js%2Fa.js HTTP/1.1\r\n" + host, 400, false, false},
      {"GET /nope HTTP/1.1\r\n" + host, 404, false, false},
      {"GET http://127.0.0.1:8080/ HTTP/1.1\r\n" + host, 400, false, false},
      {"GET / HTTP/1.1\r\n" + host + "Host: evil.example\r\n", 400, false, false},
      {"GET / HTTP/1.1\r\nHost: evil.example\r\n" + host, 400, false, false},
      {"GET / HTTP/1.1\r\nHost: evil.example:8080\r\n", 421, false, false},
      {"GET / HTTP/1.1\r\n", 421, false, false},
      {"POST / HTTP/1.1\r\n" + host, 405, false, false},
      {"get / HTTP/1.1\r\n" + host, 405, false, false},  // methods are case-sensitive
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 268435456\r\n", 405, true, true},
      {"PUT / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n", 405, true, true},
      {"GET / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n", 411, true, true},
      {"GET / HTTP/1.1\r\n" + host + "Content-Length: 65536\r\n", 200, false, false},
      {"GET / HTTP/1.1\r\n" + host + "Content-Length: 65537\r\n", 413, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const HttpAnswer a = decide(c.head);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.close, c.close);
    EXPECT_EQ(a.skip_body, c.skip_body);
  }
}

TEST_F(DecideHttp, HeadersOfAnswers) {
  const std::string host = "Host: localhost:8080\r\n";
  HttpAnswer a = decide("GET /js/a.js HTTP/1.1\r\n" + host + "Range: bytes=1-2\r\n");
  // The second argument appears as Content-Length and the third as the total in Content-Range.
  EXPECT_EQ(answer_head(a, 2, 4),
            "HTTP/1.1 206 Partial Content\r\nContent-Type: text/javascript; charset=utf-8\r\n"
            "Content-Length: 2\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-cache\r\n"
            "Vary: Accept-Encoding\r\nAccept-Ranges: bytes\r\nContent-Range: bytes 1-2/4\r\n"
            "Connection: keep-alive\r\n\r\n");
  a = decide("GET /js/a.js HTTP/1.1\r\n" + host + "Range: bytes=9-\r\n");
  // An unsatisfiable range answers with "*" in place of the range, followed by the total size.
  EXPECT_NE(answer_head(a, 4, 4).find("\r\nContent-Range: bytes */4\r\n"), std::string::npos);
  a = decide("GET /js/a.js HTTP/1.1\r\n" + host + "Accept-Encoding: br\r\n");
  // Brotli is chosen when the request accepts br, and the answer then names the encoding.
  EXPECT_TRUE(a.brotli);
  EXPECT_NE(answer_head(a, 8, 4).find("\r\nContent-Encoding: br\r\n"), std::string::npos);
  a = decide("DELETE / HTTP/1.1\r\n" + host + "Content-Length: 5\r\n");
  // A refused method lists the allowed ones, closes the connection and sends a plain-text body.
  const std::string refused = answer_head(a, 4, 0);
  EXPECT_NE(refused.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos);
  EXPECT_NE(refused.find("\r\nConnection: close\r\n"), std::string::npos);
  EXPECT_NE(refused.find("Content-Type: text/plain; charset=utf-8"), std::string::npos);
}

}  // namespace
}  // namespace volantis
