// Request rules of the loopback server: which requests get which asset, and how.
#pragma once

#include <string>
#include <string_view>

#include "assets.h"

namespace volantis {

struct ServeDecision {
  int status = 404;
  const AssetEntry* entry = nullptr;  // set for status 200
  std::string_view content_type;
};

// Host header values a loopback server on `port` answers: 127.0.0.1:port, localhost:port.
bool is_allowed_host(std::string_view host_header, int port);

// True when the Accept-Encoding value accepts "br" (explicitly or by "*"), q above zero.
bool accepts_brotli(std::string_view accept_encoding);

// Decides a decoded request path alone: 400 for paths that are not absolute or contain a
// ".." segment, NUL or a backslash, 404 for keys not in the table, 200 otherwise.
ServeDecision decide_asset_path(const AssetTable& table, std::string_view path);

}  // namespace volantis
