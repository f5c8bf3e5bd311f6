// Link policies: which URLs stay in the web view and which are handed to the system.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace volantis {

// Hands a URL to the system's default handler; returns false when that failed.
using Opener = std::function<bool(const std::string& url)>;

inline constexpr std::string_view kStoreSearchLink =
    "ms-windows-store://search/?query=Volantis%20Pro";
inline constexpr std::string_view kStoreWebSearch =
    "https://apps.microsoft.com/search?query=Volantis%20Pro";

// http(s) addresses are opened; the Store search link (any ASCII case, exact length) is
// opened with one fall-back to the Store's web search when that fails; all else is dropped.
void open_external_link(const std::string& url, const Opener& open);

// The link-click interceptor's rule: http:, https:, mailto: and tel: addresses are opened.
void open_clicked_link(const std::string& url, const Opener& open);

// The last check before anything reaches the system: http, https, mailto, tel or the exact
// Store search link, with no control characters, spaces or backslashes.
bool is_allowed_system_url(std::string_view url);

// Wraps an opener so that URLs failing is_allowed_system_url never reach it.
Opener guarded_opener(Opener raw);

// Wraps an opener so that at most `max_opens` URLs reach it within any `window`; the rest are
// dropped (a page cannot flood the system with browser windows).
Opener rate_limited_opener(
    Opener raw, int max_opens, std::chrono::milliseconds window,
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now);

// True when the URL belongs to the origin exactly: same scheme and host (ASCII case
// ignored), no user info or port, followed by a path, query, fragment or nothing.
bool is_same_origin(std::string_view url, std::string_view origin);

enum class Decision { kAllow, kCancel };

// Before every navigation: the asset origin stays; anything else is cancelled, and goes to
// open_external_link only when the player's own gesture started it (an iframe or a script
// navigating by itself reaches nothing outside).
Decision navigation_policy(const std::string& url, std::string_view asset_origin,
                           const Opener& open, bool user_gesture);

// A request for a new window: always denied; open_external_link only from a user gesture.
Decision new_window_policy(const std::string& url, const Opener& open, bool user_gesture);

}  // namespace volantis
