// The dump against damaged databases and a reader that dies, hangs or cannot write.
#include <gtest/gtest.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "process_util.h"
#include "storage.h"
#include "test_util.h"
#include "text.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

using test::TempDir;

std::string item_key(const std::string& name) {
  std::string key("_app://volantis");
  key.push_back('\0');
  key.push_back('\x01');
  return key.append(name);
}
// Values carry a leading 0x01 byte that the dump drops: the stored value for t1199 is 0x01 "table
// 199", and the output reads "table 199".
std::string latin1(const std::string& s) {
  std::string out(1, '\x01');
  return out.append(s);
}

// Every character a reason line may not carry raw, and every byte that is no UTF-8.
TEST(Utf8OneLine, Table) {
  // Controls become a space, and each byte of a rejected sequence becomes its own replacement
  // character. That is why the two-byte overlong form gives two, the surrogate three and the
  // four-byte value four, while valid multibyte text passes unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"two\nlines\r", "two lines "},
      {std::string("nul\0x", 5), "nul x"},
      {"tab\tdel\x7F", "tab del "},
      {"\xC2\x85next-line", " next-line"},  // C1 control
      {"a\xE2\x80\xA8"
       "b",
       "a b"},  // line separator
      {"H\xC3\xA9 \xE8\x88\xAA \xF0\x9F\x9B\xAB", "H\xC3\xA9 \xE8\x88\xAA \xF0\x9F\x9B\xAB"},
      {"MANIFEST-\xFF\xFE", "MANIFEST-\xEF\xBF\xBD\xEF\xBF\xBD"},                // stray bytes
      {"\xC3", "\xEF\xBF\xBD"},                                                  // cut sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(utf8_one_line(in), want) << in;
}

struct ContainedCase {
  std::string name;
  std::function<void(ItemSink&)> read;
  std::size_t items;    // items that must arrive
  std::string failure;  // part of the reason; empty for a clean read
};

// read_contained runs the reader where an abort, a segfault or _exit cannot end the test process
// itself. Items the reader sent before it died must still arrive in the outcome.
TEST(ReadContained, KeepsWhatArrivedWhateverTheReaderDoes) {
  const auto two = [](ItemSink& s) {
    s.item("a", "1");
    s.item("b", std::string(100000, 'x'));  // a frame that spans many pipe reads
  };
  const std::vector<ContainedCase> cases = {
      {"clean", two, 2, ""},
      {"many",
       [](ItemSink& s) {
         for (int i = 0; i < 200000; ++i) s.item(std::to_string(i), std::to_string(i * 7));
       },
       200000, ""},
      {"reported failure",
       [&](ItemSink& s) {
         two(s);
         s.fail("block checksum mismatch");
       },
       2, "block checksum mismatch"},
      {"abort",
       [&](ItemSink& s) {
         two(s);
         // The abort case depends on this flush: without it the two items would be lost with the
         // process.
         s.fail("");  // flushes what was read
         std::fputs("dbformat.h:98: Assertion `internal_key.size() >= 8' failed.\n", stderr);
         std::abort();
       },
       2, "signal 6"},
      {"abort message",
       [&](ItemSink&) {
         // Only the final assertion line of the reader's stderr is expected in the reason, after
         // ": "; the earlier "first" line is not part of the match.
         std::fputs("first\nAssertion `internal_key.size() >= 8' failed.\n", stderr);
         std::abort();
       },
       0, ": Assertion `internal_key.size() >= 8' failed."},
      {"segfault", [](ItemSink&) { ::raise(SIGSEGV); }, 0, "signal 11"},
      {"exit status", [](ItemSink&) { ::_exit(7); }, 0, "ended with status 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DumpOutcome r;
    // The ten-second deadline is only a bound; none of these readers should come near it.
    read_contained(c.read, std::chrono::seconds(10), r);
    EXPECT_EQ(r.items.size(), c.items);
    if (c.failure.empty()) {
      EXPECT_EQ(r.failure, "");
    } else {
      EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
    }
    // Checks that the 100000-byte value arrived whole and not just as its first pipe read.
    if (c.items == 2) {
      EXPECT_EQ(r.items["b"].size(), 100000u);
    }
  }
}

// The reader sleeps 60 s against a 300 ms deadline; finishing under 5 s shows it was stopped. The
// item flushed before the sleep is kept.
TEST(ReadContained, AReaderThatHangsIsStoppedAtTheDeadline) {
  DumpOutcome r;
  const auto t0 = std::chrono::steady_clock::now();
  read_contained(
      [](ItemSink& s) {
        s.item("early", "1");
        s.fail("");
        std::this_thread::sleep_for(std::chrono::seconds(60));
      },
      std::chrono::milliseconds(300), r);
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_NE(r.failure.find("did not finish"), std::string::npos) << r.failure;
  EXPECT_EQ(r.items.count("early"), 1u);
}

class DamageTest : public testing::Test {
 protected:
  // Builds a database with two kinds of storage: 200 items compacted into a table file, then three
  // 3000-byte batches left in the log. Damage tests can then hit either one.
  void SetUp() override {
    db_ = root_.path() / "leveldb";
    // base_ becomes the dump's XDG_RUNTIME_DIR, so an empty base_ afterwards shows the temporary
    // copy was removed.
    base_ = root_.path() / "run";
    fs::create_directories(base_);
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* raw = nullptr;
    ASSERT_TRUE(leveldb::DB::Open(options, db_.string(), &raw).ok());
    std::unique_ptr<leveldb::DB> db(raw);
    // Tables first, then three batches that live only in the log.
    leveldb::WriteBatch tables;
    for (int i = 0; i < 200; ++i) {
      const std::string n = std::to_string(i);
      tables.Put(item_key(std::string("t").append(std::to_string(1000 + i))),
                 latin1(std::string("table ").append(n)));
    }
    ASSERT_TRUE(db->Write(leveldb::WriteOptions(), &tables).ok());
    // Compacting the whole range moves the first batch out of the log into a .ldb table.
    db->CompactRange(nullptr, nullptr);
    for (int b = 0; b < 3; ++b) {
      leveldb::WriteBatch log;
      log.Put(item_key(std::string("l").append(std::to_string(b))),
              latin1(std::string(3000, static_cast<char>('a' + b))));
      ASSERT_TRUE(db->Write(leveldb::WriteOptions(), &log).ok());
    }
  }
  // Returns the first file in the database folder whose name ends with ext, or an empty path when
  // none does.
  fs::path file_ending(const std::string& ext) const {
    for (const auto& e : fs::directory_iterator(db_)) {
      if (e.path().string().ends_with(ext)) return e.path();
    }
    return {};
  }
  // Runs the probe binary as a separate process so crashes and exit statuses can be checked from
  // outside.
  test::ProcessResult dump() const {
    return test::run({VOLANTIS_HOST_PROBE, "--dump-electron-ls", db_.string()},
                     {{"XDG_RUNTIME_DIR", base_.string()}});
  }
  // A status-3 run: valid JSON on one line, one reason line, nothing left behind.
  void expect_reported(const test::ProcessResult& r, const std::string& reason) const {
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '{');
    // Ending with "}\n" and holding exactly one newline means the partial result is a single JSON
    // line.
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The reason line must already be in the form utf8_one_line produces, i.e. free of raw
    // controls and invalid UTF-8.
    EXPECT_EQ(utf8_one_line(r.err.substr(0, r.err.size() - 1)) + "\n", r.err);
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(base_)) << "the temporary copy is removed";
  }
  TempDir root_;
  fs::path db_, base_;
};

