/*
 * Parses HTTP/1.x request heads and decides answers without doing any I/O. parse_request_head
 * finds the end of the head in a buffer, validates the request line and header fields, and yields
 * an HttpRequest or a refusal status. decide_http then checks method, body framing, Host, path and
 * Range against the asset table, calling decode_path and decide_range along the way. answer_head
 * turns the resulting HttpAnswer into the status line and headers.
 */
#include "http.h"

#include <algorithm>

#include "serve_policy.h"
#include "text.h"

namespace volantis {
namespace {

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // OR-ing 0x20 folds upper-case ASCII letters to lower case, so one range test covers both cases.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return is_token_char(static_cast<unsigned char>(c));
  });
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Decimal digits into a number; nothing on anything else or on overflow.
std::optional<std::uint64_t> parse_decimal(std::string_view s) {
  // At most 19 digits keep the value below 10^19, which fits in 64 bits, so the loop cannot
  // overflow.
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

HeadParse error(int status) {
  HeadParse p;
  p.state = HeadParse::kError;
  p.status = status;
  return p;
}

}  // namespace

// Names are compared exactly; stored names are lower-cased, so callers must pass lower case.
std::vector<std::string_view> HttpRequest::all(std::string_view name) const {
  std::vector<std::string_view> out;
  for (const auto& [k, v] : headers) {
    if (k == name) out.emplace_back(v);
  }
  return out;
}

std::string_view HttpRequest::get(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (k == name) return v;
  }
  return {};
}

bool HttpRequest::keep_alive() const {
  // Connection may list several comma-separated options across several headers; any "close" wins
  // over "keep-alive", and otherwise HTTP/1.1 keeps the connection while HTTP/1.0 needs
  // "keep-alive".
  bool close = false, keep = false;
  for (const auto& v : all("connection")) {
    std::string_view rest = v;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string option = ascii_lower(trim_ows(rest.substr(0, comma)));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      close |= option == "close";
      keep |= option == "keep-alive";
    }
  }
  if (close) return false;
  return minor_version >= 1 || keep;
}

