// The asset table: every file of the page root, Brotli-compressed, in one read-only blob.
//
// Blob layout (little-endian): "VLAT", u32 version (1), u32 count, then per entry
// u32 path length, path bytes, u64 raw size, u64 data offset, u64 data size; then the
// data area, to which the offsets are relative. Entries are sorted by path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace volantis {

struct AssetEntry {
  std::string_view path;   // "/index.html", "/js/main.js", ...
  std::uint64_t size = 0;  // decompressed size
  std::span<const std::uint8_t> brotli;
};

class AssetTable {
 public:
  // Reads a blob; nothing on any inconsistency (sizes, offsets, order, duplicates).
  static std::optional<AssetTable> parse(std::span<const std::uint8_t> blob);

  // Exact key lookup.
  const AssetEntry* find(std::string_view path) const;
  const std::vector<AssetEntry>& entries() const { return entries_; }
  std::uint64_t compressed_bytes() const;
  std::uint64_t raw_bytes() const;

 private:
  std::vector<AssetEntry> entries_;
};

// Brotli-decompresses an entry; false when the stream is damaged or its size differs.
bool decompress(const AssetEntry& entry, std::string& out);

struct PackedFile {
  std::string path;
  std::uint64_t size = 0;
  std::string brotli;
};

// Writes a blob from files in any order; entries are sorted by path.
std::string build_asset_blob(std::vector<PackedFile> files);

// The table embedded in this executable.
const AssetTable& embedded_assets();

// Maps a request path to a table key: "/" is "/index.html", everything else is itself.
std::string_view asset_key(std::string_view request_path);

// Content type sent for a key, by its extension (file name for LICENSE/COPYING).
std::string_view content_type_for(std::string_view path);

}  // namespace volantis
