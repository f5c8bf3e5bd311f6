/*
 * Tests the reader for the older edition's local storage, which lives in a LevelDB folder whose
 * records carry a format byte before each string. The first test checks decode_storage_string
 * alone; the DumpTest cases build a profile with open_db, put_all and legacy_records, then either
 * run the probe binary with --dump-electron-ls or call collect_legacy_storage and its helpers in
 * process. Each run checks the JSON on stdout, the exit status, stderr and that the temporary copy
 * under the runtime folder is gone afterward. Runs that pass a process id place stale folders or
 * symlinks exactly where the copy will be made.
 */
#include <gtest/gtest.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "process_util.h"
#include "storage.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

// Builds the Latin-1 form of a stored string: format byte 0x01 followed by the raw bytes, so
// latin1("b") is "\x01b".
std::string latin1(std::string_view s) {
  std::string out(1, '\x01');
  return out.append(s);
}

// Builds the UTF-16 form: format byte 0x00, then each code unit low byte first. u"a" becomes the
// three bytes 00 61 00, and a surrogate pair gives 1 + 2*2 = 5 bytes.
std::string utf16(std::u16string_view s) {
  std::string out(1, '\0');
  for (char16_t u : s) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string item_key(std::string_view origin, const std::string& encoded_key) {
  std::string k(1, '_');
  k.append(origin);
  k.push_back('\0');
  return k + encoded_key;
}

TEST(DecodeStorageString, Table) {
  struct Case {
    std::string name, bytes;
    std::optional<std::string> want;
  };
  // Rejected inputs give nullopt: no format byte at all, format bytes other than 0x00 and 0x01, an
  // odd UTF-16 payload length, and unpaired or reversed surrogates. Latin-1 0x00 and 0xFF map to
  // U+0000 and U+00FF.
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"latin-1 empty", "\x01", ""},
      {"utf-16 empty", std::string("\x00", 1), ""},
      {"latin-1 He-acute", "\x01H\xE9", "H\xC3\xA9"},
      {"utf-16 He-acute", std::string("\x00H\x00\xE9\x00", 5), "H\xC3\xA9"},
      {"latin-1 NUL and 0xFF", std::string("\x01\x00\xFF", 3), std::string("\x00\xC3\xBF", 3)},
      {"utf-16 pair", utf16(u"\U0001F6EB"), "\xF0\x9F\x9B\xAB"},
      {"utf-16 CJK", utf16(u"\u7FD4"), "\xE7\xBF\x94"},
      {"utf-16 odd length", std::string("\x00H\x00\xE9", 4), std::nullopt},
      {"utf-16 lone high surrogate", utf16(u"a\xD83D"), std::nullopt},
      {"utf-16 lone low surrogate",
       utf16(u"\xDE00"
             u"a"),
       std::nullopt},
      {"utf-16 reversed pair", utf16(u"\xDEAB\xD83D"), std::nullopt},
      {"format byte 2",
       "\x02"
       "abc",
       std::nullopt},
      {"format byte 0xFF", "\xFF", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_storage_string(c.bytes), c.want);
  }
}

using test::TempDir;

// Creates the folder if needed and uses Snappy, so compacted tables hold compressed blocks the
// reader has to decompress.
std::unique_ptr<leveldb::DB> open_db(const fs::path& dir) {
  leveldb::Options options;
  options.create_if_missing = true;
  options.compression = leveldb::kSnappyCompression;
  leveldb::DB* db = nullptr;
  const auto s = leveldb::DB::Open(options, dir.string(), &db);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return std::unique_ptr<leveldb::DB>(db);
}

// Writes every record in one batch, so the database sees them as a single write.
void put_all(leveldb::DB& db, const std::vector<std::pair<std::string, std::string>>& records) {
  leveldb::WriteBatch batch;
  for (const auto& [k, v] : records) batch.Put(k, v);
  ASSERT_TRUE(db.Write(leveldb::WriteOptions(), &batch).ok());
}

