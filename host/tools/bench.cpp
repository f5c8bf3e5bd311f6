// volantis-bench: measurements for bench/host.bench.js, printed as one JSON object.
//  - the embedded asset table's size against the raw files;
//  - decompressing every entry in process against `brotli -t` (full decode) on the same streams;
//  - the legacy storage dump on a generated 100,000-record database against a plain LevelDB
//    walk over the same records.
#include <fcntl.h>
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <spawn.h>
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

extern char** environ;
namespace fs = std::filesystem;

namespace {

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

bool run_quiet(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string latin1(const std::string& s) {
  std::string out(1, '\x01');
  return out.append(s);
}

}  // namespace

int main() {
  const volantis::AssetTable& table = volantis::embedded_assets();
  nlohmann::json out;
  out["entries"] = table.entries().size();
  out["raw_bytes"] = table.raw_bytes();
  out["brotli_bytes"] = table.compressed_bytes();

  std::string sink;
  out["decode_ms"] = median_ms(7, [&] {
    for (const auto& e : table.entries()) volantis::decompress(e, sink);
  });

  std::string tmpl = (fs::temp_directory_path() / "volantis-bench-XXXXXX").string();
  const fs::path work = mkdtemp(tmpl.data());
  // `-t` decodes every stream fully and discards the output, in one process.
  std::vector<std::string> cli = {"brotli", "-t"};
  for (std::size_t i = 0; i < table.entries().size(); ++i) {
    const auto& e = table.entries()[i];
    const fs::path p = work / (std::to_string(i) + ".br");
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(e.brotli.data()),
               static_cast<std::streamsize>(e.brotli.size()));
    cli.push_back(p.string());
  }
  bool cli_ok = true;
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
    db->CompactRange(nullptr, nullptr);
  }
  std::size_t items = 0, json_bytes = 0;
  out["dump_ms"] = median_ms(3, [&] {
    const auto r =
        volantis::collect_legacy_storage(db_dir, "app://volantis", work / "run", getpid());
    items = r.items.size();
    json_bytes = volantis::items_to_json(r.items).size();
  });
  out["dump_records"] = items;
  out["dump_json_bytes"] = json_bytes;
  std::size_t walked = 0;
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
  return items == static_cast<std::size_t>(kRecords) && cli_ok ? 0 : 1;
}
