// Helpers shared by the host tests.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <string>

namespace volantis::test {

inline std::string brotli(const std::string& in, int quality = 5) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) size = in.size() + 64;
  std::string out(size, '\0');
  BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                        reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

}  // namespace volantis::test
