#include "http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace volantis {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 64 * 1024;
// Backpressure: above this much unsent output no further requests are processed and reading
// pauses.
constexpr std::size_t kMaxQueued = 4 * 1024 * 1024;  // stop reading while this much is unsent
// Input drained after the half-close is capped at this; past it the connection is dropped at once.
constexpr std::uint64_t kLingerBytes = 1024 * 1024;  // read and dropped before a close
constexpr auto kLingerTime = std::chrono::seconds(2);

// When owned is used, view points into it, so a Chunk must not be copied or moved afterwards,
// because a short string keeps its bytes inside the object; the deque does not relocate elements
// on push_back or pop_front.
struct Chunk {
  std::string owned;
  std::string_view view;  // into `owned` or the asset table's memory
};

struct Conn {
  int fd = -1;
  std::string in;
  std::deque<Chunk> out;
  std::size_t out_offset = 0;  // sent bytes of out.front()
  // Bytes still unsent across all chunks, already net of out_offset.
  std::size_t queued = 0;
  std::uint64_t discard = 0;  // body bytes of the current request still to skip
  bool closing = false;       // answer the queued responses, then close
  bool lingering = false;     // write side shut: dropping input until the peer closes
  std::uint64_t lingered = 0;
  // Each deadline matters in one state only: linger while lingering, write while output is queued,
  // request otherwise, as expire checks them.
  Clock::time_point request_deadline, write_deadline, linger_deadline;
  bool reading_enabled = true;
};

}  // namespace

struct LoopbackServer::Impl {
  const AssetTable& table;
  ServerOptions options;
  int listen_fd = -1, epoll_fd = -1, port = 0;
  std::unordered_map<int, Conn> conns;
  // Keyed by entry; unordered_map keeps element addresses stable, so views queued into these
  // strings stay valid.
  std::unordered_map<const AssetEntry*, std::string> decoded;

  Impl(const AssetTable& t, ServerOptions o) : table(t), options(o) {}

  // Decompresses an entry on first use; a damaged stream yields null and nothing is cached for it.
  const std::string* plain(const AssetEntry* e) {
    auto it = decoded.find(e);
    if (it != decoded.end()) return &it->second;
    std::string text;
    if (!decompress(*e, text)) return nullptr;
    return &decoded.emplace(e, std::move(text)).first->second;
  }

  void push_owned(Conn& c, std::string s) {
    if (s.empty()) return;
    // The write timer starts when the queue goes from empty to non-empty; flush renews it whenever
    // bytes go out.
    if (c.queued == 0) c.write_deadline = Clock::now() + options.write_timeout;
    c.queued += s.size();
    c.out.push_back({std::move(s), {}});
    c.out.back().view = c.out.back().owned;
  }
  void push_view(Conn& c, std::string_view v) {
    if (v.empty()) return;
    if (c.queued == 0) c.write_deadline = Clock::now() + options.write_timeout;
    c.queued += v.size();
    c.out.push_back({{}, v});
  }

  // Error answers have the status and a newline as their body; whole_size is 0 because none of
  // these statuses writes a Content-Range.
  void queue_error(Conn& c, int status, bool close, bool head_only) {
    HttpAnswer a;
    a.status = status;
    a.close = close;
    const std::string body = std::to_string(status) + "\n";
    push_owned(c, answer_head(a, body.size(), 0) + (head_only ? "" : body));
    if (close) c.closing = true;
  }

