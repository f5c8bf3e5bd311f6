// volantis-dump-fuzz: damages copies of a fixture database and runs the dump on each.
// Usage: volantis-dump-fuzz --probe <volantis-host-probe> [--cases N] [--seed S]
//
// Every case must end with status 0 and the items of a whole state of the database (the
// fixture's tables plus any prefix of the batches in its log: a log cut short reads as after
// a crash), or "{}" when CURRENT is gone, or status 3 with valid partial JSON whose items are
// all the fixture's own and one UTF-8 line of reason; never a signal, never a run past 20 s,
// no copy left behind, the damaged folder unchanged, no sanitizer report.
#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "process_util.h"
#include "text.h"

namespace fs = std::filesystem;
using Items = std::map<std::string, std::string>;
using Files = std::map<std::string, std::string>;

namespace {

// Time limit in milliseconds that each probe run gets through wait(); judge's timeout message
// names the same 20 s.
constexpr int kLimitMs = 20000;
const std::string kOrigin = "app://volantis";

// Encodes text as byte 1 followed by the text's bytes unchanged; encoded_utf16 uses byte 0 and two
// bytes per code unit instead.
std::string encoded_latin1(const std::string& s) {
  std::string out(1, '\x01');
  return out.append(s);
}

// UTF-16LE form of an ASCII or Latin-1 text given as code units.
std::string encoded_utf16(const std::u16string& s) {
  std::string out(1, '\0');
  // Low byte first, then high byte: 'A' (0x41) becomes the bytes 41 00, and 0xE9 becomes E9 00.
  for (char16_t u : s) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string key_of(const std::string& origin, const std::string& encoded) {
  std::string k(1, '_');
  k.append(origin);
  k.push_back('\0');
  return k.append(encoded);
}

// Reads every entry of the folder, without descending, into a map from file name to bytes; it
// captures the fixture and also detects any change the probe makes in a case folder.
Files snapshot(const fs::path& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Creates the folder first, then writes each file whole, overwriting any file of that name.
void write_files(const fs::path& dir, const Files& files) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
}

// The fixture: one batch compacted into tables, then four batches that live in the log.
// states[k] holds the items after the tables and the first k log batches.
struct Fixture {
  Files files;
  // Five entries: index 0 after the compacted batch, 1 to 4 after each further log batch.
  std::vector<Items> states;
  Items all;  // every item any state has (each key is written once)
};

Fixture make_fixture(const fs::path& dir) {
  Fixture f;
  leveldb::Options options;
  options.create_if_missing = true;
  options.block_size = 512;  // many small blocks: damage lands in different ones
  leveldb::DB* raw = nullptr;
  // Exit code 2 is also the usage error's code.
  if (!leveldb::DB::Open(options, dir.string(), &raw).ok()) std::exit(2);
  std::unique_ptr<leveldb::DB> db(raw);
  Items state;
  leveldb::WriteBatch tables;
  // VERSION and the other origin's item go into the tables but never into state, so a dump that
  // returns either matches no state.
  tables.Put("VERSION", "1");
  tables.Put(key_of("app://other", encoded_latin1("theme")), encoded_latin1("dark"));
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    const std::string k = std::string("setting-").append(n);
    const std::string v = std::string("{\"n\":").append(n).append(",\"pad\":\"........\"}");
    // Every third setting (0, 3, 6, ...) is stored in UTF-16, the rest in Latin-1; both forms are
    // expected back as the same text.
    if (i % 3 == 0) {
      tables.Put(key_of(kOrigin, encoded_utf16(std::u16string(k.begin(), k.end()))),
                 encoded_utf16(std::u16string(v.begin(), v.end())));
    } else {
      tables.Put(key_of(kOrigin, encoded_latin1(k)), encoded_latin1(v));
    }
    state[k] = v;
  }
  // Latin-1 byte 0xE9 in key and value is expected back as the UTF-8 pair C3 A9, as the next line
  // records.
  tables.Put(key_of(kOrigin, encoded_latin1("caf\xE9")), encoded_latin1("\xE9t\xE9"));
  state["caf\xC3\xA9"] = "\xC3\xA9t\xC3\xA9";
  db->Write(leveldb::WriteOptions(), &tables);
  // Compacting the whole key range moves the first batch from the log into table files, so only
  // the four later batches remain in the log.
  db->CompactRange(nullptr, nullptr);
  f.states.push_back(state);
  // Keys log-0 to log-19, log-100 to log-119, up to log-300 to log-319; values are 50 to 240
  // copies of 'a' to 'd', one letter per batch.
  for (int b = 0; b < 4; ++b) {
    leveldb::WriteBatch log;
    for (int i = 0; i < 20; ++i) {
      const std::string k = std::string("log-").append(std::to_string(b * 100 + i));
      const std::string v(50 + 10 * i, static_cast<char>('a' + b));
      log.Put(key_of(kOrigin, encoded_latin1(k)), encoded_latin1(v));
      state[k] = v;
    }
    db->Write(leveldb::WriteOptions(), &log);
    f.states.push_back(state);
  }
  // Closes the database before its files are read.
  db.reset();
  f.all = state;
  f.files = snapshot(dir);
  // The lock file and the text logs are dropped, so cases write and damage only the remaining
  // files.
  f.files.erase("LOCK");
  f.files.erase("LOG");
  f.files.erase("LOG.old");
  return f;
}

struct Case {
  Files files;
  std::string what;
};

// Copies the fixture and applies one edit, or two with chance one in three; what collects a short
// note of each edit for the failure report.
Case mutate(const Files& original, std::mt19937_64& rng) {
  Case c{original, ""};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : original) names.push_back(name);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const int edits = 1 + static_cast<int>(pick(3) == 0);  // now and then two at once
  for (int e = 0; e < edits; ++e) {
    // Names come from the original list, so if the first edit removed this file the second edit is
    // skipped.
    const std::string name = names[pick(names.size())];
    if (!c.files.contains(name)) continue;
    std::string& bytes = c.files[name];
    // Ten kinds: 0 to 4 flip bytes, 5 to 7 cut, 8 remove, 9 append; an empty file drawn for a flip
    // falls into the cut branch and stays empty.
    const std::size_t kind = pick(10);
    if (kind < 5 && !bytes.empty()) {
      const std::size_t flips = 1 + pick(4);
      for (std::size_t k = 0; k < flips; ++k) {
        const std::size_t at = pick(bytes.size());
        // XOR with a value from 1 to 255 always changes the byte; several flips may land on the
        // same byte.
        bytes[at] = static_cast<char>(bytes[at] ^ (1 + pick(255)));
        c.what += " flip " + name + "@" + std::to_string(at);
      }
    } else if (kind < 8) {
      // The new length is from 0 to size-1, so a non-empty file always loses at least its last
      // byte.
      const std::size_t len = bytes.empty() ? 0 : pick(bytes.size());
      bytes.resize(len);
      c.what += " cut " + name + "@" + std::to_string(len);
    } else if (kind < 9) {
      c.files.erase(name);
      c.what += " remove " + name;
    } else {
      const std::size_t n = 1 + pick(64);
      for (std::size_t k = 0; k < n; ++k) bytes.push_back(static_cast<char>(pick(256)));
      c.what += " append " + name + "+" + std::to_string(n);
    }
  }
  return c;
}

