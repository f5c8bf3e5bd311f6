// The loopback server's connection loop: one thread, non-blocking sockets, answers from the
// asset table in memory.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "assets.h"
#include "http.h"

namespace volantis {

struct ServerOptions {
  int port = 0;  // 0 picks a free port
  // A request's head must be complete this long after the connection began waiting for it
  // (idle keep-alive time included); then 408 and the connection is closed.
  std::chrono::milliseconds header_timeout{10000};
  // A connection whose reader takes nothing for this long is dropped.
  std::chrono::milliseconds write_timeout{30000};
  std::size_t max_connections = 1000;
  HttpLimits limits;
};

class LoopbackServer {
 public:
  LoopbackServer(const AssetTable& table, ServerOptions options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds 127.0.0.1 exclusively (a port another program listens on is refused). Returns the
  // port, or 0 with `error` saying why.
  int bind(std::string& error);

  // Serves until a fatal error; returns false then.
  bool run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace volantis
