// Start-up decisions of the host: argument dispatch, Store detection, start URL.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace volantis {

inline constexpr std::string_view kDumpSwitch = "--dump-electron-ls";
inline constexpr std::string_view kDefaultLegacyOrigin = "app://volantis";

struct DumpRequest {
  std::string folder;
  std::string origin;
};

// Selects the dump when at least two arguments follow the program name and the first of
// them is exactly the dump switch; `args` excludes the program name.
std::optional<DumpRequest> select_dump(std::span<const std::string> args);

// Runs the dump or, for every other command line, `start_game`; returns the exit status.
int run_host(int argc, char** argv, const std::function<int()>& start_game);

// True when the executable's path, ASCII-lower-cased, contains "\windowsapps\".
// No path (it could not be obtained) answers false.
bool is_store_install(const std::optional<std::string>& exe_path);

// The same decision from the UTF-16 path Windows reports; unpaired surrogates become U+FFFD.
bool is_store_install_utf16(const std::optional<std::u16string>& exe_path);

// The asset origin's "/index.html", with "?store=1" for a Store installation.
std::string start_url(std::string_view asset_origin, bool store_install);

}  // namespace volantis