// Returns an empty string when the run is one of the allowed outcomes.
std::string judge(const volantis::test::ProcessResult& r, const Fixture& fx, bool has_current,
                  int& whole, int& partial) {
  if (r.timed_out) return "still running after 20 s";
  if (r.signal != 0) return "ended by signal " + std::to_string(r.signal);
  // Exactly one newline, at the very end: "{}\n" passes, while "{}" or "{}\n{}\n" fails.
  if (r.out.empty() || r.out.back() != '\n' || r.out.find('\n') != r.out.size() - 1) {
    return "standard output is not one line";
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(r.out);
  } catch (const std::exception& e) {
    return std::string("standard output is no JSON: ") + e.what();
  }
  if (!j.is_object()) return "standard output is no JSON object";
  Items got;
  for (const auto& [k, v] : j.items()) {
    if (!v.is_string()) return "value of " + k + " is no string";
    got[k] = v.get<std::string>();
  }
  if (r.status == 0) {
    if (!r.err.empty()) return "status 0 with a reason: " + r.err;
    // Without CURRENT only an empty object passes, and it counts in neither tally.
    if (!has_current) return got.empty() ? "" : "items without CURRENT";
    // Must equal one whole state exactly; a result that has batch 3 but lacks batch 2 matches
    // none.
    for (const Items& s : fx.states) {
      if (got == s) {
        ++whole;
        return "";
      }
    }
    return "status 0 with " + std::to_string(got.size()) + " items that are no whole state";
  }
  if (r.status == 3) {
    const std::string head = "legacy storage not read completely: ";
    // The reason must start with head and be exactly one line ending in a newline.
    if (!r.err.starts_with(head) || r.err.back() != '\n' || r.err.find('\n') != r.err.size() - 1) {
      return "reason is not one line: " + r.err;
    }
    const std::string line = r.err.substr(0, r.err.size() - 1);
    // The line, without its newline, must come back unchanged from utf8_one_line.
    if (volantis::utf8_one_line(line) != line) return "reason is not clean UTF-8: " + r.err;
    // Partial output may hold any subset of the fixture's items, but each value must match the one
    // written.
    for (const auto& [k, v] : got) {
      const auto it = fx.all.find(k);
      if (it == fx.all.end() || it->second != v) return "status 3 with a foreign item " + k;
    }
    ++partial;
    return "";
  }
  // Any status other than 0 or 3 fails, with the probe's standard error quoted.
  return "status " + std::to_string(r.status) + ": " + r.err;
}

}  // namespace