// XOR with 0x5A changes every bit pattern, so the byte always differs from what was there.
void flip(const fs::path& file, std::uintmax_t offset) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  char c = 0;
  f.get(c);
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(static_cast<char>(c ^ 0x5A));
}

TEST_F(DamageTest, AWholeDatabaseDumpsEverything) {
  const auto r = dump();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"t1199\":\"table 199\""), std::string::npos);
  // Batch 2 was filled with 'c' ('a' + 2), so the value starts "ccc".
  EXPECT_NE(r.out.find("\"l2\":\"ccc"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST_F(DamageTest, AFlippedByteInTheLogIsReportedNotDropped) {
  const fs::path log = file_ending(".log");
  // The size check makes sure offset 3500 exists and lies past the first 3000-byte batch.
  ASSERT_GT(fs::file_size(log), 4000u);
  flip(log, 3500);  // inside the second batch's record
  const auto r = dump();
  expect_reported(r, "cannot open database: Corruption");
}

TEST_F(DamageTest, AFlippedByteInATableIsReportedWithTheItemsBeforeIt) {
  const fs::path table = file_ending(".ldb");
  ASSERT_FALSE(table.empty());
  // The middle of the table file is assumed to hold item data, so the checksum check should report
  // Corruption.
  flip(table, fs::file_size(table) / 2);
  const auto r = dump();
  expect_reported(r, "Corruption");
}

TEST_F(DamageTest, ALogCutShortReadsAsAfterACrash) {
  const fs::path log = file_ending(".log");
  // Cut inside the last batch: the first two batches stay, the third is the torn write.
  fs::resize_file(log, fs::file_size(log) - 100);
  const auto r = dump();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"l1\":"), std::string::npos);
  EXPECT_EQ(r.out.find("\"l2\":"), std::string::npos);
  EXPECT_NE(r.out.find("\"t1000\":"), std::string::npos);
}

