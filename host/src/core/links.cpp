/*
 * Decides what happens to URLs that leave the web view. navigation_policy and new_window_policy
 * keep only the asset origin inside the view and cancel everything else, passing it to
 * open_external_link only when a user gesture started it; open_clicked_link serves the page's
 * click interceptor. Openers are meant to be stacked: guarded_opener lets through only URLs that
 * pass is_allowed_system_url, and rate_limited_opener caps how many URLs pass per time window.
 * Every copy of a rate-limited opener shares one history deque.
 */
#include "links.h"

#include <deque>
#include <memory>

#include "text.h"

namespace volantis {
namespace {

// A string shorter than the prefix answers false instead of being compared on a shorter slice.
bool starts_with_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_iequals(s.substr(0, prefix.size()), prefix);
}

// The length must be equal, so a Store search link with anything appended (an extra query
// parameter, a fragment) does not match.
bool is_store_search_link(std::string_view url) {
  return url.size() == kStoreSearchLink.size() && ascii_iequals(url, kStoreSearchLink);
}

}  // namespace

void open_external_link(const std::string& url, const Opener& open) {
  if (url.starts_with("http://") || url.starts_with("https://")) {
    open(url);
  } else if (is_store_search_link(url)) {
    // There is only one fall-back. The web search is tried once, when opening the Store link
    // reports false, and its own result is ignored.
    if (!open(url)) open(std::string(kStoreWebSearch));
  }
}

void open_clicked_link(const std::string& url, const Opener& open) {
  for (std::string_view scheme : {"http:", "https:", "mailto:", "tel:"}) {
    if (starts_with_ci(url, scheme)) {
      open(url);
      return;
    }
  }
}

bool is_allowed_system_url(std::string_view url) {
  // Bytes up to 0x20 cover control characters and the space. Bytes above 0x7F, such as UTF-8
  // sequences, pass this test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F || c == '\\') return false;
  }
  if (is_store_search_link(url)) return true;
  if (starts_with_ci(url, "http://") || starts_with_ci(url, "https://")) {
    const std::size_t host_start = url.find("//") + 2;
    return host_start < url.size() && url[host_start] != '/';
  }
  for (std::string_view scheme : {"mailto:", "tel:"}) {
    // A scheme with nothing after it, such as "tel:", is refused.
    if (starts_with_ci(url, scheme)) return url.size() > scheme.size();
  }
  return false;
}

Opener guarded_opener(Opener raw) {
  return [raw = std::move(raw)](const std::string& url) {
    // The check short-circuits, so raw is never called for a refused URL.
    return is_allowed_system_url(url) && raw(url);
  };
}

Opener rate_limited_opener(Opener raw, int max_opens, std::chrono::milliseconds window,
                           std::function<std::chrono::steady_clock::time_point()> now) {
  auto recent = std::make_shared<std::deque<std::chrono::steady_clock::time_point>>();
  return [raw = std::move(raw), max_opens, window, now = std::move(now),
          recent](const std::string& url) {
    const auto t = now();
    while (!recent->empty() && t - recent->front() >= window) recent->pop_front();
    // A refused URL is not recorded, so refusals do not extend the block. An accepted URL is
    // recorded even when raw then fails.
    if (static_cast<int>(recent->size()) >= max_opens) return false;
    recent->push_back(t);
    return raw(url);
  };
}

bool is_same_origin(std::string_view url, std::string_view origin) {
  if (url.size() < origin.size() || !ascii_iequals(url.substr(0, origin.size()), origin)) {
    return false;
  }
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Decision navigation_policy(const std::string& url, std::string_view asset_origin,
                           const Opener& open, bool user_gesture) {
  if (is_same_origin(url, asset_origin)) return Decision::kAllow;
  if (user_gesture) open_external_link(url, open);
  return Decision::kCancel;
}

Decision new_window_policy(const std::string& url, const Opener& open, bool user_gesture) {
  if (user_gesture) open_external_link(url, open);
  return Decision::kCancel;
}

}  // namespace volantis
