/*
 * Tests startup decisions as plain functions: which argument lists select the dump, that run_host
 * otherwise runs the game callback and returns its code, how an install path is recognised as a
 * store install, the start URL, and the prompt shown when the web runtime is missing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime_prompt.h"
#include "startup.h"
#include "text.h"

namespace volantis {
namespace {

struct DispatchCase {
  std::vector<std::string> args;
  // nullopt when the arguments must not select the dump.
  std::optional<DumpRequest> want;
};

TEST(Dispatch, SelectsTheDumpOnlyForTheExactSwitchFirstWithAFolder) {
  const std::vector<DispatchCase> cases = {
      {{}, std::nullopt},
      {{"--dump-electron-ls"}, std::nullopt},  // alone: too few arguments
      {{"--dump-electron-ls", "/p/ls"}, DumpRequest{"/p/ls", "app://volantis"}},
      {{"--dump-electron-ls", "/p/ls", "app://other"}, DumpRequest{"/p/ls", "app://other"}},
      {{"--dump-electron-ls", "/p/ls", "app://other", "x", "y"},
       DumpRequest{"/p/ls", "app://other"}},
      {{"--dump-electron-ls", ""}, DumpRequest{"", "app://volantis"}},
      {{"word", "--dump-electron-ls", "/p/ls"}, std::nullopt},  // must come first
      {{"--DUMP-ELECTRON-LS", "/p/ls"}, std::nullopt},
      {{"--dump-electron-ls ", "/p/ls"}, std::nullopt},
      {{"--dump-electron-l", "/p/ls"}, std::nullopt},
      {{"--dump-electron-ls=/p/ls", "x"}, std::nullopt},
      {{std::string("--dump-electron-ls\0", 19), "/p/ls"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto got = select_dump(c.args);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->folder, c.want->folder);
      EXPECT_EQ(got->origin, c.want->origin);
    }
  }
}

// run_host takes argc and argv with the program name first, so neither list here selects the dump
// and the game's 7 comes back both times.
TEST(Dispatch, RunHostStartsTheGameUnlessTheDumpIsSelected) {
  int started = 0;
  auto game = [&] {
    ++started;
    return 7;
  };
  // Writable char arrays, since argv holds char pointers.
  char prog[] = "VolantisPro", sw[] = "--dump-electron-ls", word[] = "word";
  char* alone[] = {prog, sw};
  EXPECT_EQ(run_host(2, alone, game), 7);
  char* second[] = {prog, word, sw};
  EXPECT_EQ(run_host(3, second, game), 7);
  EXPECT_EQ(started, 2);
}

TEST(StoreInstall, LooksForTheWindowsAppsFolderInAnyAsciiCase) {
  // A match needs a WindowsApps component between backslashes, compared without ASCII case; a file
  // named so, a trailing name with no separator after it, forward slashes or a space in the name
  // do not count.
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {std::nullopt, false},
      {"", false},
      {R"(C:\Program Files\WindowsApps\Corvane.VolantisPro_1.0.0_x64\VolantisPro.exe)", true},
      {R"(c:\program files\windowsapps\x\VolantisPro.exe)", true},
      {R"(D:\WINDOWSAPPS\x\VolantisPro.exe)", true},
      {R"(D:\wInDoWsApPs\VolantisPro.exe)", true},
      {R"(C:\Games\VolantisPro.exe)", false},
      {R"(C:\Games\windowsapps.exe)", false},
      {R"(C:\Games\windowsapps)", false},
      {"C:/Program Files/WindowsApps/x/VolantisPro.exe", false},  // forward slashes
      {R"(C:\Program Files\Windows Apps\x\VolantisPro.exe)", false},
      // Only A-Z are lower-cased: a dotted capital I (U+0130) is no "i".
      {"C:\\W\xC4\xB0NDOWSAPPS\\x.exe", false},
  };
  for (const auto& [path, want] : cases) {
    SCOPED_TRACE(path.value_or("<none>"));
    EXPECT_EQ(is_store_install(path), want);
  }
}

TEST(StoreInstall, Utf16PathsWithUnpairedSurrogatesStillMatch) {
  // An unpaired surrogate does not stop the match, and the lossy conversion turns a lone surrogate
  // into U+FFFD, as the last check shows.
  std::u16string path = u"C:\\Program Files\\WindowsApps\\x";
  path.push_back(u'\xD800');  // not representable: becomes U+FFFD
  path += u"\\VolantisPro.exe";
  EXPECT_TRUE(is_store_install_utf16(path));
  EXPECT_FALSE(is_store_install_utf16(std::u16string(u"C:\\Games\\windowsapps.exe")));
  EXPECT_FALSE(is_store_install_utf16(std::nullopt));
  EXPECT_EQ(utf16_to_utf8_lossy(std::u16string(u"a\xDC00"
                                               u"b")),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(StartUrl, AddsTheStoreQueryOnlyForStoreInstalls) {
  // The origin gets /index.html appended; ?store=1 is added only when the flag is true.
  EXPECT_EQ(start_url("volantis://localhost", false), "volantis://localhost/index.html");
  EXPECT_EQ(start_url("volantis://localhost", true), "volantis://localhost/index.html?store=1");
}

TEST(RuntimePrompt, WindowsAsksYesNoWithWarningAndOpensTheDownloadPageOnYes) {
  const auto p = runtime_missing_prompt(Platform::kWindows);
  EXPECT_EQ(p.caption, "Volantis Pro");
  EXPECT_EQ(p.flags, 0x34u);
  // The whole bilingual text is compared, so any wording change must be made here too.
  EXPECT_EQ(p.text,
            "翔程需要 Microsoft Edge WebView2 运行时 (Windows 11 与已更新的 Windows 10 自带)。\n\n"
            "本机未检测到 WebView2。点击「是」打开微软官方下载页, 安装后重新启动游戏。\n\n"
            "Volantis needs the Microsoft Edge WebView2 Runtime. Click Yes to open Microsoft's "
            "download page, then restart the game.");
  // Only the yes answer yields the download page; other answer codes give nullopt.
  EXPECT_EQ(runtime_prompt_action(p, kIdYes),
            "https://developer.microsoft.com/microsoft-edge/webview2/#download");
  EXPECT_EQ(runtime_prompt_action(p, 7), std::nullopt);  // IDNO
  EXPECT_EQ(runtime_prompt_action(p, 0), std::nullopt);  // closed
}

TEST(RuntimePrompt, LinuxOffersNoDownload) {
  const auto p = runtime_missing_prompt(Platform::kLinux);
  EXPECT_EQ(p.caption, "Volantis Pro");
  // Without a download page, even a yes answer leads to no action.
  EXPECT_FALSE(p.download_page.has_value());
  EXPECT_EQ(runtime_prompt_action(p, kIdYes), std::nullopt);
  EXPECT_NE(p.text.find("WebKitGTK"), std::string::npos);
}

}  // namespace
}  // namespace volantis