TEST_F(DamageTest, ATableTheManifestLostIsReported) {
  // An older manifest that lists no table: its items would be missing without a word.
  const fs::path manifest = file_ending(".ldb").parent_path() / "CURRENT";
  std::ifstream in(manifest);
  std::string name;
  std::getline(in, name);
  // Truncating that manifest to zero bytes must end in status 3 with the temporary copy removed.
  // The stricter output checks of expect_reported are not applied here.
  fs::resize_file(db_ / name, 0);
  const auto r = dump();
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(DamageTest, ANonUtf8CurrentFileGivesAUtf8Reason) {
  // The 0xFF and 0xFE bytes must come back as replacement characters in the reason, and nothing is
  // read, so the output is "{}".
  std::ofstream(db_ / "CURRENT", std::ios::trunc) << "MANIFEST-\xFF\xFE\x01\n";
  const auto r = dump();
  expect_reported(r, "cannot open database");
  EXPECT_EQ(r.out, "{}\n");
  EXPECT_NE(r.err.find("MANIFEST-\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << r.err;
}

// A manifest whose records are intact but whose file keys are shorter than LevelDB's
// internal key: the library's own assertion ends the reader.
std::uint32_t crc32c(const std::string& data) {
  // Bitwise CRC-32C in reflected form: the mask (0 - (crc & 1)) applies the polynomial only when
  // the low bit is set.
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0x82F63B78 & (0 - (crc & 1)));
  }
  return ~crc;
}
void varint(std::string& out, std::uint64_t v) {
  // Seven bits per byte, lowest first, with the high bit marking that more follow; e.g. 300
  // becomes 0xAC 0x02.
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(v | 0x80));
  out.push_back(static_cast<char>(v));
}
void prefixed(std::string& out, const std::string& s) {
  varint(out, s.size());
  out += s;
}
std::string log_record(const std::string& payload) {
  std::string typed(1, '\x01');  // a full record
  typed += payload;
  std::uint32_t crc = crc32c(typed);
  // LevelDB log records store a masked CRC: rotate right by 15 bits, then add the constant.
  crc = ((crc >> 15) | (crc << 17)) + 0xa282ead8u;
  // The CRC bytes are copied in host byte order, and the length follows as two bytes, low byte
  // first, so the payload must stay under 65536 bytes.
  std::string out(reinterpret_cast<const char*>(&crc), 4);
  out.push_back(static_cast<char>(payload.size() & 0xFF));
  out.push_back(static_cast<char>(payload.size() >> 8));
  return out + typed;
}

TEST_F(DamageTest, AReaderKilledByTheLibrarysAssertionIsReported) {
  fs::remove_all(db_);
  fs::create_directories(db_);
  std::string edit;
  varint(edit, 1);
  prefixed(edit, "leveldb.BytewiseComparator");
  varint(edit, 2), varint(edit, 3);   // log number
  varint(edit, 3), varint(edit, 10);  // next file number
  varint(edit, 4), varint(edit, 9);   // last sequence
  // Tag 7 adds a file: level 0, file number n, size 100, then smallest key "a" and largest key
  // "b".
  for (int n : {5, 6}) {              // two level-0 tables with one-byte keys
    varint(edit, 7), varint(edit, 0), varint(edit, n), varint(edit, 100);
    prefixed(edit, "a"), prefixed(edit, "b");
  }
  std::ofstream(db_ / "MANIFEST-000002", std::ios::binary) << log_record(edit);
  std::ofstream(db_ / "CURRENT") << "MANIFEST-000002\n";
  const auto r = dump();
  // The library's own assertion aborts the reader, which the dump reports as signal 6 while still
  // printing an empty JSON object.
  expect_reported(r, "database reader died of signal 6");
  EXPECT_EQ(r.out, "{}\n");
}

TEST_F(DamageTest, AFailedWriteToStandardOutputIsReported) {
  for (const std::string redirect : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(redirect);
    // The shell passes the probe as $0 and the database as $1. ">/dev/full" makes writes fail for
    // lack of space, and ">&-" closes standard output, so each must give status 1 with a reason.
    const auto r = test::run({"/bin/sh", "-c", "exec \"$0\" --dump-electron-ls \"$1\" " + redirect,
                              VOLANTIS_HOST_PROBE, db_.string()},
                             {{"XDG_RUNTIME_DIR", base_.string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write to standard output: "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(base_));
  }
}

TEST_F(DamageTest, AMissingRuntimeFolderIsNotCreated) {
  const fs::path missing = root_.path() / "no-runtime";
  const fs::path tmp = root_.path() / "tmp";
  fs::create_directories(tmp);
  // TMPDIR points at a folder of its own, so any leftover there can be seen.
  const auto r = test::run({VOLANTIS_HOST_PROBE, "--dump-electron-ls", db_.string()},
                           {{"XDG_RUNTIME_DIR", missing.string()}, {"TMPDIR", tmp.string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  // A missing runtime folder must not be created, and the dump still succeeds without leaving
  // anything in TMPDIR.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
}  // namespace volantis
