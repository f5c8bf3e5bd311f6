/*
 * Reads the legacy web storage out of a LevelDB folder and prints it as JSON.
 * collect_legacy_storage copies the database files into a private temporary folder. read_contained
 * then forks a child, which opens the copy with LevelDB, walks the origin's run of keys and
 * streams the decoded pairs back through a pipe as frames, all under a deadline; in the parent,
 * FrameReader rebuilds them into DumpOutcome::items. Every problem passes through note, which
 * keeps only the first reason, so the earliest failure is reported while the items gathered so far
 * are still returned. dump_legacy_storage writes the JSON and maps the outcome to exit status 0, 1
 * or 3.
 */
#include "storage.h"

#include <fcntl.h>
#include <leveldb/db.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

#include "text.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

// The first reason wins; later ones are dropped, so the message points at the earliest failure.
void note(std::string& failure, const std::string& reason) {
  if (failure.empty()) failure = reason;
}

// One buffer per thread is reused by every decode, so converting UTF-16 stops allocating per
// record once the buffer has grown.
std::u16string& scratch_units() {
  thread_local std::u16string units;
  return units;
}

bool all_digits(std::string_view s) {
  // An empty string is not all digits, so a bare "MANIFEST-" or ".log" is not a database file.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of a table file name ("000005.ldb" is 5), or nothing.
std::optional<std::uint64_t> table_number(std::string_view name) {
  for (std::string_view ext : {".ldb", ".sst"}) {
    if (name.size() > ext.size() && name.ends_with(ext)) {
      const std::string_view digits = name.substr(0, name.size() - ext.size());
      // At most 19 digits keeps the number below 10^19, inside uint64, so stoull cannot throw
      // out_of_range.
      if (all_digits(digits) && digits.size() <= 19) return std::stoull(std::string(digits));
    }
  }
  return std::nullopt;
}

}  // namespace

bool is_database_file_name(std::string_view name) {
  if (name == "CURRENT") return true;
  // 9 is the length of "MANIFEST-".
  if (name.starts_with("MANIFEST-")) return all_digits(name.substr(9));
  if (table_number(name)) return true;
  // The size test excludes a bare ".log"; names such as LOCK and LOG never match.
  return name.size() > 4 && name.ends_with(".log") && all_digits(name.substr(0, name.size() - 4));
}

bool make_private_folder(const fs::path& dir, std::string& failure) {
  std::error_code ec;
  struct stat st {};
  // lstat does not follow links, so a symbolic link at the path is refused instead of being
  // followed into another folder.
  if (::lstat(dir.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      note(failure, "temporary folder " + dir.string() + " is a symbolic link");
      return false;
    }
    // A leftover folder with the same name is removed first. Errors here are ignored and show up
    // as a mkdir failure.
    fs::remove_all(dir, ec);
  }
  // mkdir fails if anything still exists at the path, so the folder used is always one created
  // just now.
  if (::mkdir(dir.c_str(), 0700) != 0) {
    note(failure, "cannot create temporary folder " + dir.string() + ": " + std::strerror(errno));
    return false;
  }
  // chmod sets the mode to exactly 0700, whatever umask was applied to mkdir.
  if (::chmod(dir.c_str(), 0700) != 0) {
    note(failure, "cannot restrict temporary folder " + dir.string());
    fs::remove_all(dir, ec);
    return false;
  }
  return true;
}