// The profile of the earlier edition: items of two origins (one a prefix of the other's
// name), a metadata record, the schema version and a few records that do not decode.
std::vector<std::pair<std::string, std::string>> legacy_records() {
  const std::string o = "app://volantis";
  return {
      {"VERSION", "1"},
      {"META:app://volantis", "\x08\x01\x10\x02"},
      {item_key(o, latin1("b")), latin1("2")},
      {item_key(o, utf16(u"a")), utf16(u"1")},
      {item_key(o, latin1("\xE9t\xE9")), latin1("H\xE9")},  // "été" -> "Hé"
      {item_key(o, utf16(u"\u822A")), utf16(u"H\u00E9")},   // "航" -> "Hé"
      {item_key(o, latin1("Z")), latin1("")},
      {item_key(o, latin1("json")), latin1("{\"q\":\"a\\b\"}\n\t")},
      {item_key(o, utf16(u"dup")), latin1("from utf-16 key")},
      {item_key(o, latin1("dup")), latin1("from latin-1 key")},  // sorts later: wins
      {item_key(o, latin1("odd")), std::string("\x00H\x00\xE9", 4)},
      {item_key(o, latin1("lone")), utf16(u"\xD800")},
      {item_key(o,
                "\x02"
                "bad"),
       latin1("x")},
      {item_key(o, latin1("badvalue")), "\x07x"},
      {item_key(o, ""), latin1("empty key")},
      {item_key(o, latin1("novalue")), ""},
      {item_key("app://volantis2", latin1("other")), latin1("x")},
      {item_key("app://other", latin1("theme")), latin1("dark")},
      {"_app://volantis", latin1("no zero byte")},
  };
}

const std::string kDefaultJson =
    "{\"Z\":\"\",\"a\":\"1\",\"b\":\"2\",\"dup\":\"from latin-1 key\","
    "\"json\":\"{\\\"q\\\":\\\"a\\\\b\\\"}\\n\\t\",\"\xC3\xA9t\xC3\xA9\":\"H\xC3\xA9\","
    "\"\xE8\x88\xAA\":\"H\xC3\xA9\"}\n";

// Maps each regular file's name to its full contents, skipping folders, so two calls can show the
// folder is byte for byte unchanged.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Sorted names of every entry, folders included, so the result can be compared exactly.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Points XDG_RUNTIME_DIR at `base`, so the probe makes its temporary copy there and a test can
// check afterward that nothing is left behind.
test::ProcessResult dump(const fs::path& base, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {VOLANTIS_HOST_PROBE, "--dump-electron-ls"};
  argv.insert(argv.end(), args.begin(), args.end());
  return test::run(argv, {{"XDG_RUNTIME_DIR", base.string()}});
}

class DumpTest : public testing::Test {
 protected:
  // The database path ends in "Local Storage/leveldb" under the temporary root, and the runtime
  // base is a separate sibling folder.
  void SetUp() override {
    db_dir_ = root_.path() / "Local Storage" / "leveldb";
    base_ = root_.path() / "run";
    fs::create_directories(db_dir_);
    fs::create_directories(base_);
  }
  // Writes the legacy records and compacts them into Snappy tables.
  void write_compacted() {
    // The database closes when `db` leaves scope at the end of this method, which releases its
    // LOCK before any reader runs.
    auto db = open_db(db_dir_);
    put_all(*db, legacy_records());
    db->CompactRange(nullptr, nullptr);
  }
  TempDir root_;
  fs::path db_dir_, base_;
};

TEST_F(DumpTest, PrintsTheDefaultOriginsItemsInUtf8KeyOrder) {
  write_compacted();
  bool has_table = false;
  // Requires at least one .ldb table, so the dump reads compacted Snappy tables and not only the
  // log.
  for (const auto& name : listing(db_dir_)) has_table |= name.ends_with(".ldb");
  ASSERT_TRUE(has_table);
  const auto r = dump(base_, {db_dir_.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kDefaultJson);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_empty(base_)) << "the temporary copy is removed";
}

