/*
 * Builds the bilingual message shown when the web-view runtime is missing, and decides what to
 * open after it closes. On Windows the prompt is a yes/no question that carries the WebView2
 * download page. On Linux it is a plain warning with no page, so runtime_prompt_action yields
 * nothing there.
 */
#include "runtime_prompt.h"

#include "identity.h"

namespace volantis {

RuntimePrompt runtime_missing_prompt(Platform platform) {
  RuntimePrompt p;
  p.caption = std::string(kProductName);
  if (platform == Platform::kWindows) {
    p.text =
        "翔程需要 Microsoft Edge WebView2 运行时 (Windows 11 与已更新的 Windows 10 自带)。\n\n"
        "本机未检测到 WebView2。点击「是」打开微软官方下载页, 安装后重新启动游戏。\n\n"
        "Volantis needs the Microsoft Edge WebView2 Runtime. Click Yes to open Microsoft's "
        "download page, then restart the game.";
    // kMbYesNo is the flag runtime_prompt_action checks; without it, a Yes answer opens nothing.
    p.flags = kMbYesNo | kMbIconWarning;
    p.download_page = std::string(kWebView2DownloadPage);
  } else {
    // The Linux runtime comes from the distribution, so there is no download page.
    p.text =
        "翔程需要 WebKitGTK 4.1 网页运行时。\n\n"
        "本机无法启动 WebKitGTK。请用系统的软件包管理器安装 libwebkit2gtk-4.1-0, "
        "然后重新启动游戏。\n\n"
        "Volantis needs the WebKitGTK 4.1 web runtime, which could not be started. Install "
        "libwebkit2gtk-4.1-0 with your system's package manager, then restart the game.";
    p.flags = kMbIconWarning;
  }
  return p;
}

std::optional<std::string> runtime_prompt_action(const RuntimePrompt& prompt, int answer) {
  // Both conditions must hold, so a Yes from a prompt without the yes/no flag is ignored. An unset
  // download_page also yields nullopt.
  if (answer == kIdYes && (prompt.flags & kMbYesNo) != 0) return prompt.download_page;
  return std::nullopt;
}

}  // namespace volantis
