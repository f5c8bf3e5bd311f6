/*
 * Request checks for the loopback server, working on plain strings and the asset table: whether
 * the Host header names this server, whether Accept-Encoding allows brotli, and which status and
 * entry a decoded path maps to. None of these functions touches a socket; each returns a value the
 * server acts on.
 */
#include "serve_policy.h"

#include <cstdlib>
#include <string>

#include "text.h"

namespace volantis {
namespace {

// Only spaces and tabs are trimmed, the whitespace HTTP allows around header values and
// parameters.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The q value of one Accept-Encoding element ("br;q=0.5"); 1 when absent, 0 when malformed.
double q_value(std::string_view params) {
  while (!params.empty()) {
    const auto semi = params.find(';');
    std::string_view p = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    // Parameters before q are skipped. The first q parameter decides, and later ones are never
    // read.
    if (p.size() >= 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
      const std::string num(p.substr(2));
      char* end = nullptr;
      const double q = std::strtod(num.c_str(), &end);
      // Empty numbers, trailing text and values outside 0..1 all give 0, which refuses the coding:
      // "q=1.5" and "q=0.5x" both end here.
      if (end == num.c_str() || *end != '\0' || q < 0 || q > 1) return 0;
      return q;
    }
  }
  return 1;
}

bool has_dot_dot_segment(std::string_view path) {
  std::size_t start = 0;
  // Using <= lets the trailing segment be examined. "/a/.." yields the segments "", "a" and "..",
  // and is caught; "/a..b" is not.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto seg =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (seg == "..") return true;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

bool is_allowed_host(std::string_view host_header, int port) {
  const std::string host = ascii_lower(trim(host_header));
  const auto colon = host.rfind(':');
  // rfind takes the last colon, and the port must match the decimal text exactly: "localhost:080"
  // fails for port 80, and a header without a port is refused.
  if (colon == std::string::npos || host.substr(colon + 1) != std::to_string(port)) return false;
  const std::string name = host.substr(0, colon);
  return name == "127.0.0.1" || name == "localhost";
}

bool accepts_brotli(std::string_view accept_encoding) {
  double br = -1, star = -1;
  while (!accept_encoding.empty()) {
    const auto comma = accept_encoding.find(',');
    std::string_view item = accept_encoding.substr(0, comma);
    accept_encoding =
        comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    const auto semi = item.find(';');
    const std::string coding = ascii_lower(trim(item.substr(0, semi)));
    const double q = q_value(semi == std::string_view::npos ? "" : item.substr(semi + 1));
    if (coding == "br") br = q;
    if (coding == "*") star = q;
  }
  // An explicit br entry overrides "*": "br;q=0, *" refuses brotli, while "gzip, *;q=0.5" accepts
  // it. When br appears twice, the last entry wins.
  return br >= 0 ? br > 0 : star > 0;
}

ServeDecision decide_asset_path(const AssetTable& table, std::string_view path) {
  ServeDecision d;
  // All four checks run before the table lookup, so a rejected path never reaches asset_key.
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos ||
      path.find('\\') != std::string_view::npos || has_dot_dot_segment(path)) {
    d.status = 400;
  } else if (const AssetEntry* e = table.find(asset_key(path))) {
    d.status = 200;
    d.entry = e;
    // The content type comes from the entry's own path, not from the request path.
    d.content_type = content_type_for(e->path);
  } else {
    d.status = 404;
  }
  return d;
}

}  // namespace volantis
