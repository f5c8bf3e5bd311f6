/*
 * Checks the host's link rules: which URLs open_external_link, open_clicked_link and
 * guarded_opener pass on, how navigation and new-window requests are decided, and how
 * rate_limited_opener spaces out opens. Every case builds a fresh RecordingOpener, whose opener
 * records each URL handed to it and fails the ones listed, so the recorded list shows exactly
 * which opens the code under test attempted, including fall-backs. The policies take a flag for a
 * player's gesture; each policy case runs once with it and once without, and without it nothing
 * may be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "identity.h"
#include "links.h"

namespace volantis {
namespace {

// Records what would be opened; fails for URLs listed in `failing`.
struct RecordingOpener {
  std::vector<std::string> opened;
  std::vector<std::string> failing;
  // The lambda captures this, so the recorder must outlive the returned opener; a URL is recorded
  // before the failing list is checked, so failed opens appear too.
  Opener fn() {
    return [this](const std::string& url) {
      opened.push_back(url);
      for (const auto& f : failing) {
        if (f == url) return false;
      }
      return true;
    };
  }
};

using Urls = std::vector<std::string>;

TEST(OpenExternalLink, OpensWebAddressesAndTheStoreLinkOnly) {
  const std::string store_lower = "ms-windows-store://search/?query=volantis%20pro";
  const std::string store_upper = "MS-WINDOWS-STORE://SEARCH/?QUERY=VOLANTIS%20PRO";
  // Pins the length at 47 so the 46-character prefix in the cases is exactly one character short.
  ASSERT_EQ(store_lower.size(), 47u);
  struct Case {
    std::string url;
    Urls failing;
    Urls want;
  };
  // Only http and https in lowercase, and the exact Store search link in any case, are opened; a
  // failed Store open falls back once to the web search, with no further attempt if that fails;
  // mailto, tel, other Store links and uppercase HTTPS are never opened here.
  const std::vector<Case> cases = {
      {"https://example.com/a?b=c", {}, {"https://example.com/a?b=c"}},
      {"http://example.com/", {}, {"http://example.com/"}},
      {"https://example.com/", {"https://example.com/"}, {"https://example.com/"}},  // no retry
      {std::string(kStoreSearchLink), {}, {std::string(kStoreSearchLink)}},
      {store_lower, {}, {store_lower}},
      {store_upper, {}, {store_upper}},
      // No Store app: exactly one fall-back to the web catalogue.
      {store_lower, {store_lower}, {store_lower, std::string(kStoreWebSearch)}},
      {store_lower,
       {store_lower, std::string(kStoreWebSearch)},
       {store_lower, std::string(kStoreWebSearch)}},
      {store_lower + "x", {}, {}},
      {store_lower.substr(0, 46), {}, {}},
      {"ms-windows-store://pdp/?productid=9XYZ", {}, {}},
      {"mailto:pilot@example.com", {}, {}},
      {"tel:+8610", {}, {}},
      {"file:///etc/passwd", {}, {}},
      {"javascript:alert(1)", {}, {}},
      {"HTTPS://example.com/", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingOpener rec;
    rec.failing = c.failing;
    open_external_link(c.url, rec.fn());
    EXPECT_EQ(rec.opened, c.want);
  }
}

TEST(OpenClickedLink, OpensTheFourLinkKinds) {
  // Clicked links also open mailto and tel, matched regardless of case, but "mailto" without a
  // colon, ftp, file and the asset scheme are refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.com/", true},     {"http://example.com/", true},
      {"mailto:pilot@example.com", true}, {"tel:+8610", true},
      {"MAILTO:pilot@example.com", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},     {"ftp://example.com/", false},
      {"volantis://localhost/x", false},  {"mailto", false},
  };
  for (const auto& [url, want] : cases) {
    SCOPED_TRACE(url);
    RecordingOpener rec;
    open_clicked_link(url, rec.fn());
    EXPECT_EQ(rec.opened, want ? Urls{url} : Urls{});
  }
}

TEST(GuardedOpener, RefusesEverythingOutsideTheAllowList) {
  // Allowed URLs reach the inner opener unchanged; an empty host or address, spaces, control
  // characters, a backslash or a leading option are refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.com/a", true},
      {"http://example.com", true},
      {"mailto:pilot@example.com", true},
      {"tel:+8610", true},
      {std::string(kStoreSearchLink), true},
      {"ms-windows-store://search/?query=volantis%20pro", true},
      {"ms-windows-store://pdp/?productid=9XYZ", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:///etc/passwd", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--option", false},
      {"https://example.com\\@evil/", false},
      {"mailto:", false},
      {"-x https://example.com/", false},
      {"", false},
  };
  for (const auto& [url, want] : cases) {
    SCOPED_TRACE(url);
    RecordingOpener rec;
    // An allowed URL returns the inner opener's result; a refused one returns false without
    // reaching the inner opener.
    const Opener guarded = guarded_opener(rec.fn());
    EXPECT_EQ(guarded(url), want);
    EXPECT_EQ(rec.opened, want ? Urls{url} : Urls{});
  }
}

TEST(NavigationPolicy, AllowsOnlyTheExactAssetOrigin) {
  const std::string origin(kAssetOrigin);
  struct Case {
    std::string url;
    Decision want;
    Urls opened;
  };
  // The asset origin is matched regardless of case, with or without a path, query or fragment;
  // another host, user info or a port is cancelled, and cancelled web addresses are opened outside
  // only with a gesture.
  const std::vector<Case> cases = {
      {"volantis://localhost/index.html", Decision::kAllow, {}},
      {"volantis://localhost/index.html?store=1", Decision::kAllow, {}},
      {"VOLANTIS://LOCALHOST/js/main.js", Decision::kAllow, {}},
      {"volantis://localhost", Decision::kAllow, {}},
      {"volantis://localhost#x", Decision::kAllow, {}},
      {"volantis://localhost.evil.com/", Decision::kCancel, {}},
      {"volantis://localhost@evil.com/", Decision::kCancel, {}},
      {"volantis://localhost:8080/", Decision::kCancel, {}},
      {"volantis://other/", Decision::kCancel, {}},
      {"file:///etc/passwd", Decision::kCancel, {}},
      {"https://localhost/", Decision::kCancel, {"https://localhost/"}},
      {"https://example.com/", Decision::kCancel, {"https://example.com/"}},
      {"about:blank", Decision::kCancel, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingOpener rec;
    EXPECT_EQ(navigation_policy(c.url, origin, rec.fn(), true), c.want);
    EXPECT_EQ(rec.opened, c.opened);
    // Without the player's gesture (an iframe, a script) nothing leaves the page.
    RecordingOpener quiet;
    EXPECT_EQ(navigation_policy(c.url, origin, quiet.fn(), false), c.want);
    EXPECT_EQ(quiet.opened, Urls{});
  }
}

TEST(NewWindowPolicy, AlwaysDeniesAndOpensOnlyWhatOpenExternalLinkOpens) {
  // Every new window is cancelled; only what open_external_link accepts is opened, so mailto is
  // not, although a click would open it.
  const std::vector<std::pair<std::string, Urls>> cases = {
      {"https://example.com/", {"https://example.com/"}},
      {"ms-windows-store://search/?query=volantis%20pro",
       {"ms-windows-store://search/?query=volantis%20pro"}},
      {"mailto:pilot@example.com", {}},
      {"file:///etc/passwd", {}},
      {"volantis://localhost/index.html", {}},
  };
  for (const auto& [url, opened] : cases) {
    SCOPED_TRACE(url);
    RecordingOpener rec;
    EXPECT_EQ(new_window_policy(url, rec.fn(), true), Decision::kCancel);
    EXPECT_EQ(rec.opened, opened);
    RecordingOpener quiet;
    EXPECT_EQ(new_window_policy(url, quiet.fn(), false), Decision::kCancel);
    EXPECT_EQ(quiet.opened, Urls{});
  }
}

TEST(RateLimitedOpener, AtMostAFewOpensInAnyWindow) {
  using namespace std::chrono_literals;
  // The clock starts at 100 s and the clock lambda reads t by reference, so each advance of t
  // moves the opener's time.
  auto t = std::chrono::steady_clock::time_point{} + 100s;
  RecordingOpener rec;
  // At most three opens within any 1000 ms window.
  const Opener open = rate_limited_opener(rec.fn(), 3, 1000ms, [&] { return t; });
  struct Step {
    std::chrono::milliseconds advance;
    bool want;
  };
  // Relative times 0, 100 and 200 pass and 300 and 800 are refused; at 1000 the open at 0 has left
  // the window, so it passes, and refusals take no place in the window; after a 2 s pause three
  // pass again.
  const std::vector<Step> steps = {
      {0ms, true},    {100ms, true},  {100ms, true}, {100ms, false},  // a burst: three pass
      {500ms, false}, {200ms, true},                                  // 1 s after the first
      {0ms, false},   {2000ms, true}, {0ms, true},   {0ms, true},    {0ms, false},
  };
  int passed = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    t += steps[i].advance;
    EXPECT_EQ(open("https://example.com/" + std::to_string(i)), steps[i].want) << "step " << i;
    passed += steps[i].want ? 1 : 0;
  }
  // Refused calls never reach the inner opener.
  EXPECT_EQ(rec.opened.size(), static_cast<std::size_t>(passed));
}

}  // namespace
}  // namespace volantis
