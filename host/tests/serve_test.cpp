// volantis-serve over real sockets: what it serves and what it refuses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "assets.h"

extern char** environ;

namespace volantis {
namespace {

struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::map<std::string, int> header_count;     // how often each name came
  std::string body;
};

class ServeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    char* argv[] = {const_cast<char*>(VOLANTIS_SERVE), const_cast<char*>("--port"),
                    const_cast<char*>("0"), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, VOLANTIS_SERVE, &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    ASSERT_EQ(std::sscanf(line.c_str(), "http://127.0.0.1:%d/", &port_), 1) << line;
  }
  static void TearDownTestSuite() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  static Reply request(const std::string& raw) {
    Reply r;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return r;
    }
    send(fd, raw.data(), raw.size(), 0);
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, n);
    close(fd);
    const auto end = all.find("\r\n\r\n");
    if (end == std::string::npos) return r;
    std::sscanf(all.c_str(), "HTTP/1.%*d %d", &r.status);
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
    r.body = all.substr(end + 4);
    return r;
  }

  static std::string host() { return "127.0.0.1:" + std::to_string(port_); }
  static Reply get(const std::string& target, const std::string& extra = "",
                   const std::string& method = "GET") {
    return request(method + " " + target + " HTTP/1.1\r\nHost: " + host() +
                   "\r\nConnection: close\r\n" + extra + "\r\n");
  }

  static inline pid_t pid_ = -1;
  static inline int port_ = 0;
};

std::string inflate(const AssetEntry& e) {
  std::string out;
  EXPECT_TRUE(decompress(e, out));
  return out;
}

TEST_F(ServeTest, ServesEveryAssetDecompressedOrAsStoredBrotli) {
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
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
    EXPECT_EQ(r.body.find("<html"), std::string::npos);
  }
}

}  // namespace
}  // namespace volantis
