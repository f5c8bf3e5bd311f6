// Reading the local storage left by the earlier desktop edition (a LevelDB folder).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace volantis {

// One encoded string of the legacy local storage: a format byte (0 UTF-16LE, 1 Latin-1)
// and the text. Returns UTF-8, or nothing when the bytes are not decodable.
std::optional<std::string> decode_storage_string(std::string_view bytes);

// The same into `out` (reused by the reader to spare an allocation per record).
bool decode_storage_string_into(std::string_view bytes, std::string& out);

struct DumpOutcome {
  std::map<std::string, std::string> items;  // ordered by UTF-8 bytes
  std::string failure;  // empty when the database was read completely or is absent
};

struct DumpLimits {
  // The reader is stopped after this long; what it sent by then is kept.
  std::chrono::milliseconds deadline{15000};
  // A database file larger than this is not copied (local storage is a few MiB at most).
  std::uintmax_t max_file_bytes = std::uintmax_t{256} << 20;
};

// Per-user base of the temporary copy: the first of $XDG_RUNTIME_DIR, $TMPDIR and /tmp that
// is an absolute path to an existing folder. Nothing is created here.
std::filesystem::path temp_base_from_env();

// "volantis-ls-mig-" + pid.
std::string temp_folder_name(long pid);

// True for the names of the files a LevelDB database reads: CURRENT, MANIFEST-<n>, <n>.log,
// <n>.ldb and <n>.sst (digits only in <n>).
bool is_database_file_name(std::string_view name);

// Copies `folder`'s database files into base/temp_folder_name(pid), created exclusively with
// mode 0700, reads every item of `origin` from the copy in a child process (with paranoid
// checks and checksum verification) and removes the copy. Whatever stops the read early
// (damage, a crash or hang of the reader, a refused file) is named in `failure`, and the
// items read until then are kept.
DumpOutcome collect_legacy_storage(const std::filesystem::path& folder, std::string_view origin,
                                   const std::filesystem::path& temp_base, long pid,
                                   const DumpLimits& limits = {});

// Creates `dir` for this process alone with mode 0700 inside an existing parent: a symlink
// in its place is refused, a stale folder is removed first, and creation fails if anything
// is there by then.
bool make_private_folder(const std::filesystem::path& dir, std::string& failure);

// Copies the regular files of `from` whose names are database file names into `to`; other
// names (LOCK, LOG, stray files), sub-folders, special files and files larger than
// `max_file_bytes` are left out, the last with a note. Failures to list or copy are noted in
// `failure` (the first one is kept). Returns the table files copied: number to size.
std::map<std::uint64_t, std::uintmax_t> copy_database_files(
    const std::filesystem::path& from, const std::filesystem::path& to, std::string& failure,
    std::uintmax_t max_file_bytes = DumpLimits{}.max_file_bytes);

// Where a contained reader sends what it finds.
class ItemSink {
 public:
  virtual ~ItemSink() = default;
  virtual void item(std::string_view key, std::string_view value) = 0;
  virtual void fail(std::string_view reason) = 0;
};

// Runs `read` in a child process and collects its items into `result` as they arrive. When
// the child dies, ends without finishing or outlives `deadline` (it is then killed), the items
// received so far stay and `result.failure` says why, with the child's last line of standard
// error when it left one.
void read_contained(const std::function<void(ItemSink&)>& read, std::chrono::milliseconds deadline,
                    DumpOutcome& result);

// The compact JSON object of the items, as printed.
std::string items_to_json(const std::map<std::string, std::string>& items);

// Prints the JSON object and a line feed on `out`. Returns 0; 3 (after a one-line reason
// on `err`) when the database exists but could not be read completely; 1 (with a reason on
// `err`) when writing to `out` failed.
int dump_legacy_storage(const std::string& folder, const std::string& origin, std::FILE* out,
                        std::FILE* err);

}  // namespace volantis
