/*
 * Builds the two JavaScript snippets the host injects. Each is an immediately invoked function
 * guarded by a window flag, so a second injection into the same document adds no second listener.
 * The caller's `invoke` expression is pasted into the script text unchanged and called inside
 * try/catch, so an exception thrown by the bridge is swallowed in the page. parse_page_command
 * maps the names the shell script sends back to host commands.
 */
#include "page_scripts.h"

namespace volantis {

std::string page_shell_script(std::string_view invoke) {
  std::string s;
  s += "(function(){if(window.__volantisShell)return;window.__volantisShell=true;";
  s += "var call=function(n){try{(";
  s += invoke;
  s += ")(n)}catch(e){}};";
  s += "window.addEventListener('keydown',function(e){";
  // Stopping immediate propagation in the capture phase hides F11 from the page's handlers. The
  // default action is prevented even on auto-repeat; only the call is skipped.
  s += "if(e.key==='F11'){e.preventDefault();e.stopImmediatePropagation();";
  s += "if(!e.repeat)call('toggle_fullscreen')}";
  s += "else if(e.ctrlKey&&e.shiftKey&&(e.key==='I'||e.key==='i')){";
  s += "e.preventDefault();e.stopImmediatePropagation();call('toggle_devtools')}";
  s += "},true)})();";
  return s;
}

std::string link_click_script(std::string_view invoke) {
  std::string s;
  s += "(function(){if(window.__volantisLinks)return;window.__volantisLinks=true;";
  s += "window.addEventListener('click',function(e){";
  s += "if(!e.isTrusted||e.defaultPrevented||e.button!==0||e.metaKey||e.altKey)return;";
  s += "var t=e.target;var a=t&&t.closest?t.closest('a[href]'):null;";
  s += "if(!a||typeof a.href!=='string')return;";
  s += "if(!(a.target==='_blank'||e.ctrlKey||e.shiftKey))return;";
  // a.href is the resolved absolute URL, so relative links are judged by their resolved scheme;
  // the i flag makes the scheme match case-insensitive.
  s += "var u=a.href;if(!/^(https?|mailto|tel):/i.test(u))return;";
  s += "e.preventDefault();try{(";
  s += invoke;
  s += ")(u)}catch(x){}";
  s += "})})();";
  return s;
}

PageCommand parse_page_command(std::string_view name) {
  if (name == "toggle_fullscreen") return PageCommand::kToggleFullscreen;
  if (name == "toggle_devtools") return PageCommand::kToggleDevtools;
  // The match is exact, so any other spelling or case yields kUnknown.
  return PageCommand::kUnknown;
}

}  // namespace volantis
