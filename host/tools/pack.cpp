// volantis-pack: compresses every file under a page root into one asset-table blob.
// Usage: volantis-pack <page-root> <blob> <cache-folder>
// Compressed streams are cached by content, so a rebuild only compresses changed files.
#include <brotli/encode.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"

namespace fs = std::filesystem;

namespace {

bool read_file(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out.flush());
}

// Writes beside `p` and renames, so an interrupted run never leaves a torn file at `p`.
bool replace_file(const fs::path& p, const std::string& data) {
  const fs::path tmp = p.string() + ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  if (write_file(tmp, data)) {
    fs::rename(tmp, p, ec);
    if (!ec) return true;
  }
  fs::remove(tmp, ec);
  return false;
}

std::string cache_key(const std::string& data) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a 64
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%016llx-%zu.br", static_cast<unsigned long long>(h), data.size());
  return buf;
}

bool compress(const std::string& in, std::string& out) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) size = in.size() + 1024;
  out.resize(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                             in.size(), reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return false;
  }
  out.resize(size);
  return true;
}

// True when `stream` decodes to exactly `data`: a cached stream is used only then, so a
// damaged cache file or two contents with one cache key never reach the table.
bool decodes_to(const std::string& stream, const std::string& data) {
  const volantis::AssetEntry entry{
      "", data.size(), {reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}};
  std::string out;
  return volantis::decompress(entry, out) && out == data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: volantis-pack <page-root> <blob> <cache-folder>\n");
    return 2;
  }
  const fs::path root = argv[1], blob = argv[2], cache = argv[3];
  std::error_code ec;
  fs::create_directories(cache, ec);
  std::vector<volantis::PackedFile> files;
  std::uint64_t raw = 0, packed = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (!it->is_regular_file()) continue;
    std::string data;
    if (!read_file(it->path(), data)) {
      std::fprintf(stderr, "volantis-pack: cannot read %s\n", it->path().c_str());
      return 1;
    }
    volantis::PackedFile f;
    f.path = "/";
    f.path += it->path().lexically_relative(root).generic_string();
    f.size = data.size();
    const fs::path cached = cache / cache_key(data);
    if (!read_file(cached, f.brotli) || !decodes_to(f.brotli, data)) {
      if (!compress(data, f.brotli)) {
        std::fprintf(stderr, "volantis-pack: cannot compress %s\n", it->path().c_str());
        return 1;
      }
      replace_file(cached, f.brotli);
    }
    raw += f.size;
    packed += f.brotli.size();
    files.push_back(std::move(f));
  }
  if (!replace_file(blob, volantis::build_asset_blob(std::move(files)))) {
    std::fprintf(stderr, "volantis-pack: cannot write %s\n", blob.c_str());
    return 1;
  }
  std::printf("volantis-pack: %s -> %llu bytes from %llu bytes\n", root.c_str(),
              static_cast<unsigned long long>(packed), static_cast<unsigned long long>(raw));
  return 0;
}
