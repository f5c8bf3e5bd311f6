// Helpers shared by the host tests.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace volantis::test {

inline std::string brotli(const std::string& in, int quality = 5) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  // Zero from the bound means the input is too large to bound, so a fallback buffer size is used.
  if (size == 0) size = in.size() + 64;
  std::string out(size, '\0');
  // `size` goes in as the buffer capacity and comes back as the compressed length, which the next
  // line trims to.
  BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                        reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "volantis-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder for the current user
    // only.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Gives the owner full access again in case a test narrowed it, so remove_all can enter and
    // empty the folder. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // Not copyable, so each folder is removed by exactly one destructor.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace volantis::test