  void answer(Conn& c, const HttpRequest& req) {
    HttpAnswer a = decide_http(table, req, port, options.limits);
    const bool head = req.method == "HEAD";
    std::string_view body;
    std::uint64_t whole = a.entry != nullptr ? a.entry->size : 0;
    // A whole answer the client accepts compressed is the stored stream itself, referenced in the
    // table's memory without copying.
    if (a.status == 200 && a.brotli) {
      body = std::string_view(reinterpret_cast<const char*>(a.entry->brotli.data()),
                              a.entry->brotli.size());
    } else if (a.status == 200 || a.status == 206) {
      const std::string* text = plain(a.entry);
      if (text == nullptr) {
        queue_error(c, 500, a.close, head);
        return;
      }
      body = *text;
      // Range bounds are inclusive and already clipped to the size by decide_range, so the
      // substring stays inside the text.
      if (a.status == 206) body = body.substr(a.range.first, a.range.last - a.range.first + 1);
    } else {
      const std::string text = std::to_string(a.status) + "\n";
      push_owned(c, answer_head(a, text.size(), whole) + (head ? "" : text));
      if (a.close) c.closing = true;
      // A refused request's body is skipped before the next head is parsed, unless skip_body left
      // it unread and the connection closes instead.
      if (!a.skip_body) c.discard = req.content_length;
      return;
    }
    std::string h = answer_head(a, body.size(), whole);
    // Small bodies go out in the same segment as the head.
    if (!head && body.size() <= 16 * 1024) {
      h.append(body);
      push_owned(c, std::move(h));
    } else {
      push_owned(c, std::move(h));
      if (!head) push_view(c, body);
    }
    c.discard = req.content_length;
    if (a.close) c.closing = true;
  }

