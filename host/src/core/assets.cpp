/*
 * Reads and writes the packed asset blob and answers lookups on it. build_asset_blob sorts files
 * by path and writes a header, one record per file and then every compressed stream back to back.
 * AssetTable::parse checks that layout and keeps entries whose paths and data are views into the
 * blob, so the blob must outlive the table. find relies on the sorted order that parse enforces,
 * and decompress expands one entry into a string of its recorded size. content_type_for and
 * asset_key map request paths to keys and header values.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "content_types.inc"
#include "text.h"

namespace volantis {
namespace {

// Every blob starts with these four bytes; parse refuses anything else.
constexpr char kMagic[4] = {'V', 'L', 'A', 'T'};
constexpr std::uint32_t kVersion = 1;

// Bounds-checked cursor over the blob: a read fails rather than run past the end, and a failed
// read leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  bool u32(std::uint32_t& v) { return get(&v, 4); }
  bool u64(std::uint64_t& v) { return get(&v, 8); }
  bool bytes(std::size_t n, std::span<const std::uint8_t>& out) {
    // pos_ never exceeds data_.size(), so the subtraction cannot wrap and n is compared with what
    // is left.
    if (n > data_.size() - pos_) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t pos() const { return pos_; }

 private:
  bool get(void* v, std::size_t n) {
    if (n > data_.size() - pos_) return false;
    std::memcpy(v, data_.data() + pos_, n);  // the build and target machines are little-endian
    pos_ += n;
    return true;
  }
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// Appends the raw bytes of a value, so integers are written in the machine's byte order, the same
// one Reader reads back.
void put(std::string& out, const void* v, std::size_t n) {
  out.append(static_cast<const char*>(v), n);
}

}  // namespace

std::optional<AssetTable> AssetTable::parse(std::span<const std::uint8_t> blob) {
  Reader r(blob);
  std::span<const std::uint8_t> magic;
  std::uint32_t version = 0, count = 0;
  if (!r.bytes(4, magic) || std::memcmp(magic.data(), kMagic, 4) != 0) return std::nullopt;
  if (!r.u32(version) || version != kVersion || !r.u32(count)) return std::nullopt;
  // All records are read before any data is checked, because offsets are relative to the data
  // area, which starts only after the last record.
  struct Raw {
    std::string_view path;
    std::uint64_t size, offset, length;
  };
  std::vector<Raw> raw;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t len = 0;
    std::span<const std::uint8_t> path;
    Raw e{};
    if (!r.u32(len) || !r.bytes(len, path) || !r.u64(e.size) || !r.u64(e.offset) ||
        !r.u64(e.length)) {
      return std::nullopt;
    }
    e.path = std::string_view(reinterpret_cast<const char*>(path.data()), path.size());
    if (!e.path.starts_with('/')) return std::nullopt;
    // Paths must be strictly increasing: a repeated or out-of-order path makes the blob invalid,
    // and that order is what lets find use a binary search.
    if (!raw.empty() && !(raw.back().path < e.path)) return std::nullopt;  // sorted, unique
    raw.push_back(e);
  }
  const auto data = blob.subspan(r.pos());
  AssetTable table;
  for (const Raw& e : raw) {
    // Written so that no sum can overflow: with a 100-byte data area, offset 90 and length 20 fail
    // because 20 > 100 - 90.
    if (e.offset > data.size() || e.length > data.size() - e.offset) return std::nullopt;
    table.entries_.push_back({e.path, e.size, data.subspan(e.offset, e.length)});
  }
  return table;
}

const AssetEntry* AssetTable::find(std::string_view path) const {
  // Binary search for the first entry not less than the key; the equality test then confirms the
  // hit, so "/js" lands on "/js/main.js" and yields null.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  return it != entries_.end() && it->path == path ? &*it : nullptr;
}

std::uint64_t AssetTable::compressed_bytes() const {
  std::uint64_t n = 0;
  for (const auto& e : entries_) n += e.brotli.size();
  return n;
}

std::uint64_t AssetTable::raw_bytes() const {
  std::uint64_t n = 0;
  for (const auto& e : entries_) n += e.size;
  return n;
}

bool decompress(const AssetEntry& entry, std::string& out) {
  // The buffer has exactly the recorded size and decoded starts as that capacity; the decoder sets
  // it to the bytes produced, so success also requires it to equal entry.size.
  out.resize(entry.size);
  // A stream that decodes to more than the recorded size fails for want of room.
  std::uint8_t dummy = 0;
  // An empty string offers no writable byte to point at, so a zero-size entry decodes into a local
  // byte instead.
  auto* dst = entry.size == 0 ? &dummy : reinterpret_cast<std::uint8_t*>(out.data());
  std::size_t decoded = entry.size;
  const auto result =
      BrotliDecoderDecompress(entry.brotli.size(), entry.brotli.data(), &decoded, dst);
  return result == BROTLI_DECODER_RESULT_SUCCESS && decoded == entry.size;
}

std::string build_asset_blob(std::vector<PackedFile> files) {
  // Sorting gives the order parse requires; paths must also be distinct and begin with '/', or
  // parse refuses the result.
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.path < b.path; });
  std::string out(kMagic, 4);
  const std::uint32_t version = kVersion;
  const auto count = static_cast<std::uint32_t>(files.size());
  put(out, &version, 4);
  put(out, &count, 4);
  // Offsets run on from one stream to the next: compressed lengths 10, 4 and 7 get offsets 0, 10
  // and 14, matching the order in which the streams are appended below.
  std::uint64_t offset = 0;
  for (const auto& f : files) {
    const auto len = static_cast<std::uint32_t>(f.path.size());
    const std::uint64_t length = f.brotli.size();
    put(out, &len, 4);
    out += f.path;
    put(out, &f.size, 8);
    put(out, &offset, 8);
    put(out, &length, 8);
    offset += length;
  }
  for (const auto& f : files) out += f.brotli;
  return out;
}

std::string_view asset_key(std::string_view request_path) {
  return request_path == "/" ? std::string_view("/index.html") : request_path;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      VOLANTIS_CONTENT_TYPES_names};
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      VOLANTIS_CONTENT_TYPES_extensions};
  // Only the last path segment is matched, lower-cased: "/docs/LICENSE" is looked up as "license",
  // "/js/App.JS" as "app.js".
  const auto slash = path.rfind('/');
  const std::string name =
      ascii_lower(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  // Whole-name matches are tried first, so files with no extension can still have a type.
  for (const auto& [n, type] : kNames) {
    if (n == name) return type;
  }
  // The extension is what follows the last dot: "a.tar.gz" yields "gz"; a name with no dot gets
  // the default type.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return VOLANTIS_CONTENT_TYPE_DEFAULT;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return VOLANTIS_CONTENT_TYPE_DEFAULT;
}

}  // namespace volantis
