/*
 * Checks that parse_page_command matches command names exactly, with case and trailing spaces
 * counting, and that both script builders splice the given invoke expression into the script text.
 */
#include <gtest/gtest.h>

#include "page_scripts.h"

namespace volantis {
namespace {

TEST(PageCommand, AcceptsOnlyTheTwoCommandsByExactName) {
  const std::vector<std::pair<std::string, PageCommand>> cases = {
      {"toggle_fullscreen", PageCommand::kToggleFullscreen},
      {"toggle_devtools", PageCommand::kToggleDevtools},
      {"Toggle_Fullscreen", PageCommand::kUnknown},
      {"toggle_fullscreen ", PageCommand::kUnknown},
      {"open", PageCommand::kUnknown},
      {"", PageCommand::kUnknown},
  };
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(parse_page_command(name), want);
  }
}

TEST(PageScripts, EmbedTheInvokeExpressionAndStayOnOneStatement) {
  const std::string shell = page_shell_script("window.x.post");
  // The expression is wrapped in parentheses before the call, so any expression, not only a name,
  // can be passed.
  EXPECT_NE(shell.find("(window.x.post)(n)"), std::string::npos);
  EXPECT_EQ(shell.find('\n'), std::string::npos);
  // The leading check on window.__volantisShell returns early, so running the script again in the
  // same page does nothing more.
  EXPECT_TRUE(shell.starts_with("(function(){if(window.__volantisShell)return;"));
  const std::string links = link_click_script("window.y.post");
  EXPECT_NE(links.find("(window.y.post)(u)"), std::string::npos);
}

}  // namespace
}  // namespace volantis
