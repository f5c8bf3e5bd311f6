// volantis-serve: serves the asset table on 127.0.0.1 for a browser.
// Usage: volantis-serve [--port N]   (0, the default, picks a free port)
// Prints "http://127.0.0.1:<port>/" once it listens.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "assets.h"
#include "serve_policy.h"

namespace {

constexpr const char* kUsage = "usage: volantis-serve [--port N]\n";

bool parse_port(std::string_view text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

void refuse(httplib::Response& res, int status) {
  res.status = status;
  res.set_header("X-Content-Type-Options", "nosniff");
  if (status == 405) res.set_header("Allow", "GET, HEAD");
  res.set_content(std::to_string(status) + "\n", "text/plain; charset=utf-8");
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc && parse_port(argv[i + 1], port)) {
      ++i;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  const volantis::AssetTable& table = volantis::embedded_assets();
  httplib::Server server;
  int bound_port = 0;

  auto serve = [&](const httplib::Request& req, httplib::Response& res) {
    const auto d =
        volantis::decide_request(table, req.method, req.path, req.get_header_value("Host"),
                                 bound_port, req.get_header_value("Accept-Encoding"));
    if (d.status != 200) return refuse(res, d.status);
    res.status = 200;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("Cache-Control", "no-cache");
    std::shared_ptr<const std::string> plain;
    std::string_view body;
    if (d.brotli) {
      res.set_header("Content-Encoding", "br");
      body = std::string_view(reinterpret_cast<const char*>(d.entry->brotli.data()),
                              d.entry->brotli.size());
    } else {
      auto text = std::make_shared<std::string>();
      if (!volantis::decompress(*d.entry, *text)) return refuse(res, 500);
      plain = text;
      body = *text;
    }
    if (body.empty()) {
      res.set_content("", std::string(d.content_type));
      return;
    }
    res.set_content_provider(
        body.size(), std::string(d.content_type),
        [body, plain](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          sink.write(body.data() + offset, length);
          return true;
        });
  };
  auto not_allowed = [](const httplib::Request&, httplib::Response& res) { refuse(res, 405); };

  server.Get(".*", serve);  // HEAD requests take the GET route without a body
  server.Post(".*", not_allowed);
  server.Put(".*", not_allowed);
  server.Patch(".*", not_allowed);
  server.Delete(".*", not_allowed);
  server.Options(".*", not_allowed);
  // Every refusal, ours or the server's own (a malformed request line), says nosniff once.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.has_header("X-Content-Type-Options")) {
      res.set_header("X-Content-Type-Options", "nosniff");
    }
    if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain");
  });

  if (port == 0) {
    bound_port = server.bind_to_any_port("127.0.0.1");
  } else {
    bound_port = server.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (bound_port <= 0) {
    std::fprintf(stderr, "volantis-serve: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("http://127.0.0.1:%d/\n", bound_port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
