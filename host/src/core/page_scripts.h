// Scripts the host injects at document start into the main frame of every document.
#pragma once

#include <string>
#include <string_view>

namespace volantis {

// The page shell script: once per document, one capture-phase keydown listener; F11
// (not on auto-repeat) invokes toggle_fullscreen, Ctrl+Shift+I invokes toggle_devtools.
// `invoke` is a JavaScript expression of a function that takes the command name.
std::string page_shell_script(std::string_view invoke);

// The link-click interceptor: primary clicks not handled by the page, without Meta or Alt,
// on anchors with an http:, https:, mailto: or tel: address that open a new window
// (target "_blank", Ctrl or Shift) are cancelled and the address is passed to `invoke`.
std::string link_click_script(std::string_view invoke);

// Page commands the host answers.
enum class PageCommand { kToggleFullscreen, kToggleDevtools, kUnknown };
PageCommand parse_page_command(std::string_view name);

}  // namespace volantis
