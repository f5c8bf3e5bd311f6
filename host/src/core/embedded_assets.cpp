// The asset table linked into this executable (see asset_blob.S.in).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "assets.h"

// Start and one-past-end of the blob bytes linked into the executable; their distance is the blob
// size.
extern "C" const std::uint8_t volantis_asset_blob[];
extern "C" const std::uint8_t volantis_asset_blob_end[];

namespace volantis {

const AssetTable& embedded_assets() {
  // Parsed once, on the first call; a blob that fails to parse stops the program, so every caller
  // gets a valid table.
  static const AssetTable table = [] {
    const std::span<const std::uint8_t> blob(volantis_asset_blob, volantis_asset_blob_end);
    auto parsed = AssetTable::parse(blob);
    if (!parsed) {
      std::fprintf(stderr, "volantis: the embedded asset table is damaged\n");
      std::abort();
    }
    return *parsed;
  }();
  return table;
}

}  // namespace volantis