TEST_F(DumpTest, AnOriginArgumentSelectsThatOrigin) {
  write_compacted();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"app://other", "{\"theme\":\"dark\"}\n"},
      {"app://volantis2", "{\"other\":\"x\"}\n"},
      {"app://nobody", "{}\n"},
      {"app://volantis", kDefaultJson},
  };
  for (const auto& [origin, want] : cases) {
    SCOPED_TRACE(origin);
    // A third argument after the origin is accepted and has no effect on the output.
    const auto r = dump(base_, {db_dir_.string(), origin, "ignored"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

TEST_F(DumpTest, ReadsACopyWhileTheProfileIsOpenAndLeavesTheSourceUntouched) {
  // The handle stays open for the whole test, so the source folder holds a LOCK while the probe
  // runs.
  auto db = open_db(db_dir_);
  put_all(*db, legacy_records());
  db->CompactRange(nullptr, nullptr);
  // A later write lives only in the open database's log.
  put_all(*db, {{item_key("app://volantis", latin1("late")), latin1("log only")}});
  // Taken while the database is still open; the dump has to match this snapshot afterward, LOCK
  // and log included.
  const auto before = snapshot(db_dir_);
  ASSERT_TRUE(before.contains("LOCK"));

  const auto r = dump(base_, {db_dir_.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The late record appears, so the copy's log is replayed and not only its tables.
  EXPECT_NE(r.out.find("\"late\":\"log only\""), std::string::npos) << r.out;
  EXPECT_EQ(snapshot(db_dir_), before);

  // The open handle still reads its own data after the dump.
  std::string value;
  EXPECT_TRUE(
      db->Get(leveldb::ReadOptions(), item_key("app://volantis", latin1("b")), &value).ok());
}

TEST_F(DumpTest, CopiesOnlyTheDatabaseFilesAndRefusesOversizedOnes) {
  auto db = open_db(db_dir_);
  put_all(*db, legacy_records());
  db->CompactRange(nullptr, nullptr);
  // A subfolder and files with near-miss names, none of which is a database file, must not be
  // copied.
  fs::create_directory(db_dir_ / "subfolder");
  for (const char* stray : {"stray.bin", "LOG.old", "12a.log", "MANIFEST-", "000009.ldb.bak"}) {
    std::ofstream(db_dir_ / stray) << "not read";
  }
  const fs::path copy = root_.path() / "copy";
  fs::create_directory(copy);
  std::string failure;
  // Returns one (table number, size) pair for each .ldb file copied and reports problems through
  // `failure`.
  const auto tables = copy_database_files(db_dir_, copy, failure);
  EXPECT_EQ(failure, "");
  std::map<std::string, std::string> want;
  std::vector<std::uint64_t> want_tables;
  const std::set<std::string> left_out = {"LOCK",    "LOG",       "stray.bin",     "LOG.old",
                                          "12a.log", "MANIFEST-", "000009.ldb.bak"};
  for (const auto& [name, bytes] : snapshot(db_dir_)) {
    if (!left_out.contains(name)) want[name] = bytes;
    // std::stoull reads the leading digits, so "000005.ldb" gives 5.
    if (name.ends_with(".ldb")) want_tables.push_back(std::stoull(name));
  }
  EXPECT_EQ(snapshot(copy), want);
  ASSERT_FALSE(want_tables.empty());
  std::set<std::uint64_t> got_tables;
  for (const auto& [number, size] : tables) {
    got_tables.insert(number);
    char name[32];
    // Rebuilds the file name from the number with six-digit zero padding, e.g. 5 becomes
    // "000005.ldb", to look up the expected size.
    std::snprintf(name, sizeof name, "%06llu.ldb", static_cast<unsigned long long>(number));
    EXPECT_EQ(size, want[name].size());
  }
  EXPECT_EQ(got_tables, std::set<std::uint64_t>(want_tables.begin(), want_tables.end()));
  EXPECT_FALSE(fs::exists(copy / "LOCK"));

  // A database file past the limit is left out, with a reason.
  const fs::path small = root_.path() / "small";
  fs::create_directory(small);
  // 2 << 20 bytes is 2 MiB, twice the 1 << 20 limit passed below, so this log has to be refused
  // and named in the failure.
  std::ofstream(db_dir_ / "000777.log") << std::string(2 << 20, 'x');
  failure.clear();
  copy_database_files(db_dir_, small, failure, 1 << 20);
  EXPECT_FALSE(fs::exists(small / "000777.log"));
  EXPECT_NE(failure.find("000777.log is larger than 1 MiB"), std::string::npos) << failure;
}

TEST(DatabaseFileName, OnlyTheNamesLevelDbReads) {
  // Accepted names are exactly CURRENT, MANIFEST- followed by digits, and digits followed by .log,
  // .ldb or .sst. Case, trailing text and empty number parts all fail.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"CURRENT", true},       {"MANIFEST-000002", true}, {"000003.log", true},
      {"000005.ldb", true},    {"000005.sst", true},      {"LOCK", false},
      {"LOG", false},          {"LOG.old", false},        {"MANIFEST-", false},
      {"MANIFEST-12x", false}, {".log", false},           {"a.ldb", false},
      {"000005.ldb~", false},  {"current", false},        {"CURRENT.dbtmp", false},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(is_database_file_name(name), want) << name;
  }
}

TEST_F(DumpTest, TwoRunsAtOnceUseTwoFolders) {
  auto db = open_db(db_dir_);
  std::vector<std::pair<std::string, std::string>> many = legacy_records();
  // 20,000 more records of another origin make each dump take longer, so the two runs are likely
  // to overlap. The default output stays unchanged.
  for (int i = 0; i < 20000; ++i) {
    many.push_back({item_key("app://other", latin1(std::to_string(i))), latin1("v")});
  }
  put_all(*db, many);
  db->CompactRange(nullptr, nullptr);
  // Closes the database before the probes start, so they read a profile that is not locked.
  db.reset();
  test::Process first({VOLANTIS_HOST_PROBE, "--dump-electron-ls", db_dir_.string()},
                      {{"XDG_RUNTIME_DIR", base_.string()}});
  test::Process second({VOLANTIS_HOST_PROBE, "--dump-electron-ls", db_dir_.string()},
                       {{"XDG_RUNTIME_DIR", base_.string()}});
  // Separate processes have separate process ids, so each run gets its own copy folder.
  ASSERT_NE(first.pid(), second.pid());
  const auto a = first.wait(), b = second.wait();
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, kDefaultJson);
  EXPECT_EQ(b.out, kDefaultJson);
  EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(DumpTest, NotADatabaseFolderPrintsAnEmptyObject) {
  // The folder has a log but no CURRENT. The loop also tries a missing path and a path that is a
  // regular file; every one must give an empty object with status 0 and nothing on stderr.
  fs::create_directories(db_dir_ / "sub");
  std::ofstream(db_dir_ / "000001.log") << "x";
  for (const fs::path& folder : {db_dir_, root_.path() / "missing", db_dir_ / "000001.log"}) {
    SCOPED_TRACE(folder.string());
    const auto r = dump(base_, {folder.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(DumpTest, ADatabaseThatCannotBeOpenedReportsFailureOnOneLine) {
  // CURRENT names a manifest that does not exist, so opening the copy fails.
  std::ofstream(db_dir_ / "CURRENT") << "MANIFEST-000099\n";
  // The reason names the copy's path, which may hold line breaks.
  fs::create_directory(base_ / "line\nbreak\r");
  for (const fs::path& base : {base_, base_ / "line\nbreak\r"}) {
    SCOPED_TRACE(base.string());
    const auto r = dump(base, {db_dir_.string()});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "{}\n");
    // The reason has to fit on one line even when the base path holds LF and CR, so both are kept
    // out of the message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.starts_with("legacy storage not read completely: cannot open database"))
        << r.err;
    EXPECT_TRUE(r.err.ends_with("\n"));
  }
  // Only the pre-made folder is left, and it is empty, so the copy was removed in both runs.
  EXPECT_EQ(listing(base_), std::vector<std::string>{"line\nbreak\r"});
  EXPECT_TRUE(fs::is_empty(base_ / "line\nbreak\r"));
}

TEST_F(DumpTest, ADamagedTablePrintsWhatWasReadAndReportsFailure) {
  {
    auto db = open_db(db_dir_);
    // Two tables: the volantis items first, then a second, later-sorting run of keys.
    put_all(*db, legacy_records());
    db->CompactRange(nullptr, nullptr);
  }
  fs::path table;
  // Takes whichever .ldb the iteration returns last.
  for (const auto& e : fs::directory_iterator(db_dir_)) {
    if (e.path().extension() == ".ldb") table = e.path();
  }
  ASSERT_FALSE(table.empty());
  {
    std::fstream f(table, std::ios::in | std::ios::out | std::ios::binary);
    // Offset 10 lies in the table's first data block, so reading that block fails.
    f.seekp(10);
    f.write("\xFF\xFF\xFF\xFF", 4);  // inside the first data block
  }
  const auto r = dump(base_, {db_dir_.string()});
  // Status 3 marks an incomplete read, but the output is still a complete JSON object.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_NE(r.err.find("legacy storage not read completely"), std::string::npos) << r.err;
}

// In-process runs with a chosen process id, to place things where the copy will go.
TEST_F(DumpTest, AStaleTemporaryFolderIsReplaced) {
  write_compacted();
  // This is the folder name that temp_folder_name gives for process id 4711, filled with leftovers
  // from an earlier run.
  const fs::path stale = base_ / "volantis-ls-mig-4711";
  fs::create_directories(stale / "deep");
  std::ofstream(stale / "CURRENT") << "MANIFEST-000042\n";
  std::ofstream(stale / "deep" / "x") << "x";
  // Permissions open to everyone, which the replacement folder must not keep.
  fs::permissions(stale, fs::perms::all);
  // Passes 4711 as the process id so the copy targets the stale folder. The items come back
  // decoded, without format bytes.
  const auto r = collect_legacy_storage(db_dir_, "app://other", base_, 4711);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.items, (std::map<std::string, std::string>{{"theme", "dark"}}));
  EXPECT_FALSE(fs::exists(stale));
}

TEST_F(DumpTest, TheCopyFolderIsCreatedPrivateEvenOverAStaleOpenFolder) {
  const fs::path dir = base_ / "volantis-ls-mig-4712";
  fs::create_directories(dir / "old");
  fs::permissions(dir, fs::perms::all);
  // With a zero umask the mode below comes only from make_private_folder itself. The old mask is
  // restored right after the call.
  const mode_t old_mask = ::umask(0);
  std::string failure;
  const bool made = make_private_folder(dir, failure);
  ::umask(old_mask);
  ASSERT_TRUE(made) << failure;
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner has any access, even though the folder existed before with full permissions and
  // a subfolder.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(DumpTest, ASymlinkInPlaceOfTheCopyIsRefused) {
  write_compacted();
  const fs::path elsewhere = root_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "keep") << "keep";
  const fs::path link = base_ / "volantis-ls-mig-4713";
  // A link where the copy folder would go, pointing to a folder that must stay as it is.
  fs::create_directory_symlink(elsewhere, link);
  const auto r = collect_legacy_storage(db_dir_, "app://volantis", base_, 4713);
  EXPECT_TRUE(r.items.empty());
  EXPECT_NE(r.failure.find("symbolic link"), std::string::npos) << r.failure;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(listing(elsewhere), std::vector<std::string>{"keep"});
}

TEST_F(DumpTest, ACopyFolderThatCannotBeCreatedIsReported) {
  write_compacted();
  const fs::path file_base = root_.path() / "not-a-folder";
  // The base is a regular file, so no folder can be made inside it.
  std::ofstream(file_base) << "x";
  const auto r = collect_legacy_storage(db_dir_, "app://volantis", file_base, 4714);
  EXPECT_TRUE(r.items.empty());
  EXPECT_NE(r.failure.find("cannot create temporary folder"), std::string::npos) << r.failure;
}

TEST(DumpLegacyStorage, FailureGivesStatusThreeWithTheObjectStillPrinted) {
  TempDir root;
  const fs::path db_dir = root.path() / "db", base = root.path() / "run";
  fs::create_directories(base);
  {
    auto db = open_db(db_dir);
    // Never compacted, so the records are only in the log.
    put_all(*db, legacy_records());
  }
  // Places a symlink where this process's copy would go, so the in-process dump fails on it.
  fs::create_directory_symlink(root.path(), base / temp_folder_name(::getpid()));
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  // The runtime folder is read from the environment, so it is set here and restored right after
  // the call.
  setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = dump_legacy_storage(db_dir.string(), "app://volantis", out, err);
  old ? setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  // Rewinds and reads the whole temporary stream, then closes it.
  auto read_all = [](std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
  };
  EXPECT_EQ(status, 3);
  EXPECT_EQ(read_all(out), "{}\n");
  EXPECT_NE(read_all(err).find("symbolic link"), std::string::npos);
}

TEST(TempBase, TakesTheFirstExistingFolderAndCreatesNone) {
  TempDir root;
  const std::string run = (root.path() / "run").string(), tmp = (root.path() / "tmp").string();
  const std::string missing = (root.path() / "gone").string();
  fs::create_directories(run);
  fs::create_directories(tmp);
  std::ofstream(root.path() / "file") << "x";
  const std::string file = (root.path() / "file").string();
  const char* saved_xdg = std::getenv("XDG_RUNTIME_DIR");
  const char* saved_tmp = std::getenv("TMPDIR");
  const std::string xdg = saved_xdg ? saved_xdg : "", tmpdir = saved_tmp ? saved_tmp : "";
  struct Case {
    const char* xdg;
    const char* tmpdir;
    std::string want;
  };
  // The first value that names an existing folder is used, runtime folder before TMPDIR, and
  // "/tmp" comes last. Unset, empty, missing, file and "relative" values all fall through.
  const std::vector<Case> cases = {
      {run.c_str(), tmp.c_str(), run},
      {nullptr, tmp.c_str(), tmp},
      {"", tmp.c_str(), tmp},
      {missing.c_str(), tmp.c_str(), tmp},  // a missing runtime folder is not made
      {file.c_str(), tmp.c_str(), tmp},
      {missing.c_str(), missing.c_str(), "/tmp"},
      {"relative", nullptr, "/tmp"},
      {nullptr, nullptr, "/tmp"},
  };
  for (const auto& c : cases) {
    c.xdg ? setenv("XDG_RUNTIME_DIR", c.xdg, 1) : unsetenv("XDG_RUNTIME_DIR");
    c.tmpdir ? setenv("TMPDIR", c.tmpdir, 1) : unsetenv("TMPDIR");
    EXPECT_EQ(temp_base_from_env(), fs::path(c.want)) << (c.xdg ? c.xdg : "(unset)");
  }
  saved_xdg ? setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  saved_tmp ? setenv("TMPDIR", tmpdir.c_str(), 1) : unsetenv("TMPDIR");
  // Looking up a missing runtime folder did not create it.
  EXPECT_FALSE(fs::exists(missing));
  // The copy folder name is a fixed prefix followed by the decimal process id.
  EXPECT_EQ(temp_folder_name(4711), "volantis-ls-mig-4711");
}

}  // namespace
}  // namespace volantis
