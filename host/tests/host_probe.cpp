// The host's start-up dispatch with a game start that only prints "game".
#include <cstdio>

#include "startup.h"

int main(int argc, char** argv) {
  return volantis::run_host(argc, argv, [] {
    std::puts("game");
    return 0;
  });
}
