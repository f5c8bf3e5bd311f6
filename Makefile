# Volantis Pro: set-up, build, run, test and benchmarks.
# `make run` and `make test` install whatever is missing first.

SHELL := /bin/bash
BUILD ?= build
HOST_BUILD := $(BUILD)/host
JOBS ?= $(shell nproc)

.PHONY: all deps vendor web host run test lint test-unit test-flight test-host test-browser test-window bench clean format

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
	  cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null && \
	  cmake --build $(HOST_BUILD) -j $(JOBS); \
	fi

run: host
	@bash tools/run.sh

test: host
	@$(MAKE) --no-print-directory lint test-unit test-flight test-host test-browser test-window

# ESLint with a small rule set (eslint.config.js): unused and undefined names, prototype builtins.
lint:
	npx --no-install eslint .

test-unit:
	node --test tests/unit/

# Closed-loop flights through the flight harness: slower, kept out of test-unit.
test-flight:
	@if compgen -G 'tests/flight/*.test.js' >/dev/null; then node --test tests/flight/; fi

test-host:
	@if [ -f $(HOST_BUILD)/CTestTestfile.cmake ]; then \
	  ctest --test-dir $(HOST_BUILD) --output-on-failure -LE window; \
	fi

test-browser:
	node --test --test-concurrency=1 tests/browser/

test-window:
	@if [ -f $(HOST_BUILD)/CTestTestfile.cmake ]; then \
	  ctest --test-dir $(HOST_BUILD) --output-on-failure -L window; \
	fi

bench: host
	node bench/run.js

format:
	@find host -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) web/vendor
