// HTTP/1.1 for the loopback server: reading a request head, and the rules for answering it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets.h"

namespace volantis {

struct HttpLimits {
  std::size_t max_head_bytes = 16 * 1024;    // request line and headers; more is 431
  std::size_t max_headers = 100;             // more is 431
  std::uint64_t max_body_bytes = 64 * 1024;  // a GET or HEAD body past this is 413
};

struct HttpRequest {
  std::string method, target;
  int minor_version = 1;                                     // HTTP/1.<minor>
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::uint64_t content_length = 0;
  bool chunked = false;

  // The values of every header with this (lower-case) name.
  std::vector<std::string_view> all(std::string_view name) const;
  // The value of the header, or "" when it is absent.
  std::string_view get(std::string_view name) const;
  // HTTP/1.1 keeps the connection unless "close"; HTTP/1.0 only with "keep-alive".
  bool keep_alive() const;
};

struct HeadParse {
  enum State { kIncomplete, kComplete, kError } state = kIncomplete;
  int status = 0;            // for kError: 400, 431, 501 or 505
  std::size_t consumed = 0;  // for kComplete: bytes of the head including the blank line
  HttpRequest request;
};

// Reads one request head from the start of `buf` (lines end in CRLF or LF).
HeadParse parse_request_head(std::string_view buf, const HttpLimits& limits = {});

// Percent-decodes a path; nothing when an escape is malformed or encodes "/", "\" or NUL
// (an encoded slash is never a separator).
std::optional<std::string> decode_path(std::string_view raw);

struct ByteRange {
  std::uint64_t first = 0, last = 0;  // inclusive
};

// One "bytes=" range against a body of `size` bytes. Outcomes: nothing to do (no header,
// a syntax the server ignores, several ranges: the whole body is sent), a range (206), or
// unsatisfiable (416).
struct RangeDecision {
  enum Kind { kWhole, kPart, kUnsatisfiable } kind = kWhole;
  ByteRange range;
};
RangeDecision decide_range(std::string_view header, std::uint64_t size);

struct HttpAnswer {
  int status = 200;
  const AssetEntry* entry = nullptr;  // the asset for 200 and 206
  bool brotli = false;                // send the stored Brotli stream
  std::string_view content_type;
  ByteRange range;         // for 206
  bool close = false;      // close the connection after this answer
  bool skip_body = false;  // the request's body is not read: close after answering
};

// Everything the server decides about a request before it writes a byte: method, Host (one
// and only one, naming this server), body size, path and range. `size_of` gives an entry's
// decoded size.
HttpAnswer decide_http(const AssetTable& table, const HttpRequest& req, int port,
                       const HttpLimits& limits = {});

// The status line and headers of an answer ending in the blank line; `body_size` is what
// follows (the Content-Length). `whole_size` is the decoded size, for Content-Range.
std::string answer_head(const HttpAnswer& a, std::uint64_t body_size, std::uint64_t whole_size);

// "404 Not Found" style reason phrase.
std::string_view reason_phrase(int status);

}  // namespace volantis
