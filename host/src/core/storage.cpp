#include "storage.h"

#include <leveldb/db.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "text.h"

namespace fs = std::filesystem;

namespace volantis {
namespace {

void note(std::string& failure, const std::string& reason) {
  if (failure.empty()) failure = reason;
}

// The reason goes on one line of standard error: paths may hold line breaks.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

}  // namespace

bool make_private_folder(const fs::path& dir, std::string& failure) {
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      note(failure, "temporary folder " + dir.string() + " is a symbolic link");
      return false;
    }
    fs::remove_all(dir, ec);
  }
  if (::mkdir(dir.c_str(), 0700) != 0) {
    note(failure, "cannot create temporary folder " + dir.string() + ": " + std::strerror(errno));
    return false;
  }
  if (::chmod(dir.c_str(), 0700) != 0) {
    note(failure, "cannot restrict temporary folder " + dir.string());
    fs::remove_all(dir, ec);
    return false;
  }
  return true;
}

void copy_database_files(const fs::path& from, const fs::path& to, std::string& failure) {
  std::error_code ec;
  fs::directory_iterator it(from, ec);
  if (ec) {
    note(failure, "cannot list " + from.string() + ": " + ec.message());
    return;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name == "LOCK") continue;
    std::error_code type_ec;
    const auto st = it->status(type_ec);  // follows links, as a file copy does
    if (type_ec) {
      note(failure, "cannot read " + it->path().string() + ": " + type_ec.message());
      continue;
    }
    if (!fs::is_regular_file(st)) continue;  // sub-folders and special files are no table
    std::error_code copy_ec;
    fs::copy_file(it->path(), to / name, copy_ec);
    if (copy_ec) note(failure, "cannot copy " + it->path().string() + ": " + copy_ec.message());
  }
  if (ec) note(failure, "cannot list " + from.string() + ": " + ec.message());
}

namespace {

void read_items(const fs::path& copy, std::string_view origin, DumpOutcome& result) {
  leveldb::Options options;
  leveldb::DB* raw = nullptr;
  const leveldb::Status open = leveldb::DB::Open(options, copy.string(), &raw);
  if (!open.ok()) {
    note(result.failure, "cannot open database: " + open.ToString());
    return;
  }
  const std::unique_ptr<leveldb::DB> db(raw);
  std::string prefix = "_";
  prefix += origin;
  prefix.push_back('\0');
  leveldb::ReadOptions read;
  read.verify_checksums = true;
  read.fill_cache = false;
  const std::unique_ptr<leveldb::Iterator> it(db->NewIterator(read));
  for (it->Seek(prefix); it->Valid(); it->Next()) {
    const leveldb::Slice key = it->key();
    if (!key.starts_with(prefix)) break;  // keys are sorted bytewise: the origin's run ended
    const auto k = decode_storage_string(
        std::string_view(key.data() + prefix.size(), key.size() - prefix.size()));
    const auto v = decode_storage_string(std::string_view(it->value().data(), it->value().size()));
    if (k && v) result.items[*k] = *v;
  }
  if (!it->status().ok()) note(result.failure, "database read stopped: " + it->status().ToString());
}

}  // namespace

std::optional<std::string> decode_storage_string(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto format = static_cast<unsigned char>(bytes[0]);
  const std::string_view text = bytes.substr(1);
  if (format == 1) return latin1_to_utf8(text);
  if (format == 0) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<char16_t> units(text.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                       (static_cast<unsigned char>(text[2 * i + 1]) << 8));
    }
    return utf16_to_utf8(units);
  }
  return std::nullopt;
}

fs::path temp_base_from_env() {
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && v[0] == '/') return fs::path(v);
  }
  return fs::path("/tmp");
}

std::string temp_folder_name(long pid) {
  return "volantis-ls-mig-" + std::to_string(pid);
}

DumpOutcome collect_legacy_storage(const fs::path& folder, std::string_view origin,
                                   const fs::path& temp_base, long pid) {
  DumpOutcome result;
  std::error_code ec;
  const auto current = fs::status(folder / "CURRENT", ec);
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    result.failure = "cannot look into " + folder.string() + ": " + ec.message();
    return result;
  }
  if (!fs::exists(current)) return result;  // not a LevelDB folder: nothing to migrate

  const fs::path copy = temp_base / temp_folder_name(pid);
  if (!make_private_folder(copy, result.failure)) return result;
  copy_database_files(folder, copy, result.failure);
  read_items(copy, origin, result);
  fs::remove_all(copy, ec);
  return result;
}

std::string items_to_json(const std::map<std::string, std::string>& items) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : items) j[k] = v;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int dump_legacy_storage(const std::string& folder, const std::string& origin, std::FILE* out,
                        std::FILE* err) {
  const DumpOutcome result =
      collect_legacy_storage(folder, origin, temp_base_from_env(), static_cast<long>(::getpid()));
  const std::string text = items_to_json(result.items) + "\n";
  const bool written =
      std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
  if (!result.failure.empty()) {
    std::fprintf(err, "legacy storage not read completely: %s\n", one_line(result.failure).c_str());
    std::fflush(err);
  }
  if (!written) return 1;
  return result.failure.empty() ? 0 : 3;
}

}  // namespace volantis