  // Parses and answers every complete request in the buffer (pipelining), in order.
  void process(Conn& c) {
    while (!c.closing && c.queued < kMaxQueued) {
      // The previous request's body bytes are skipped first; when more remain than have arrived,
      // processing waits for further input.
      if (c.discard > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(c.discard, c.in.size()));
        c.in.erase(0, n);
        c.discard -= n;
        if (c.discard > 0) return;
      }
      if (c.in.empty()) return;
      const HeadParse p = parse_request_head(c.in, options.limits);
      if (p.state == HeadParse::kIncomplete) return;
      // After a malformed head the position in the stream is unknown, so the input is thrown away
      // and the connection closes once the error is sent.
      if (p.state == HeadParse::kError) {
        queue_error(c, p.status, true, false);
        c.in.clear();
        return;
      }
      c.in.erase(0, p.consumed);
      c.request_deadline = Clock::now() + options.header_timeout;
      answer(c, p.request);
    }
  }

  void set_events(Conn& c) {
    // A closing connection stops reading, except while lingering, when input is read and dropped;
    // a full backlog also pauses reading.
    const bool want_read = !c.closing || c.lingering;
    const bool read = want_read && c.queued < kMaxQueued;
    epoll_event ev{};
    ev.events = (read ? EPOLLIN : 0u) | (c.queued > 0 ? EPOLLOUT : 0u);
    ev.data.fd = c.fd;
    epoll_ctl(epoll_fd, EPOLL_CTL_MOD, c.fd, &ev);
    c.reading_enabled = read;
  }

  // Erases the Conn, so any reference to it is invalid afterwards; every caller returns right
  // away.
  void drop(int fd) {
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    conns.erase(fd);
  }

  // Writes what is queued; false when the connection is gone.
  bool flush(Conn& c) {
    const bool had_output = !c.out.empty();
    while (!c.out.empty()) {
      iovec iov[16];
      int n = 0;
      std::size_t off = c.out_offset;
      // At most 16 iovecs per call, and only the first chunk starts at out_offset.
      for (auto it = c.out.begin(); it != c.out.end() && n < 16; ++it, off = 0) {
        iov[n].iov_base = const_cast<char*>(it->view.data() + off);
        iov[n].iov_len = it->view.size() - off;
        ++n;
      }
      msghdr msg{};
      msg.msg_iov = iov;
      msg.msg_iovlen = static_cast<std::size_t>(n);
      const ssize_t sent = ::sendmsg(c.fd, &msg, MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR) continue;
        // A full socket buffer is not a failure: true keeps the rest queued until EPOLLOUT reports
        // room.
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
      c.write_deadline = Clock::now() + options.write_timeout;
      std::size_t left = static_cast<std::size_t>(sent);
      c.queued -= left;
      // Sent bytes are consumed chunk by chunk: with chunks of 10 and 20 bytes, offset 3 and 12
      // bytes sent, the first chunk (7 bytes left) is popped and the second is left at offset 5.
      while (left > 0) {
        const std::size_t rest = c.out.front().view.size() - c.out_offset;
        if (left < rest) {
          c.out_offset += left;
          left = 0;
        } else {
          left -= rest;
          c.out.pop_front();
          c.out_offset = 0;
        }
      }
    }
    // All answered: the next request's time starts now.
    if (had_output && !c.closing) c.request_deadline = Clock::now() + options.header_timeout;
    // Reached only once the queue is empty, so the half-close always follows the last byte of the
    // answer.
    if (c.closing && !c.lingering) {
      // Half-close, then drop what the client still sends for a moment, so the answer is
      // not lost to a reset when unread bytes remain.
      ::shutdown(c.fd, SHUT_WR);
      c.lingering = true;
      c.linger_deadline = Clock::now() + kLingerTime;
    }
    return true;
  }

  enum class Received { kMore, kEnd, kGone };

  // Reads what is there: kEnd when the peer finished sending, kGone when the connection is
  // to be dropped.
  Received receive(Conn& c) {
    char buf[kReadChunk];
    // At most four reads per event keep one busy client from starving others; level-triggered
    // epoll reports the remaining input again.
    for (int rounds = 0; rounds < 4; ++rounds) {
      const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Received::kMore : Received::kGone;
      }
      // End of stream finishes a lingering connection; otherwise the answers already queued are
      // still sent.
      if (n == 0) return c.lingering ? Received::kGone : Received::kEnd;
      if (c.lingering) {
        c.lingered += static_cast<std::uint64_t>(n);
        if (c.lingered > kLingerBytes) return Received::kGone;
        continue;
      }
      if (c.closing) continue;  // an answered refusal: the rest is not read into memory
      c.in.append(buf, static_cast<std::size_t>(n));
      // Reading stops once unparsed input exceeds the head limit plus one chunk, unless a body is
      // being skipped; the rest stays in the socket.
      if (c.in.size() > options.limits.max_head_bytes + kReadChunk && c.discard == 0) break;
    }
    return Received::kMore;
  }

  void on_event(int fd, std::uint32_t events) {
    auto it = conns.find(fd);
    if (it == conns.end()) return;
    Conn& c = it->second;
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
      const Received got = receive(c);
      // A clean end of stream still lets queued answers go out, but an end reported together with
      // a socket error drops the connection.
      if (got == Received::kGone || (got == Received::kEnd && (events & EPOLLERR))) {
        drop(fd);
        return;
      }
      if (!c.lingering) process(c);
      if (got == Received::kEnd) {
        // The peer sent all it will: what it asked for is still answered, then closed.
        c.closing = true;
        if (c.out.empty()) {
          drop(fd);
          return;
        }
      }
    }
    if (!flush(c)) {
      drop(fd);
      return;
    }
    // A flush may have brought the queue back under kMaxQueued, so requests held back by
    // backpressure are processed now.
    if (!c.closing && c.queued < kMaxQueued && !c.in.empty()) {
      process(c);
      if (!flush(c)) {
        drop(fd);
        return;
      }
    }
    set_events(c);
  }

  void accept_all() {
    for (;;) {
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      // Over the connection limit, a fixed 503 is sent on a best-effort basis and the socket is
      // closed without being registered.
      if (conns.size() >= options.max_connections) {
        static constexpr char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n"
            "X-Content-Type-Options: nosniff\r\n\r\n503\n";
        [[maybe_unused]] const ssize_t n = ::send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
        ::close(fd);
        continue;
      }
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      Conn& c = conns[fd];
      c.fd = fd;
      c.request_deadline = Clock::now() + options.header_timeout;
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.fd = fd;
      epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
    }
  }

  void expire() {
    const auto now = Clock::now();
    std::vector<int> gone;
    // Only one deadline applies, in this order: linger, then write while anything is queued, then
    // request.
    for (auto& [fd, c] : conns) {
      if (c.lingering) {
        if (now >= c.linger_deadline) gone.push_back(fd);
      } else if (c.queued > 0) {
        if (now >= c.write_deadline) gone.push_back(fd);
      } else if (now >= c.request_deadline && !c.closing) {
        // A timeout with nothing pending is a quiet close; a partial head or an unfinished body
        // gets a 408 before closing.
        if (c.in.empty() && c.discard == 0) {
          gone.push_back(fd);  // an idle keep-alive connection
        } else {
          c.in.clear();
          queue_error(c, 408, true, false);
          if (!flush(c)) {
            gone.push_back(fd);
          } else {
            set_events(c);
          }
        }
      }
    }
    // Dropped after the loop because drop erases from the map being iterated.
    for (int fd : gone) drop(fd);
  }
};

