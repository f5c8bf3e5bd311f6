/*
 * Turns the command line and the executable's location into start-up choices. run_host copies argv
 * after the program name and hands it to select_dump; on a match it runs the legacy-storage dump,
 * otherwise it calls start_game. The Store checks and start_url build the start URL.
 */
#include "startup.h"

#include <cstdio>

#include "storage.h"
#include "text.h"

namespace volantis {

std::optional<DumpRequest> select_dump(std::span<const std::string> args) {
  if (args.size() < 2 || args[0] != kDumpSwitch) return std::nullopt;
  DumpRequest req;
  req.folder = args[1];
  // Arguments after the third are ignored; without a third, the origin defaults to
  // kDefaultLegacyOrigin.
  req.origin = args.size() >= 3 ? args[2] : std::string(kDefaultLegacyOrigin);
  return req;
}

int run_host(int argc, char** argv, const std::function<int()>& start_game) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (auto dump = select_dump(args)) {
    // The dump's result becomes the exit status, and the game is not started.
    return dump_legacy_storage(dump->folder, dump->origin, stdout, stderr);
  }
  return start_game();
}

bool is_store_install(const std::optional<std::string>& exe_path) {
  if (!exe_path) return false;
  // Case is folded, so "\WindowsApps\" matches. Only backslash separators are recognised.
  return ascii_lower(*exe_path).find("\\windowsapps\\") != std::string::npos;
}

bool is_store_install_utf16(const std::optional<std::u16string>& exe_path) {
  if (!exe_path) return false;
  // The lossy conversion keeps a path with unpaired surrogates checkable instead of answering
  // false for it.
  return is_store_install(utf16_to_utf8_lossy(*exe_path));
}

std::string start_url(std::string_view asset_origin, bool store_install) {
  std::string url(asset_origin);
  url += "/index.html";
  if (store_install) url += "?store=1";
  return url;
}

}  // namespace volantis
