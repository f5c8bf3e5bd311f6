# Volantis Pro: set-up, build, run, test and benchmarks.
# `make run` and `make test` install whatever is missing first.

SHELL := /bin/bash
BUILD ?= build
HOST_BUILD := $(BUILD)/host
ASAN_BUILD := $(BUILD)/host-asan
JOBS ?= $(shell nproc)
# WERROR=ON turns the host's compiler warnings into errors (CI does).
WERROR ?= OFF
# Damaged databases per dump fuzz run: a quick pass in `make test`, many more in `make fuzz`.
FUZZ_CASES ?= 150
FUZZ_SEED ?= 1

.PHONY: all deps vendor web host run test lint test-unit test-flight test-host test-browser test-window test-fuzz fuzz fuzz-build bench clean format format-check

all: web host

deps:
	@bash tools/setup.sh

# The scene library and mesh decoder come from npm, never from the repository.
vendor: deps
	@mkdir -p web/vendor
	@cp -u node_modules/three/build/three.min.js web/vendor/three.min.js
	@cp -u node_modules/meshoptimizer/meshopt_decoder.js web/vendor/meshopt_decoder.js
	@cp -u node_modules/three/LICENSE web/vendor/three.LICENSE.txt
	@cp -u node_modules/meshoptimizer/LICENSE.md web/vendor/meshoptimizer.LICENSE.md
	@mkdir -p web/vendor/fonts
	@cp -u node_modules/@fontsource/b612-mono/files/b612-mono-latin-700-normal.woff2 web/vendor/fonts/B612Mono-Bold.woff2
	@cp -u node_modules/@fontsource/b612-mono/files/b612-mono-latin-400-normal.woff2 web/vendor/fonts/B612Mono-Regular.woff2
	@cp -u node_modules/@fontsource/b612-mono/LICENSE web/vendor/fonts/B612Mono.LICENSE.txt

web: vendor
	@node tools/gen-icons.js --check >/dev/null 2>&1 || node tools/gen-icons.js

host: web
	@if [ -f host/CMakeLists.txt ]; then \
	  cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Release -DVOLANTIS_WERROR=$(WERROR) >/dev/null && \
	  cmake --build $(HOST_BUILD) -j $(JOBS); \
	fi

run: host
	@bash tools/run.sh

test: host
	@$(MAKE) --no-print-directory lint test-unit test-flight test-host test-fuzz test-browser test-window

# ESLint with a small rule set (eslint.config.js): unused and undefined names, prototype builtins.
lint:
	npx --no-install eslint .

test-unit:
	node --test tests/unit/

# Closed-loop flights through the flight harness: slower, kept out of test-unit.
test-flight:
	@if compgen -G 'tests/flight/*.test.js' >/dev/null; then node --test tests/flight/; fi

# Both host test targets refuse to pass with nothing run.
test-host:
	@for t in volantis-core-tests volantis-asset-tests; do \
	  [ -x $(HOST_BUILD)/$$t ] || { echo "test-host: $(HOST_BUILD)/$$t is not built; run 'make host' first" >&2; exit 1; }; \
	done
	ctest --test-dir $(HOST_BUILD) --output-on-failure -LE window

# The dump against damaged databases, built with AddressSanitizer and UBSan in its own tree.
fuzz-build:
	@cmake -S host -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLANTIS_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j 2 --target volantis-dump-fuzz volantis-host-probe

test-fuzz: fuzz-build
	$(ASAN_BUILD)/volantis-dump-fuzz --probe $(ASAN_BUILD)/volantis-host-probe --cases $(FUZZ_CASES) --seed $(FUZZ_SEED)

fuzz: deps
	@$(MAKE) --no-print-directory test-fuzz FUZZ_CASES=5000 FUZZ_SEED=$$(date +%s)

# A browser test that hangs (a page promise that never settles) fails after 15 minutes.
test-browser:
	node --test --test-concurrency=1 --test-timeout=900000 tests/browser/

test-window:
	@for t in VolantisPro VolantisPro-fixture; do \
	  [ -x $(HOST_BUILD)/$$t ] || { echo "test-window: $(HOST_BUILD)/$$t is not built (GTK 3 and WebKitGTK 4.1 are needed); run 'make host' first" >&2; exit 1; }; \
	done
	@ctest --test-dir $(HOST_BUILD) -N -L window | grep -q 'Total Tests: [1-9]' || \
	  { echo "test-window: no window tests registered (xvfb-run and dbus-run-session are needed)" >&2; exit 1; }
	ctest --test-dir $(HOST_BUILD) --output-on-failure -L window

bench: host
	node bench/run.js

HOST_SOURCES = find host \( -name '*.cpp' -o -name '*.h' \) -print0

format:
	@$(HOST_SOURCES) | xargs -0 -r clang-format -i

format-check:
	@$(HOST_SOURCES) | xargs -0 -r clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) web/vendor