HeadParse parse_request_head(std::string_view buf, const HttpLimits& limits) {
  // Empty lines before the request line are allowed and skipped.
  std::size_t start = 0;
  while (start < buf.size() && (buf[start] == '\r' || buf[start] == '\n')) ++start;
  // At most 64 leading CR or LF bytes are tolerated before the request line.
  if (start > 64) return error(400);
  std::size_t end = std::string_view::npos, lines = 0;
  // The head ends at a newline directly followed by LF or by CRLF; end indexes the whole buffer,
  // so consumed also covers the skipped blank lines.
  for (std::size_t i = start; i < buf.size(); ++i) {
    if (buf[i] != '\n') continue;
    ++lines;
    const std::size_t next = i + 1;
    if (next < buf.size() && buf[next] == '\n') {
      end = next + 1;
      break;
    }
    if (next + 1 < buf.size() && buf[next] == '\r' && buf[next + 1] == '\n') {
      end = next + 2;
      break;
    }
    // More lines than the header limit plus the request line are refused before the end of the
    // head is even seen.
    if (lines > limits.max_headers + 1) return error(431);
  }
  if (end == std::string_view::npos) {
    // With no end yet, the caller waits for more input unless the buffer has already passed the
    // byte limit.
    return buf.size() > limits.max_head_bytes ? error(431) : HeadParse{};
  }
  if (end > limits.max_head_bytes) return error(431);

  HeadParse p;
  HttpRequest& req = p.request;
  std::string_view head = buf.substr(start, end - start);
  bool first = true, saw_length = false;
  std::vector<std::string_view> codings;
  while (!head.empty()) {
    const auto nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    head.remove_prefix(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    // Any control character other than tab, including a lone CR inside a line, refuses the
    // request.
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7F) return error(400);
    }
    if (first) {
      first = false;
      const auto sp1 = line.find(' ');
      const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
      // The request line must contain exactly two spaces, separating method, target and version.
      if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        return error(400);
      }
      const std::string_view method = line.substr(0, sp1);
      const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
      const std::string_view version = line.substr(sp2 + 1);
      if (!is_token(method) || target.empty() || target.find('\t') != std::string_view::npos) {
        return error(400);
      }
      if (version == "HTTP/1.1") {
        req.minor_version = 1;
      } else if (version == "HTTP/1.0") {
        req.minor_version = 0;
      } else if (version.size() == 8 && version.starts_with("HTTP/") && version[6] == '.' &&
                 hex_value(version[5]) >= 0 && hex_value(version[7]) >= 0) {
        return error(505);
      } else {
        return error(400);
      }
      req.method = method;
      req.target = target;
      continue;
    }
    // Obsolete folded continuation lines are refused rather than joined.
    if (line.front() == ' ' || line.front() == '\t') return error(400);  // folded lines
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return error(400);
    // Checked before adding, so at most max_headers fields are kept.
    if (req.headers.size() >= limits.max_headers) return error(431);
    std::string name = ascii_lower(line.substr(0, colon));
    const std::string_view value = trim_ows(line.substr(colon + 1));
    if (name == "content-length") {
      const auto n = parse_decimal(value);
      // Repeated Content-Length headers are accepted only when they all agree.
      if (!n || (saw_length && *n != req.content_length)) return error(400);
      saw_length = true;
      req.content_length = *n;
    } else if (name == "transfer-encoding") {
      codings.push_back(value);
    }
    req.headers.emplace_back(std::move(name), std::string(value));
  }
  if (!codings.empty()) {
    // A body framed two ways is how requests are smuggled: refused.
    if (saw_length) return error(400);
    // Only the last coding of the last Transfer-Encoding header is checked; it must be chunked,
    // any other final coding is 501.
    const std::string last = ascii_lower(trim_ows(codings.back().substr(
        codings.back().rfind(',') == std::string_view::npos ? 0 : codings.back().rfind(',') + 1)));
    if (last != "chunked") return error(501);
    req.chunked = true;
  }
  p.state = HeadParse::kComplete;
  p.consumed = end;
  return p;
}