LoopbackServer::LoopbackServer(const AssetTable& table, ServerOptions options)
    : impl_(std::make_unique<Impl>(table, options)) {}

LoopbackServer::~LoopbackServer() {
  for (auto& [fd, c] : impl_->conns) ::close(fd);
  if (impl_->listen_fd >= 0) ::close(impl_->listen_fd);
  if (impl_->epoll_fd >= 0) ::close(impl_->epoll_fd);
}

int LoopbackServer::bind(std::string& error) {
  Impl& s = *impl_;
  s.listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.listen_fd < 0) {
    error = std::string("cannot open a socket: ") + std::strerror(errno);
    return 0;
  }
  // SO_REUSEADDR only lets a restart reuse a port in TIME_WAIT; without SO_REUSEPORT no
  // second listener can share the port.
  const int one = 1;
  ::setsockopt(s.listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // With port 0 the kernel chooses the port, and getsockname below reads the one actually bound.
  addr.sin_port = htons(static_cast<std::uint16_t>(s.options.port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s.listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = errno == EADDRINUSE
                ? "port " + std::to_string(s.options.port) +
                      " on 127.0.0.1 is taken by another program; choose another with --port"
                : "cannot listen on 127.0.0.1:" + std::to_string(s.options.port) + ": " +
                      std::strerror(errno);
    // Every failure returns 0 with error set; success returns the bound port.
    return 0;
  }
  if (::listen(s.listen_fd, 1024) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    return 0;
  }
  socklen_t len = sizeof addr;
  ::getsockname(s.listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
  s.port = ntohs(addr.sin_port);
  return s.port;
}

bool LoopbackServer::run() {
  Impl& s = *impl_;
  ::signal(SIGPIPE, SIG_IGN);
  s.epoll_fd = ::epoll_create1(EPOLL_CLOEXEC);
  // bind must have succeeded first; without a listening socket run fails at once.
  if (s.epoll_fd < 0 || s.listen_fd < 0) return false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = s.listen_fd;
  epoll_ctl(s.epoll_fd, EPOLL_CTL_ADD, s.listen_fd, &ev);
  std::vector<epoll_event> events(256);
  auto next_sweep = Clock::now();
  for (;;) {
    // The 100 ms timeout lets the deadline sweep run even when no events arrive.
    const int n = ::epoll_wait(s.epoll_fd, events.data(), static_cast<int>(events.size()), 100);
    // The loop is left only through a failed epoll_wait, so run returns false and never true.
    if (n < 0 && errno != EINTR) return false;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.fd == s.listen_fd) {
        s.accept_all();
      } else {
        s.on_event(events[i].data.fd, events[i].events);
      }
    }
    if (Clock::now() >= next_sweep) {
      s.expire();
      next_sweep = Clock::now() + std::chrono::milliseconds(100);
    }
  }
}

}  // namespace volantis
