// volantis-serve over real sockets: what it serves and what it refuses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"

// Passed to each spawned server so it runs with the test's environment.
extern char** environ;

namespace volantis {
namespace {

// status stays 0 when no full header block arrived or the connection failed.
struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names lower-cased
  // The headers map keeps only the last value of a repeated name; this count exposes duplicates.
  std::map<std::string, int> header_count;     // how often each name came
  std::string body;
};

// One server, started on a free port in SetUpTestSuite, serves every test; a test needing other
// options starts its own with start_server.
class ServeTest : public testing::Test {
 protected:
  // Starts volantis-serve with extra arguments; returns its port (0 when it did not start).
  static int start_server(pid_t& pid, std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    args.insert(args.begin(), VOLANTIS_SERVE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, VOLANTIS_SERVE, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // Closing the parent's write end lets read see end of file if the server exits before
    // printing.
    close(out[1]);
    if (rc != 0) return 0;
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    int port = 0;
    std::sscanf(line.c_str(), "http://127.0.0.1:%d/", &port);
    return port;
  }
  static void SetUpTestSuite() {
    // Port 0 asks the server to take any free port and report it.
    port_ = start_server(pid_, {"--port", "0"});
    ASSERT_GT(port_, 0);
  }
  static void TearDownTestSuite() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  static int connect_to(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Reads until the peer closes or `ms` pass.
  static std::string read_all(int fd, int ms = 10000) {
    std::string all;
    char buf[65536];
    pollfd p{fd, POLLIN, 0};
    // The limit applies to each wait for data, not to the whole read, so a steady trickle can run
    // longer than ms.
    while (poll(&p, 1, ms) > 0) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
  }

  // Sends the bytes unchanged and reads until the server closes; a request that leaves the
  // connection open ends only after 10 seconds of silence.
  static Reply request(const std::string& raw, int port = 0) {
    const int fd = connect_to(port != 0 ? port : port_);
    if (fd < 0) return {};
    send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    const std::string all = read_all(fd);
    close(fd);
    return parse(all);
  }

  // Parses one answer off the front of `all`; `rest` gets what follows its body.
  static Reply parse(const std::string& all, std::string* rest = nullptr, bool head = false) {
    Reply r;
    const auto end = all.find("\r\n\r\n");
    if (end == std::string::npos) return r;
    std::sscanf(all.c_str(), "HTTP/1.%*d %d", &r.status);
    // Header lines start after the status line; each splits at its first colon, with leading
    // spaces dropped from the value.
    std::size_t pos = all.find("\r\n") + 2;
    while (pos < end) {
      const auto eol = all.find("\r\n", pos);
      const std::string line = all.substr(pos, eol - pos);
      const auto colon = line.find(':');
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      r.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
      ++r.header_count[name];
      pos = eol + 2;
    }
    // By default the body is everything after the blank line, which fits a connection read until
    // close.
    std::size_t length = all.size() - end - 4;
    // With rest or head, Content-Length bounds the body and head forces 0; a reply with
    // Content-Length: 3 and body abc followed by another reply gives body abc, and rest begins at
    // the second status line.
    if (r.headers.contains("content-length") && (rest != nullptr || head)) {
      length = head ? 0 : std::stoul(r.headers["content-length"]);
    }
    r.body = all.substr(end + 4, length);
    // min keeps substr in range when fewer bytes arrived than Content-Length announced; rest is
    // then empty and body short.
    if (rest != nullptr) *rest = all.substr(std::min(all.size(), end + 4 + length));
    return r;
  }

  static std::string host() { return "127.0.0.1:" + std::to_string(port_); }
  // Adds Host and Connection: close, so the server closes after answering; extra must end each of
  // its header lines with CRLF.
  static Reply get(const std::string& target, const std::string& extra = "",
                   const std::string& method = "GET") {
    return request(method + " " + target + " HTTP/1.1\r\nHost: " + host() +
                   "\r\nConnection: close\r\n" + extra + "\r\n");
  }

  static inline pid_t pid_ = -1;
  static inline int port_ = 0;
};

// A failed decompression is recorded as a test failure, and whatever was produced is still
// returned.
std::string inflate(const AssetEntry& e) {
  std::string out;
  EXPECT_TRUE(decompress(e, out));
  return out;
}

TEST_F(ServeTest, ServesEveryAssetDecompressedOrAsStoredBrotli) {
  // Each asset is fetched twice: without br it must come decompressed and without
  // Content-Encoding, with br as the stored brotli bytes unchanged.
  for (const auto& e : embedded_assets().entries()) {
    SCOPED_TRACE(std::string(e.path));
    Reply plain = get(std::string(e.path), "Accept-Encoding: gzip, deflate\r\n");
    EXPECT_EQ(plain.status, 200);
    EXPECT_FALSE(plain.headers.contains("content-encoding"));
    EXPECT_EQ(plain.headers["content-type"], content_type_for(e.path));
    EXPECT_EQ(plain.headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(plain.header_count["x-content-type-options"], 1);
    EXPECT_TRUE(plain.body == inflate(e));
    Reply br = get(std::string(e.path), "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(br.status, 200);
    if (e.size > 0) {
      EXPECT_EQ(br.headers["content-encoding"], "br");
      EXPECT_TRUE(br.body ==
                  std::string(reinterpret_cast<const char*>(e.brotli.data()), e.brotli.size()));
    }
  }
}

TEST_F(ServeTest, RootQueryAndHead) {
  const std::string index = inflate(*embedded_assets().find("/index.html"));
  EXPECT_EQ(get("/").body, index);
  EXPECT_EQ(get("/index.html?store=1").body, index);
  Reply head = get("/index.html", "", "HEAD");
  EXPECT_EQ(head.status, 200);
  // No Accept-Encoding is sent, so HEAD reports the decompressed length; an empty body shows no
  // bytes followed the headers before the close.
  EXPECT_EQ(head.headers["content-length"], std::to_string(index.size()));
  EXPECT_EQ(head.body, "");
}

TEST_F(ServeTest, RefusesTraversalUnknownPathsOtherMethodsAndForeignHosts) {
  struct Case {
    std::string raw;
    int status;
  };
  auto req = [](const std::string& line, const std::string& host, const std::string& body = "") {
    return line + "\r\nHost: " + host +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
  };
  // Percent-encoded dots and NUL are refused with 400 like plain ones; POST, PUT and DELETE get
  // 405 with or without a body; a foreign Host gets 421 even with the right port, as does HTTP/1.0
  // without Host.
  const std::vector<Case> cases = {
      {req("GET /../etc/passwd HTTP/1.1", host()), 400},
      {req("GET /js/../../etc/passwd HTTP/1.1", host()), 400},
      {req("GET /%2e%2e/etc/passwd HTTP/1.1", host()), 400},
      {req("GET /%2E%2E/%2E%2E/etc/passwd HTTP/1.1", host()), 400},
      {req("GET /..%2fetc%2fpasswd HTTP/1.1", host()), 400},
      {req("GET /index.html%00 HTTP/1.1", host()), 400},
      {req("GET /etc/passwd HTTP/1.1", host()), 404},
      {req("GET /no-such-file.html HTTP/1.1", host()), 404},
      {req("POST /index.html HTTP/1.1", host(), "a=1"), 405},
      {req("POST /index.html HTTP/1.1", host()), 405},
      {req("PUT /index.html HTTP/1.1", host(), "<html>"), 405},
      {req("DELETE /index.html HTTP/1.1", host()), 405},
      {req("GET /index.html HTTP/1.1", "evil.example"), 421},
      {req("GET /index.html HTTP/1.1", "evil.example:" + std::to_string(port_)), 421},
      {"GET /index.html HTTP/1.0\r\n\r\n", 421},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw.substr(0, c.raw.find('\r')));
    Reply r = request(c.raw);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(r.header_count["x-content-type-options"], 1);
    // Neither a system file nor a page may appear in an error body.
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
    EXPECT_EQ(r.body.find("<html"), std::string::npos);
  }
}

TEST_F(ServeTest, HeaderRulesRangesAndEncodedSlashes) {
  const std::string index = inflate(*embedded_assets().find("/index.html"));
  std::string many;
  // These 98 headers plus Host and Connection from get make 100, which is accepted; X-Last makes
  // 101 and gives 431.
  for (int i = 0; i < 98; ++i) many += "X-H" + std::to_string(i) + ": v\r\n";
  struct Case {
    std::string name, extra, target;
    int status;
  };
  const std::vector<Case> cases = {
      {"second Host, evil", "Host: evil.example\r\n", "/index.html", 400},
      {"second Host, same", "Host: " + host() + "\r\n", "/index.html", 400},
      {"100 headers", many, "/index.html", 200},
      {"101 headers", many + "X-Last: v\r\n", "/index.html", 431},
      {"range past the end", "Range: bytes=" + std::to_string(index.size()) + "-\r\n",
       "/index.html", 416},
      {"range", "Range: bytes=0-9\r\n", "/index.html", 206},
      {"suffix range", "Range: bytes=-5\r\n", "/index.html", 206},
      {"encoded slash", "", "/js%2Fmain.js", 400},
      {"encoded slash, lower case", "", "/js%2fmain.js", 400},
      {"plain slash", "", "/js/main.js", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = get(c.target, c.extra);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.headers["x-content-type-options"], "nosniff");
    if (c.status == 416) {
      EXPECT_EQ(r.headers["content-range"], "bytes */" + std::to_string(index.size()));
      EXPECT_EQ(r.body.find("<html"), std::string::npos);
    }
    if (c.name == "range") {
      EXPECT_EQ(r.body, index.substr(0, 10));
      EXPECT_EQ(r.headers["content-range"], "bytes 0-9/" + std::to_string(index.size()));
    }
    if (c.name == "suffix range") {
      EXPECT_EQ(r.body, index.substr(index.size() - 5));
    }
  }
}

TEST_F(ServeTest, PipelinedRequestsAreAllAnsweredInOrder) {
  const std::string index = inflate(*embedded_assets().find("/index.html"));
  const std::string js = inflate(*embedded_assets().find("/js/main.js"));
  const std::string h = "Host: " + host() + "\r\n";
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  // A body on a GET is skipped, not read as the next request.
  const std::string burst = "GET /index.html HTTP/1.1\r\n" + h + "Content-Length: 6\r\n\r\nGET /x" +
                            "GET /js/main.js HTTP/1.1\r\n" + h + "\r\n" +
                            "GET /missing HTTP/1.1\r\n" + h + "\r\n" +
                            "GET /index.html HTTP/1.1\r\n" + h + "Connection: close\r\n\r\n";
  // All four go in one send; the server must answer them in order, skip the 6-byte body GET /x,
  // and close after the fourth, which ends read_all.
  send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
  std::string rest = read_all(fd);
  close(fd);
  const std::vector<std::pair<int, const std::string*>> want = {
      {200, &index}, {200, &js}, {404, nullptr}, {200, &index}};
  for (const auto& [status, body] : want) {
    const Reply r = parse(rest, &rest);
    EXPECT_EQ(r.status, status);
    if (body != nullptr) {
      EXPECT_TRUE(r.body == *body);
    }
  }
  // Nothing left over shows the skipped body was not answered as a fifth request.
  EXPECT_EQ(rest, "");
}

TEST_F(ServeTest, AClientThatStopsSendingStillGetsItsAnswers) {
  const std::string index = inflate(*embedded_assets().find("/index.html"));
  const std::string h = "Host: " + host() + "\r\n";
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  const std::string two =
      "GET /index.html HTTP/1.1\r\n" + h + "\r\nHEAD / HTTP/1.1\r\n" + h + "\r\n";
  send(fd, two.data(), two.size(), MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);  // nothing more will come
  std::string rest = read_all(fd);
  close(fd);
  // The server must finish both answers after reading end of file on its side.
  const Reply first = parse(rest, &rest);
  EXPECT_EQ(first.status, 200);
  EXPECT_TRUE(first.body == index);
  // head tells parse the reply to HEAD / carries no body despite its Content-Length, which is the
  // decompressed index size since no Accept-Encoding was sent.
  Reply second = parse(rest, &rest, true);
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.headers["content-length"], std::to_string(index.size()));
  EXPECT_EQ(rest, "");
}

TEST_F(ServeTest, KeepAliveAnswersComeWithoutDelay) {
  const std::string h = "Host: " + host() + "\r\n";
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  const auto t0 = std::chrono::steady_clock::now();
  std::string rest;
  // One request at a time on one connection, each waiting for its full reply before the next is
  // sent.
  for (int i = 0; i < 40; ++i) {
    const std::string req = "GET /js/main.js HTTP/1.1\r\n" + h + "\r\n";
    send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    Reply r;
    char buf[65536];
    while (true) {
      // Parsing a copy leaves rest intact while a reply is incomplete; it counts as complete once
      // its body reaches the announced Content-Length.
      std::string copy = rest;
      r = parse(copy, &copy);
      if (r.status != 0 && r.headers.contains("content-length") &&
          r.body.size() == std::stoul(r.headers["content-length"])) {
        rest = copy;
        break;
      }
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      ASSERT_GT(n, 0);
      rest.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_EQ(r.status, 200);
  }
  close(fd);
  // 40 round trips: with Nagle's algorithm meeting delayed ACKs each would take ~40 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(800));
}

// Resident size from /proc/<pid>/status in KiB; stol reads the number after VmRSS: and stops at
// the unit, and -1 comes back when the file or line is absent.
long rss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Eight connections each announce a 256 MiB POST body; the resident size may grow by under 32 MiB
// across the refusals and pushes, and the server must keep serving.
TEST_F(ServeTest, RefusedBodiesAreNeverRead) {
  const std::string h = "Host: " + host() + "\r\n";
  const long before = rss_kib(pid_);
  std::vector<int> fds;
  for (int i = 0; i < 8; ++i) {
    const int fd = connect_to(port_);
    ASSERT_GE(fd, 0);
    const std::string head =
        "POST /index.html HTTP/1.1\r\n" + h + "Content-Length: 268435456\r\n\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    fds.push_back(fd);
  }
  // Each is refused at once, before any of its body is sent.
  const std::string chunk(1 << 20, 'x');
  for (int fd : fds) {
    std::string got;
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    // Reads only until the header block ends or 5 seconds pass without data.
    while (got.find("\r\n\r\n") == std::string::npos && poll(&p, 1, 5000) > 0) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    Reply r = parse(got);
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(r.headers["connection"], "close");
    // Pushing the body anyway ends in a closed connection, not in the server's memory.
    for (int k = 0; k < 16; ++k) {
      // MSG_DONTWAIT ends the loop on a full buffer or closed connection instead of blocking once
      // the server stops reading.
      if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) break;
    }
  }
  for (int fd : fds) close(fd);
  const long after = rss_kib(pid_);
  EXPECT_LT(after - before, 32 * 1024) << before << " KiB before, " << after << " KiB after";
  EXPECT_EQ(get("/index.html").status, 200);
}

// A separate server with a 1500 ms header limit; twelve connections send a request line and Host
// but never the blank line that ends the headers.
TEST_F(ServeTest, SlowHeadersHoldUpNobodyAndMeetTheDeadline) {
  pid_t pid = -1;
  const int port = start_server(pid, {"--header-timeout-ms", "1500"});
  ASSERT_GT(port, 0);
  const std::string h = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  std::vector<int> slow;
  for (int i = 0; i < 12; ++i) {
    const int fd = connect_to(port);
    ASSERT_GE(fd, 0);
    const std::string start = "GET /index.html HTTP/1.1\r\n" + h;
    send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (int round = 0; round < 4; ++round) {
    // 11 is the length of X-Slow: 1 plus CRLF; each round keeps the slow connections trickling.
    for (int fd : slow) send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
    const auto asked = std::chrono::steady_clock::now();
    const Reply r = request("GET /index.html HTTP/1.1\r\n" + h + "Connection: close\r\n\r\n", port);
    EXPECT_EQ(r.status, 200);
    // A full request on a fresh connection must be answered within 300 ms while the slow ones stay
    // open.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(300));
    // Four rounds of 500 ms carry the slow connections past their 1500 ms limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // Past the deadline each slow connection got 408 and was closed, trickle or not.
  for (int fd : slow) {
    const Reply r = parse(read_all(fd, 3000));
    EXPECT_EQ(r.status, 408);
    close(fd);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A second server on the shared server's port must exit with status 1 and the exact stderr
// message, and the first server must keep serving.
TEST_F(ServeTest, ASecondServerOnTheSamePortIsRefused) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  const std::string port = std::to_string(port_);
  char* argv[] = {const_cast<char*>(VOLANTIS_SERVE), const_cast<char*>("--port"),
                  const_cast<char*>(port.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, VOLANTIS_SERVE, &fa, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  // Reads stderr until the second server exits and closes it, or 5 seconds pass without output.
  const std::string said = read_all(err[0], 5000);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  close(err[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(said, "volantis-serve: port " + port +
                      " on 127.0.0.1 is taken by another program; choose another with --port\n");
  EXPECT_EQ(get("/index.html").status, 200);
}

}  // namespace
}  // namespace volantis