std::map<std::uint64_t, std::uintmax_t> copy_database_files(const fs::path& from,
                                                            const fs::path& to,
                                                            std::string& failure,
                                                            std::uintmax_t max_file_bytes) {
  // Maps each copied table's number to its size, so read_items can check that the copy LevelDB
  // opened still holds that table at that size.
  std::map<std::uint64_t, std::uintmax_t> tables;
  std::error_code ec;
  fs::directory_iterator it(from, ec);
  if (ec) {
    note(failure, "cannot list " + from.string() + ": " + ec.message());
    return tables;
  }
  // An error while advancing ends the loop; it is reported after the loop.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!is_database_file_name(name)) continue;  // LOCK, LOG and strays are never read
    std::error_code type_ec;
    const auto st = it->status(type_ec);  // follows links, as a file copy does
    if (type_ec) {
      note(failure, "cannot read " + it->path().string() + ": " + type_ec.message());
      continue;
    }
    if (!fs::is_regular_file(st)) continue;  // sub-folders and special files are no table
    const std::uintmax_t size = fs::file_size(it->path(), type_ec);
    if (type_ec) {
      note(failure, "cannot read " + it->path().string() + ": " + type_ec.message());
      continue;
    }
    // The limit is in bytes; the message shows it in MiB by shifting 20 bits, so 67108864 prints
    // as 64.
    if (size > max_file_bytes) {
      note(failure, it->path().string() + " is larger than " +
                        std::to_string(max_file_bytes >> 20) + " MiB: not copied");
      continue;
    }
    std::error_code copy_ec;
    // With default options, copy_file fails if the target exists; the folder was just created
    // empty.
    fs::copy_file(it->path(), to / name, copy_ec);
    if (copy_ec) {
      note(failure, "cannot copy " + it->path().string() + ": " + copy_ec.message());
    } else if (auto n = table_number(name)) {
      // Only tables are recorded. CURRENT, manifests and logs are copied but not size-checked.
      tables[*n] = size;
    }
  }
  if (ec) note(failure, "cannot list " + from.string() + ": " + ec.message());
  return tables;
}

namespace {

// Frames from the reader: 'I' u32 key size, u32 value size, key, value; 'F' u32 size,
// reason; 'E' at a complete end. Sizes are in the machine's byte order (same process image).
class PipeSink : public ItemSink {
 public:
  // The reserve leaves room past kFlushAt, so an item appended just below the threshold usually
  // needs no reallocation.
  explicit PipeSink(int fd) : fd_(fd) { buf_.reserve(kFlushAt + 4096); }
  // An item frame is 9 header bytes plus key and value. The buffer is written only once it reaches
  // 512 KiB, so many small items share one write.
  void item(std::string_view key, std::string_view value) override {
    buf_.push_back('I');
    put_size(key.size());
    put_size(value.size());
    buf_.append(key);
    buf_.append(value);
    if (buf_.size() >= kFlushAt) flush();
  }
  // A failure frame is flushed at once, so the parent gets the reason even if the child dies
  // afterwards.
  void fail(std::string_view reason) override {
    buf_.push_back('F');
    put_size(reason.size());
    buf_.append(reason);
    flush();
  }
  // 'E' is the only sign of a complete read; the parent treats its absence as an early end.
  void end() {
    buf_.push_back('E');
    flush();
  }

 private:
  static constexpr std::size_t kFlushAt = 512 * 1024;
  void put_size(std::size_t n) {
    // Each size field is 4 bytes in native order, which the parent shares because the child is a
    // fork of the same process.
    const auto v = static_cast<std::uint32_t>(n);
    buf_.append(reinterpret_cast<const char*>(&v), 4);
  }
  void flush() {
    std::size_t done = 0;
    while (done < buf_.size()) {
      const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // SIGPIPE is ignored in the child, so a closed pipe shows up as a write error here. That
      // ends the child with status 4, which the parent reports as a non-zero exit.
      if (n <= 0) ::_exit(4);  // the reading side is gone
      done += static_cast<std::size_t>(n);
    }
    buf_.clear();
  }
  int fd_;
  std::string buf_;
};

// Reads the frames the child sends; keeps partial frames between reads.
class FrameReader {
 public:
  explicit FrameReader(DumpOutcome& result) : result_(result) {}
  // New bytes are appended, and only whole frames are consumed. An incomplete header or body
  // breaks out of the loop and stays in pending_ for the next call. For example, an 'I' frame with
  // a 3-byte key and a 5-byte value needs 17 bytes: 9 of header and 8 of payload.
  void feed(const char* data, std::size_t n) {
    pending_.append(data, n);
    std::size_t pos = 0;
    while (pos < pending_.size()) {
      const char tag = pending_[pos];
      // 'E' is one byte with no payload, and parsing continues past it.
      if (tag == 'E') {
        ended_ = true;
        ++pos;
        continue;
      }
      if (tag == 'I') {
        if (pending_.size() - pos < 9) break;
        const std::uint32_t k = size_at(pos + 1), v = size_at(pos + 5);
        // The sum is computed in 64 bits, so k + v cannot wrap for sizes near 4 GiB.
        if (pending_.size() - pos - 9 < std::uint64_t{k} + v) break;
        add(std::string_view(pending_).substr(pos + 9, k),
            std::string_view(pending_).substr(pos + 9 + k, v));
        pos += 9 + std::size_t{k} + v;
      } else if (tag == 'F') {
        if (pending_.size() - pos < 5) break;
        const std::uint32_t len = size_at(pos + 1);
        if (pending_.size() - pos - 5 < len) break;
        note(result_.failure, pending_.substr(pos + 5, len));
        pos += 5 + std::size_t{len};
      } else {
        // An unknown tag leaves the stream unaligned, so everything buffered is discarded and
        // ended() answers false from then on.
        garbled_ = true;
        pos = pending_.size();
      }
    }
    // Consumed bytes are erased once per feed, not once per frame.
    pending_.erase(0, pos);
  }
  // Complete only when 'E' was seen, no partial frame is left and no unknown tag occurred.
  bool ended() const { return ended_ && pending_.empty() && !garbled_; }

