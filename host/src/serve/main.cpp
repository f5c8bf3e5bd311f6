// volantis-serve: serves the asset table on 127.0.0.1 for a browser.
// Usage: volantis-serve [--port N] [--header-timeout-ms N]
//   --port 0 (the default) picks a free port; a port another program listens on is refused.
// Prints "http://127.0.0.1:<port>/" once it listens.
#include <cstdio>
#include <string>
#include <string_view>

#include "assets.h"
#include "http_server.h"

namespace {

constexpr const char* kUsage = "usage: volantis-serve [--port N] [--header-timeout-ms N]\n";

bool parse_number(std::string_view text, long max, long& out) {
  if (text.empty() || text.size() > 9) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  volantis::ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    long value = 0;
    if (arg == "--port" && i + 1 < argc && parse_number(argv[i + 1], 65535, value)) {
      options.port = static_cast<int>(value);
      ++i;
    } else if (arg == "--header-timeout-ms" && i + 1 < argc &&
               parse_number(argv[i + 1], 3600000, value) && value > 0) {
      options.header_timeout = std::chrono::milliseconds(value);
      ++i;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  volantis::LoopbackServer server(volantis::embedded_assets(), options);
  std::string error;
  const int port = server.bind(error);
  if (port == 0) {
    std::fprintf(stderr, "volantis-serve: %s\n", error.c_str());
    return 1;
  }
  std::printf("http://127.0.0.1:%d/\n", port);
  std::fflush(stdout);
  if (!server.run()) {
    std::perror("volantis-serve");
    return 1;
  }
  return 0;
}