int main(int argc, char** argv) {
  std::string probe;
  long cases = 100;
  unsigned long long seed = 1;
  // Arguments are read in pairs; an unknown flag is skipped with its value, and a last argument
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--probe") {
      probe = argv[i + 1];
    } else if (a == "--cases") {
      cases = std::strtol(argv[i + 1], nullptr, 10);
    } else if (a == "--seed") {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
  }
  // strtol yields 0 for a non-number, so such a --cases ends in the usage message.
  if (probe.empty() || cases <= 0) {
    std::fputs("usage: volantis-dump-fuzz --probe <volantis-host-probe> [--cases N] [--seed S]\n",
               stderr);
    return 2;
  }
  std::string tmpl = (fs::temp_directory_path() / "volantis-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in tmpl's own buffer, which is why it gets the writable data()
  // pointer.
  const fs::path work = mkdtemp(tmpl.data());
  const Fixture fx = make_fixture(work / "fixture");
  const fs::path base = work / "run", reports = work / "sanitizer";
  fs::create_directories(base);
  fs::create_directories(reports);
  // XDG_RUNTIME_DIR points at base so any copy the probe leaves there is caught by the emptiness
  // check; the sanitizer logs go to reports, which must stay empty.
  const std::map<std::string, std::string> env = {
      {"XDG_RUNTIME_DIR", base.string()},
      {"ASAN_OPTIONS", "log_path=" + (reports / "asan").string() +
                           ":allocator_may_return_null=1:detect_leaks=1:abort_on_error=0"},
      {"UBSAN_OPTIONS",
       "log_path=" + (reports / "ubsan").string() + ":print_stacktrace=1:halt_on_error=1"},
  };

  int failed = 0, whole = 0, partial = 0;
  for (long i = 0; i < cases; ++i) {
    // Each case seeds its own generator from the seed and the case index, so case i is rebuilt
    // identically by the same --seed whatever the other cases did.
    std::mt19937_64 rng(seed * 1000003ULL + static_cast<unsigned long long>(i));
    const Case c = mutate(fx.files, rng);
    const fs::path dir = work / "case";
    // Clears the previous case folder so files removed by this case's edits do not linger from the
    // last one.
    fs::remove_all(dir);
    write_files(dir, c.files);
    // Taken from disk after writing and compared after the run, so any file the probe creates,
    // deletes or alters fails the case.
    const Files before = snapshot(dir);
    const auto r =
        volantis::test::Process({probe, "--dump-electron-ls", dir.string()}, env).wait(kLimitMs);
    std::string why = judge(r, fx, c.files.contains("CURRENT"), whole, partial);
    // Each later check runs only while no earlier one failed, so only the first reason is
    // reported.
    if (why.empty() && !fs::is_empty(base)) why = "a temporary copy was left behind";
    if (why.empty() && snapshot(dir) != before) why = "the source folder changed";
    if (why.empty() && !fs::is_empty(reports)) {
      why = "sanitizer report:";
      for (const auto& e : fs::directory_iterator(reports)) {
        std::ifstream in(e.path());
        why += "\n" + std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
    if (!why.empty()) {
      ++failed;
      std::fprintf(stderr, "case %ld (seed %llu):%s\n  %s\n", i, seed, c.what.c_str(), why.c_str());
      // After a failure the leftover copies and reports are cleared so they do not also fail every
      // following case.
      fs::remove_all(base);
      fs::create_directories(base);
      fs::remove_all(reports);
      fs::create_directories(reports);
    }
  }
  fs::remove_all(work);
  std::printf(
      "dump fuzz: %ld damaged databases (seed %llu): %d read whole, %d reported as "
      "damaged, %ld not a database\n",
      cases, seed, whole, partial, cases - whole - partial - failed);
  std::printf("%ld passed, %d failed\n", cases - failed, failed);
  return failed == 0 ? 0 : 1;
}