 private:
  // Keys mostly arrive in ascending order: those go in at the end without a search.
  void add(std::string_view key, std::string_view value) {
    auto& items = result_.items;
    // A key strictly greater than the last one goes at the end with a hint. Smaller or equal keys
    // take the general path, where a repeated key keeps the later value.
    if (items.empty() || std::string_view(items.rbegin()->first) < key) {
      items.emplace_hint(items.end(), key, value);
    } else {
      items.insert_or_assign(std::string(key), std::string(value));
    }
  }
  std::uint32_t size_at(std::size_t pos) const {
    std::uint32_t v = 0;
    // memcpy avoids an unaligned read from the byte buffer.
    std::memcpy(&v, pending_.data() + pos, 4);
    return v;
  }
  DumpOutcome& result_;
  std::string pending_;
  bool ended_ = false, garbled_ = false;
};

// Keeps the child's last non-empty stderr line, cut to 300 characters, for use in the failure
// message.
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  const auto nl = text.find_last_of('\n');
  if (nl != std::string::npos) text.erase(0, nl + 1);
  if (text.size() > 300) text = text.substr(0, 300) + "...";
  return text;
}

}  // namespace

void read_contained(const std::function<void(ItemSink&)>& read, std::chrono::milliseconds deadline,
                    DumpOutcome& result) {
  // data carries the frames; err carries the child's stderr for the failure message.
  int data[2], err[2];
  // O_CLOEXEC keeps these pipe ends out of any program a later exec starts.
  if (::pipe2(data, O_CLOEXEC) != 0) {
    note(result.failure, std::string("cannot start the database reader: ") + std::strerror(errno));
    return;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    note(result.failure, std::string("cannot start the database reader: ") + std::strerror(errno));
    ::close(data[0]);
    ::close(data[1]);
    return;
  }
  // Without this flush, stdio buffers copied into the child would be written a second time from
  // there.
  std::fflush(nullptr);  // nothing buffered is written twice
  // Free heap pages go back to the system first: pages still mapped at the fork are shared
  // copy-on-write, and every later write to one costs a fault.
  ::malloc_trim(0);
  const pid_t pid = ::fork();
  if (pid < 0) {
    note(result.failure, std::string("cannot start the database reader: ") + std::strerror(errno));
    for (int fd : {data[0], data[1], err[0], err[1]}) ::close(fd);
    return;
  }
  // The child sends stdout to /dev/null and stderr into the err pipe, and it leaves through _exit,
  // so no destructors or exit handlers copied from the parent run.
  if (pid == 0) {
    ::close(data[0]);
    ::close(err[0]);
    ::dup2(err[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::signal(SIGPIPE, SIG_IGN);
    PipeSink sink(data[1]);
    read(sink);
    sink.end();
    ::_exit(0);
  }
  ::close(data[1]);
  ::close(err[1]);
  ::fcntl(data[0], F_SETPIPE_SZ, 1024 * 1024);  // fewer hand-overs between the two processes

  FrameReader frames(result);
  std::string child_err;
  // One deadline covers both reading the pipes and waiting for the child to exit.
  const auto until = std::chrono::steady_clock::now() + deadline;
  pollfd fds[2] = {{data[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  bool timed_out = false;
  // 1 MiB matches the pipe size requested above.
  std::vector<char> buf(1024 * 1024);
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // The remaining time is truncated to whole milliseconds; less than 1 ms counts as the deadline
    // reached.
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    // A signal interrupting poll leads to a retry with a freshly computed remaining time.
    if (ready < 0 && errno == EINTR) continue;
    // 0 means the timeout expired. A negative result other than EINTR is recorded, and the loop
    // stops.
    if (ready <= 0) {
      timed_out = ready == 0;
      if (!timed_out) note(result.failure, std::string("reader pipe: ") + std::strerror(errno));
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed slot holds fd -1, which poll ignores.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        if (i == 0) {
          frames.feed(buf.data(), static_cast<std::size_t>(n));
        } else if (child_err.size() < 64 * 1024) {
          child_err.append(buf.data(), static_cast<std::size_t>(n));
        }
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (const auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  // The pipes closed: the child is ending. Give it until the deadline to be gone.
  int status = 0;
  pid_t done = 0;
  // The child is polled every millisecond without blocking until it exits or the deadline passes.
  while (!timed_out && (done = ::waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      timed_out = true;
      break;
    }
    ::usleep(1000);
  }
  // A child not yet reaped, whether timed out or still running, is killed and then reaped, with
  // waitpid retried on EINTR, so no zombie is left.
  if (done != pid) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  const std::string said = last_line(child_err);
  const std::string tail = said.empty() ? "" : ": " + said;
  // The reasons are checked in order: timeout, signal, non-zero exit, then a clean exit without
  // the end frame. Only the first that applies is recorded.
  if (timed_out) {
    // The seconds value is printed and cut to 4 characters: 30000 ms gives "30.000000", which
    // becomes "30.0".
    note(result.failure, "database reader did not finish within " +
                             std::to_string(deadline.count() / 1000.0).substr(0, 4) +
                             " s and was stopped" + tail);
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    note(result.failure, "database reader died of signal " + std::to_string(sig) + " (" +
                             ::strsignal(sig) + ")" + tail);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    note(result.failure,
         "database reader ended with status " + std::to_string(WEXITSTATUS(status)) + tail);
  } else if (!frames.ended()) {
    note(result.failure, "database reader ended before the end of the database" + tail);
  }
}

// The first byte selects the encoding: 1 is Latin-1 and 0 is UTF-16 little-endian. Any other
// value, empty input or an odd UTF-16 length fails. out is cleared first, so it is empty after
// every failure.
bool decode_storage_string_into(std::string_view bytes, std::string& out) {
  out.clear();
  if (bytes.empty()) return false;
  const auto format = static_cast<unsigned char>(bytes[0]);
  const std::string_view text = bytes.substr(1);
  if (format == 1) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
      out.assign(text);  // ASCII is the same in UTF-8
    } else {
      out = latin1_to_utf8(text);
    }
    return true;
  }
  if (format != 0 || text.size() % 2 != 0) return false;
  std::u16string& units = scratch_units();
  units.resize(text.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Little-endian: the byte pair 0x41 0x00 becomes the unit 0x0041.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                     (static_cast<unsigned char>(text[2 * i + 1]) << 8));
  }
  auto utf8 = utf16_to_utf8(units);
  // When utf16_to_utf8 yields nothing, the whole string fails.
  if (!utf8) return false;
  out = std::move(*utf8);
  return true;
}

namespace {

// In the child: the database with every check LevelDB has, the origin's run of keys.
void read_items(const fs::path& copy, std::string_view origin,
                const std::map<std::uint64_t, std::uintmax_t>& copied_tables, ItemSink& sink) {
  leveldb::Options options;
  // paranoid_checks makes LevelDB stop when it detects corrupt data instead of carrying on.
  options.paranoid_checks = true;
  leveldb::DB* raw = nullptr;
  const leveldb::Status open = leveldb::DB::Open(options, copy.string(), &raw);
  if (!open.ok()) {
    sink.fail("cannot open database: " + open.ToString());
    return;
  }
  const std::unique_ptr<leveldb::DB> db(raw);
  // A table the manifest does not list holds records the database would silently lack (the
  // manifest was cut short or lost an edit): LevelDB deletes such a table when it opens, or
  // reuses its number for a table of its own.
  std::set<std::uint64_t> live;
  std::string listing;
  // A line counts only when its text before the first colon is all digits; that number is taken as
  // a live table, and other lines are skipped.
  if (db->GetProperty("leveldb.sstables", &listing)) {
    std::size_t pos = 0;
    while (pos < listing.size()) {
      const auto eol = listing.find('\n', pos);
      std::string_view line(listing.data() + pos,
                            (eol == std::string::npos ? listing.size() : eol) - pos);
      pos = eol == std::string::npos ? listing.size() : eol + 1;
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      const auto colon = line.find(':');
      // colon <= 19 bounds the digit count, so stoull cannot overflow.
      if (colon != std::string_view::npos && all_digits(line.substr(0, colon)) && colon <= 19) {
        live.insert(std::stoull(std::string(line.substr(0, colon))));
      }
    }
  }
  // Every copied table must be live and still have its copied size under either extension. The
  // first mismatch reports a failure, but the key walk below still runs.
  for (const auto& [number, size] : copied_tables) {
    char name[32];
    // Numbers are zero-padded to six digits, so 5 gives "000005"; longer numbers print in full.
    std::snprintf(name, sizeof name, "%06llu", static_cast<unsigned long long>(number));
    std::error_code ec;
    const bool same = (fs::file_size(copy / (std::string(name) + ".ldb"), ec) == size && !ec) ||
                      (fs::file_size(copy / (std::string(name) + ".sst"), ec) == size && !ec);
    if (!live.contains(number) || !same) {
      sink.fail("table " + std::string(name) +
                " is not part of the database the manifest describes");
      break;
    }
  }
  // An origin's keys start with '_', the origin and a NUL byte; seeking to that prefix lands on
  // the origin's first key.
  std::string prefix = "_";
  prefix += origin;
  prefix.push_back('\0');
  leveldb::ReadOptions read;
  read.verify_checksums = true;
  // A single pass over the data gains nothing from caching blocks.
  read.fill_cache = false;
  const std::unique_ptr<leveldb::Iterator> it(db->NewIterator(read));
  std::string k, v;  // reused: no allocation per record once they have grown
  for (it->Seek(prefix); it->Valid(); it->Next()) {
    const leveldb::Slice key = it->key();
    if (!key.starts_with(prefix)) break;  // keys are sorted bytewise: the origin's run ended
    // A record whose key or value fails to decode is skipped silently; only iterator errors are
    // reported.
    if (!decode_storage_string_into(
            std::string_view(key.data() + prefix.size(), key.size() - prefix.size()), k)) {
      continue;
    }
    if (decode_storage_string_into(std::string_view(it->value().data(), it->value().size()), v)) {
      sink.item(k, v);
    }
  }
  if (!it->status().ok()) sink.fail("database read stopped: " + it->status().ToString());
}

}  // namespace

std::optional<std::string> decode_storage_string(std::string_view bytes) {
  std::string out;
  if (!decode_storage_string_into(bytes, out)) return std::nullopt;
  return out;
}

fs::path temp_base_from_env() {
  // XDG_RUNTIME_DIR is tried first, then TMPDIR. A value is used only when it is absolute and
  // names an existing directory; otherwise /tmp is used.
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(var);
    std::error_code ec;
    if (v != nullptr && v[0] == '/' && fs::is_directory(v, ec)) return fs::path(v);
  }
  return fs::path("/tmp");
}

std::string temp_folder_name(long pid) {
  // The pid makes the name distinct per running process; make_private_folder clears a leftover
  // folder of the same name.
  return "volantis-ls-mig-" + std::to_string(pid);
}

DumpOutcome collect_legacy_storage(const fs::path& folder, std::string_view origin,
                                   const fs::path& temp_base, long pid, const DumpLimits& limits) {
  DumpOutcome result;
  std::error_code ec;
  // A missing folder, or a path part that is not a folder, means no database. Any other error is a
  // failure.
  const auto current = fs::status(folder / "CURRENT", ec);
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    result.failure = "cannot look into " + folder.string() + ": " + ec.message();
    return result;
  }
  // Returns an empty outcome with no failure, so the dump prints {} and exits with 0.
  if (!fs::exists(current)) return result;  // not a LevelDB folder: nothing to migrate

  const fs::path copy = temp_base / temp_folder_name(pid);
  if (!make_private_folder(copy, result.failure)) return result;
  // Copy failures are noted but do not stop the read; the child opens whatever was copied.
  const auto tables = copy_database_files(folder, copy, result.failure, limits.max_file_bytes);
  // LevelDB opens only the copy. The original folder is touched only by the listing and copy_file.
  read_contained([&](ItemSink& sink) { read_items(copy, origin, tables, sink); }, limits.deadline,
                 result);
  // The copy is removed on every path once make_private_folder succeeded, reader failures
  // included.
  fs::remove_all(copy, ec);
  if (ec) note(result.failure, "cannot remove temporary folder " + copy.string());
  return result;
}

namespace {

// The items are UTF-8 already: only quotes, backslashes and control characters are escaped.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  // Bytes that need no escape are appended in bulk. run marks the start of the pending unescaped
  // stretch, which is appended before each escape and once at the end. For a"b this appends a,
  // then backslash-quote, then b.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes 0x80 and above pass unchanged, since the strings are already UTF-8; 0x7F is not
    // escaped either.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

}  // namespace

std::string items_to_json(const std::map<std::string, std::string>& items) {
  // The estimate counts two braces, each pair's text and 6 bytes per pair for four quotes, the
  // colon and the comma. The extra eighth leaves room for escapes.
  std::size_t size = 2;
  for (const auto& [k, v] : items) size += k.size() + v.size() + 6;
  std::string out;
  out.reserve(size + size / 8);
  out.push_back('{');
  bool first = true;
  // std::map iterates keys in bytewise order, so the JSON keys come out sorted.
  for (const auto& [k, v] : items) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string(out, k);
    out.push_back(':');
    append_json_string(out, v);
  }
  out.push_back('}');
  return out;
}

int dump_legacy_storage(const std::string& folder, const std::string& origin, std::FILE* out,
                        std::FILE* err) {
  ::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, reported below
  // The pid names the temporary folder.
  const DumpOutcome result =
      collect_legacy_storage(folder, origin, temp_base_from_env(), static_cast<long>(::getpid()));
  const std::string text = items_to_json(result.items) + "\n";
  // errno is zeroed so that a short write which sets no errno reports "short write" below.
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  int write_errno = errno;
  // fflush catches errors in buffered output for which fwrite had reported success.
  if (std::fflush(out) != 0) {
    written = false;
    write_errno = errno;
  }
  if (!result.failure.empty()) {
    std::fprintf(err, "legacy storage not read completely: %s\n",
                 utf8_one_line(result.failure).c_str());
  }
  if (!written) {
    std::fprintf(err, "legacy storage: cannot write to standard output: %s\n",
                 write_errno != 0 ? std::strerror(write_errno) : "short write");
  }
  std::fflush(err);
  // Exit status 1 means stdout could not be written, 3 means the JSON was written but the read was
  // incomplete, 0 means everything succeeded. A write failure takes precedence over a read
  // failure.
  if (!written) return 1;
  return result.failure.empty() ? 0 : 3;
}

}  // namespace volantis
