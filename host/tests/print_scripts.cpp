// Prints the injected page scripts as JSON for the Node behaviour check.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "page_scripts.h"

int main() {
  nlohmann::json j;
  j["shell"] = volantis::page_shell_script("window.__invoke");
  j["links"] = volantis::link_click_script("window.__openLink");
  std::puts(j.dump().c_str());
  return 0;
}
