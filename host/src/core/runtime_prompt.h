// The message shown when the web-view runtime cannot start, per platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace volantis {

inline constexpr unsigned kMbYesNo = 0x04;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr int kIdYes = 6;
inline constexpr std::string_view kWebView2DownloadPage =
    "https://developer.microsoft.com/microsoft-edge/webview2/#download";

struct RuntimePrompt {
  std::string caption;
  std::string text;
  unsigned flags = 0;                        // message-box flags (Windows)
  std::optional<std::string> download_page;  // opened on "Yes" where a download applies
};

enum class Platform { kWindows, kLinux };

RuntimePrompt runtime_missing_prompt(Platform platform);

// What the host opens after the prompt closes with `answer` (a message-box result).
std::optional<std::string> runtime_prompt_action(const RuntimePrompt& prompt, int answer);

}  // namespace volantis
