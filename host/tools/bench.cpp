// volantis-bench: measurements for bench/host.bench.js, printed as one JSON object.
//  - the embedded asset table's size against the raw files;
//  - decompressing every entry in process against `brotli -t` (full decode) on the same streams;
//  - the legacy storage dump on a generated 100,000-record database against a plain LevelDB
//    walk over the same records.
// `volantis-bench http <port> <path> <clients> <ms>` instead loads a server on 127.0.0.1 with
// that many keep-alive clients for that long and prints requests per second and latency.
#include <arpa/inet.h>
#include <fcntl.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets.h"
#include "storage.h"

// The environment passed to posix_spawnp, so the child sees the same variables.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Calls `fn` `runs` times and returns the middle sample after sorting: with 7 runs, the 4th
// smallest. `runs` must be at least 1.
double median_ms(int runs, const std::function<void()>& fn) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    samples.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// CPU time of this process and its reaped children, in ms.
double cpu_ms() {
  double ms = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    // Adds user and system time; 1 s plus 500,000 µs counts as 1500 ms. Children count only once
    // they have been reaped.
    for (const timeval& t : {u.ru_utime, u.ru_stime}) ms += t.tv_sec * 1e3 + t.tv_usec / 1e3;
  }
  return ms;
}

bool run_quiet(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Sends the child's stdout to /dev/null but leaves stderr open.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // True only if the spawn worked, this exact child was reaped and it exited normally with status
  // 0.
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string latin1(const std::string& s) {
  std::string out(1, '\x01');
  return out.append(s);
}

// Keep-alive clients, each sending its next request when the last answer is complete.
int load_server(int port, const std::string& target, int clients, int ms) {
  struct Client {
    int fd = -1;
    std::string in;
    std::chrono::steady_clock::time_point sent;
  };
  // Each client keeps one request in flight.
  const std::string request = "GET " + target +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nAccept-Encoding: identity\r\n\r\n";
  const int ep = epoll_create1(0);
  std::vector<Client> cs(static_cast<std::size_t>(clients));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (std::size_t i = 0; i < cs.size(); ++i) {
    cs[i].fd = socket(AF_INET, SOCK_STREAM, 0);
    // Connects while the socket is still blocking, then switches it to non-blocking for the read
    // loop.
    if (connect(cs[i].fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
    const int one = 1;
    setsockopt(cs[i].fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(cs[i].fd, F_SETFL, O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = i;
    epoll_ctl(ep, EPOLL_CTL_ADD, cs[i].fd, &ev);
  }
  // Timing starts after every client has connected, so connection setup is not counted.
  const auto start = std::chrono::steady_clock::now();
  const auto until = start + std::chrono::milliseconds(ms);
  for (auto& c : cs) {
    c.sent = std::chrono::steady_clock::now();
    if (send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return 1;
  }
  long done = 0, errors = 0;
  double latency_ms = 0;
  std::vector<epoll_event> events(256);
  std::vector<char> buf(1 << 16);
  while (std::chrono::steady_clock::now() < until) {
    // The 50 ms timeout brings the loop back to check the deadline even when no answer arrives.
    const int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 50);
    for (int k = 0; k < n; ++k) {
      Client& c = cs[events[k].data.u64];
      // Drains the socket until it would block or the peer closes.
      for (;;) {
        const ssize_t got = recv(c.fd, buf.data(), buf.size(), 0);
        if (got <= 0) break;
        c.in.append(buf.data(), static_cast<std::size_t>(got));
      }
      for (;;) {  // complete answers in the buffer
        const auto end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) break;
        // An answer is measured only when Content-Length appears inside its headers; otherwise it
        // counts as an error and the buffer is dropped.
        const auto cl = c.in.find("Content-Length: ");
        if (cl == std::string::npos || cl > end) {
          ++errors;
          c.in.clear();
          break;
        }
        // 16 is the length of "Content-Length: ", so the number starts right after it.
        const std::size_t length = std::stoul(c.in.substr(cl + 16));
        // Waits for the whole body: with headers ending at offset 100 and length 50, 154 bytes are
        // needed.
        if (c.in.size() < end + 4 + length) break;
        // A status other than 200 counts as an error but still completes the request.
        if (c.in.compare(0, 12, "HTTP/1.1 200") != 0) ++errors;
        c.in.erase(0, end + 4 + length);
        ++done;
        const auto now = std::chrono::steady_clock::now();
        // Latency runs from this client's previous send, and the timestamp is reset before the
        // next request goes out.
        latency_ms += std::chrono::duration<double, std::milli>(now - c.sent).count();
        c.sent = now;
        send(c.fd, request.data(), request.size(), MSG_NOSIGNAL);
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (auto& c : cs) close(c.fd);
  close(ep);
  nlohmann::json out;
  out["requests"] = done;
  out["errors"] = errors;
  out["seconds"] = seconds;
  out["rps"] = static_cast<double>(done) / seconds;
  out["mean_ms"] = done > 0 ? latency_ms / static_cast<double>(done) : 0.0;
  std::puts(out.dump().c_str());
  // Succeeds only when at least one answer arrived and none was an error.
  return errors == 0 && done > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly five arguments after the program name, the first being "http", select the load mode.
  if (argc == 6 && std::string(argv[1]) == "http") {
    return load_server(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  }
  const volantis::AssetTable& table = volantis::embedded_assets();
  nlohmann::json out;
  out["entries"] = table.entries().size();
  out["raw_bytes"] = table.raw_bytes();
  out["brotli_bytes"] = table.compressed_bytes();

  // One reused output buffer for every entry, kept across runs.
  std::string sink;
  out["decode_ms"] = median_ms(7, [&] {
    for (const auto& e : table.entries()) volantis::decompress(e, sink);
  });

  std::string tmpl = (fs::temp_directory_path() / "volantis-bench-XXXXXX").string();
  const fs::path work = mkdtemp(tmpl.data());
  // `-t` decodes every stream fully and discards the output, in one process.
  std::vector<std::string> cli = {"brotli", "-t"};
  // Writes each entry's compressed stream to its own file so a single brotli run can test all of
  // them.
  for (std::size_t i = 0; i < table.entries().size(); ++i) {
    const auto& e = table.entries()[i];
    const fs::path p = work / (std::to_string(i) + ".br");
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(e.brotli.data()),
               static_cast<std::streamsize>(e.brotli.size()));
    cli.push_back(p.string());
  }
  bool cli_ok = true;
  // `&& cli_ok` keeps a failure from an earlier run once it has happened.
  out["cli_ms"] = median_ms(5, [&] { cli_ok = run_quiet(cli) && cli_ok; });
  out["cli_ok"] = cli_ok;

  // A legacy profile of 100,000 items in compacted Snappy tables, among other records.
  const int kRecords = 100000;
  const fs::path db_dir = work / "leveldb";
  {
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* raw = nullptr;
    leveldb::DB::Open(options, db_dir.string(), &raw);
    std::unique_ptr<leveldb::DB> db(raw);
    // Keys use the item layout: '_', origin, a zero byte, then a Latin-1 key.
    const std::string prefix = std::string("_app://volantis") + '\0';
    for (int batch = 0; batch < kRecords / 10000; ++batch) {
      leveldb::WriteBatch wb;
      for (int i = batch * 10000; i < (batch + 1) * 10000; ++i) {
        wb.Put(prefix + latin1("vlpro:item-" + std::to_string(i)),
               latin1("{\"score\":" + std::to_string(i * 7) + ",\"note\":\"landing rated\"}"));
      }
      db->Write(leveldb::WriteOptions(), &wb);
    }
    db->Put(leveldb::WriteOptions(), "VERSION", "1");
    // Compaction moves the records into tables, so the dump reads tables rather than only the log.
    db->CompactRange(nullptr, nullptr);
  }
  fs::create_directories(work / "run");
  std::size_t items = 0, json_bytes = 0;
  std::vector<double> cpu;
  out["dump_ms"] = median_ms(5, [&] {
    const double c0 = cpu_ms();
    const auto r =
        volantis::collect_legacy_storage(db_dir, "app://volantis", work / "run", getpid());
    items = r.items.size();
    // JSON encoding is inside the timed run as well.
    json_bytes = volantis::items_to_json(r.items).size();
    cpu.push_back(cpu_ms() - c0);
  });
  std::sort(cpu.begin(), cpu.end());
  out["dump_cpu_ms"] = cpu[cpu.size() / 2];  // this process and the reader it started
  out["dump_records"] = items;
  out["dump_json_bytes"] = json_bytes;
  std::size_t walked = 0;
  // Opens the database in place with no copy and counts every record, so VERSION makes 100,001.
  out["walk_ms"] = median_ms(3, [&] {
    leveldb::DB* raw = nullptr;
    leveldb::DB::Open(leveldb::Options(), db_dir.string(), &raw);
    std::unique_ptr<leveldb::DB> db(raw);
    std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
    walked = 0;
    for (it->SeekToFirst(); it->Valid(); it->Next()) ++walked;
  });
  out["walk_records"] = walked;
  std::error_code ec;
  fs::remove_all(work, ec);
  std::puts(out.dump().c_str());
  // Fails unless the dump found exactly the generated item count and every brotli run succeeded.
  return items == static_cast<std::size_t>(kRecords) && cli_ok ? 0 : 1;
}
