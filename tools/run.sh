#!/usr/bin/env bash
# Serves the web front end on 127.0.0.1 and prints its address; open it in a browser.
# Arguments go to the server (for example --port 8080). Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node tools/serve.js "$@"
