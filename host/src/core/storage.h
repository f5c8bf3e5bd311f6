// Reading the local storage left by the earlier desktop edition (a LevelDB folder).
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace volantis {

// One encoded string of the legacy local storage: a format byte (0 UTF-16LE, 1 Latin-1)
// and the text. Returns UTF-8, or nothing when the bytes are not decodable.
std::optional<std::string> decode_storage_string(std::string_view bytes);

struct DumpOutcome {
  std::map<std::string, std::string> items;  // ordered by UTF-8 bytes
  std::string failure;  // empty when the database was read completely or is absent
};

// Per-user base of the temporary copy: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp
// (only absolute values count).
std::filesystem::path temp_base_from_env();

// "volantis-ls-mig-" + pid.
std::string temp_folder_name(long pid);

// Copies `folder` (without LOCK) into base/temp_folder_name(pid), created exclusively with
// mode 0700, reads every item of `origin` from the copy and removes the copy.
DumpOutcome collect_legacy_storage(const std::filesystem::path& folder, std::string_view origin,
                                   const std::filesystem::path& temp_base, long pid);

// Creates `dir` for this process alone with mode 0700: a symlink in its place is refused,
// a stale folder is removed first, and creation fails if anything is there by then.
bool make_private_folder(const std::filesystem::path& dir, std::string& failure);

// Copies every regular file of `from` except LOCK into `to`; sub-folders and special files
// are left out. Failures to list or copy are noted in `failure` (the first one is kept).
void copy_database_files(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::string& failure);

// The compact JSON object of the items, as printed.
std::string items_to_json(const std::map<std::string, std::string>& items);

// Prints the JSON object and a line feed on `out`. Returns 0; 3 (after a one-line reason
// on `err`) when the database exists but could not be read completely; 1 when writing
// to `out` failed.
int dump_legacy_storage(const std::string& folder, const std::string& origin, std::FILE* out,
                        std::FILE* err);

}  // namespace volantis