std::optional<std::string> decode_path(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out.push_back(raw[i]);
      continue;
    }
    // An escape needs two characters after '%': in "%4", i + 2 reaches the size and the path is
    // refused.
    if (i + 2 >= raw.size()) return std::nullopt;
    const int hi = hex_value(raw[i + 1]), lo = hex_value(raw[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    // Decoded separators and NUL are refused, so "%2F" can never become a path separator later.
    if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

RangeDecision decide_range(std::string_view header, std::uint64_t size) {
  RangeDecision d;
  header = trim_ows(header);
  // The unit is compared case-insensitively; any other unit leaves the decision at kWhole.
  if (header.size() < 6 || !ascii_iequals(header.substr(0, 6), "bytes=")) return d;
  const std::string_view ranges = trim_ows(header.substr(6));
  if (ranges.find(',') != std::string_view::npos) return d;  // several ranges: the whole body
  const auto dash = ranges.find('-');
  if (dash == std::string_view::npos) return d;
  const std::string_view a = ranges.substr(0, dash), b = ranges.substr(dash + 1);
  // Suffix form: with size 100, "bytes=-30" gives 70-99 and "-500" is clipped to 0-99, while "-0"
  // or an empty body is unsatisfiable.
  if (a.empty()) {  // the last n bytes
    const auto n = parse_decimal(b);
    if (!n) return d;
    if (*n == 0 || size == 0) {
      d.kind = RangeDecision::kUnsatisfiable;
      return d;
    }
    d.kind = RangeDecision::kPart;
    d.range = {size - std::min(*n, size), size - 1};
    return d;
  }
  const auto first = parse_decimal(a);
  // An open end means up to the last byte: with size 100, "50-" and "50-200" both give 50-99,
  // "100-" is 416, and "5-3" is ignored so the whole body is sent.
  const auto last = b.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : parse_decimal(b);
  if (!first || !last || *last < *first) return d;
  if (*first >= size) {
    d.kind = RangeDecision::kUnsatisfiable;
    return d;
  }
  d.kind = RangeDecision::kPart;
  d.range = {*first, std::min(*last, size - 1)};
  return d;
}

HttpAnswer decide_http(const AssetTable& table, const HttpRequest& req, int port,
                       const HttpLimits& limits) {
  HttpAnswer a;
  a.close = !req.keep_alive();
  const bool has_body = req.chunked || req.content_length > 0;
  // A refusal that leaves a body unread also closes, since the unread bytes cannot be parsed as
  // the next request.
  auto refuse = [&](int status, bool unread_body) {
    a.status = status;
    if (unread_body) {
      a.skip_body = true;
      a.close = true;
    }
    return a;
  };
  if (req.method != "GET" && req.method != "HEAD") return refuse(405, has_body);
  // A chunked body is never read, so it is refused with 411 and the connection closes.
  if (req.chunked) return refuse(411, true);
  if (req.content_length > limits.max_body_bytes) return refuse(413, true);
  const auto hosts = req.all("host");
  if (hosts.size() > 1) return refuse(400, false);
  if (hosts.empty() || !is_allowed_host(hosts.front(), port)) return refuse(421, false);
  if (!req.target.starts_with('/')) return refuse(400, false);
  const std::string_view raw_path =
      std::string_view(req.target).substr(0, std::string_view(req.target).find('?'));
  const auto path = decode_path(raw_path);
  if (!path) return refuse(400, false);
  const ServeDecision d = decide_asset_path(table, *path);
  if (d.status != 200) return refuse(d.status, false);
  a.entry = d.entry;
  a.content_type = d.content_type;
  // Ranges count decoded bytes, so 206 and 416 answers are served from the decompressed text; only
  // a whole 200 may use the stored Brotli stream.
  const RangeDecision r = decide_range(req.get("range"), d.entry->size);
  if (r.kind == RangeDecision::kUnsatisfiable) {
    a.status = 416;
  } else if (r.kind == RangeDecision::kPart) {
    a.status = 206;
    a.range = r.range;
  } else {
    a.status = 200;
    // Empty assets always go out uncompressed.
    a.brotli = d.entry->size > 0 && accepts_brotli(req.get("accept-encoding"));
  }
  return a;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 416:
      return "Range Not Satisfiable";
    case 421:
      return "Misdirected Request";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Error";
  }
}

std::string answer_head(const HttpAnswer& a, std::uint64_t body_size, std::uint64_t whole_size) {
  std::string h;
  h.reserve(320);
  h += "HTTP/1.1 ";
  h += std::to_string(a.status);
  h += ' ';
  h += reason_phrase(a.status);
  h += "\r\n";
  // Only 200 and 206 carry the asset's content type and caching headers; every other status has a
  // plain-text body.
  const bool asset = a.status == 200 || a.status == 206;
  h += "Content-Type: ";
  h += asset ? a.content_type : std::string_view("text/plain; charset=utf-8");
  h += "\r\nContent-Length: ";
  h += std::to_string(body_size);
  h += "\r\nX-Content-Type-Options: nosniff\r\n";
  if (asset) {
    h += "Cache-Control: no-cache\r\nVary: Accept-Encoding\r\nAccept-Ranges: bytes\r\n";
    if (a.brotli) h += "Content-Encoding: br\r\n";
  }
  // Bounds are inclusive: the range 70-99 of a 100-byte asset is written as "bytes 70-99/100".
  if (a.status == 206) {
    h += "Content-Range: bytes " + std::to_string(a.range.first) + "-" +
         std::to_string(a.range.last) + "/" + std::to_string(whole_size) + "\r\n";
  }
  if (a.status == 416) h += "Content-Range: bytes */" + std::to_string(whole_size) + "\r\n";
  if (a.status == 405) h += "Allow: GET, HEAD\r\n";
  h += a.close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  h += "\r\n";
  return h;
}

}  // namespace volantis
