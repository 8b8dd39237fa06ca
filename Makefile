# Front door: every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
REL_BUILD  ?= build-release
SCALAR_BUILD ?= build-scalar
JOBS       ?= $(shell nproc)
CMAKE_GEN   = cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps deps-run build run test test-fast test-scalar asan tsan package package-test bench bench-goals scalar-cli fuzz \
	screenshots format clean

# Everything the tests, sanitizers, packaging checks and screenshots need as well.
deps:
	@sh scripts/install-deps.sh

# Only what building and running the programs needs.
deps-run:
	@sh scripts/install-deps.sh run

build: deps
	@$(CMAKE_GEN) -DTEXTMILL_TESTS=ON -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The programs alone, without the tests (no GoogleTest needed).
run: deps-run
	@$(CMAKE_GEN) -DTEXTMILL_TESTS=OFF -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: start it from a desktop session, or install xvfb and run 'xvfb-run make run'."; \
	else exec $(BUILD)/bin/textmill; fi

test-fast: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole engine and command-line suite with every vector path switched off: the
# plain byte loops must give the same results.
test-scalar: deps
	@$(CMAKE_GEN) -DTEXTMILL_SCALAR=ON -DTEXTMILL_GUI=OFF -S . -B $(SCALAR_BUILD) >/dev/null
	@cmake --build $(SCALAR_BUILD) -j $(JOBS)
	@cd $(SCALAR_BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	@$(CMAKE_GEN) -DTEXTMILL_SANITIZE=ON -S . -B $(ASAN_BUILD) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The engine and command-line tests under ThreadSanitizer (the reader's and writer's
# helper threads); no Qt.
tsan: deps
	@$(CMAKE_GEN) -DTEXTMILL_TSAN=ON -DTEXTMILL_GUI=OFF -S . -B $(TSAN_BUILD) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The .deb, built in Release as packages are: $(REL_BUILD)/textmill_*.deb.
package: deps
	@cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEXTMILL_TESTS=OFF -S . -B $(REL_BUILD) >/dev/null
	@cmake --build $(REL_BUILD) --target package -j $(JOBS)

# The package unpacked and tried: CLI, GUI offscreen, work folder, desktop and AppStream files.
package-test: package
	@sh tests/package/check_package.sh $(REL_BUILD)

test: test-fast test-scalar asan tsan package-test

# The command-line program with every vector path off, for the bench's kernel rows.
scalar-cli: deps
	@$(CMAKE_GEN) -DTEXTMILL_SCALAR=ON -DTEXTMILL_GUI=OFF -S . -B $(SCALAR_BUILD) >/dev/null
	@cmake --build $(SCALAR_BUILD) --target textmill-cli -j $(JOBS)

bench: build scalar-cli
	@sh bench/run.sh $(BUILD) all $(SCALAR_BUILD)

bench-goals: build
	@sh bench/run.sh $(BUILD) goals

fuzz: deps
	@CXX=clang++ cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEXTMILL_FUZZ=ON \
	  -S . -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@sh fuzz/run.sh $(FUZZ_BUILD)

# Every window at the normal scale on a small (800x800) screen, and at twice it on a
# high-resolution one (3200x2400 pixels, scripts/screenshots-2x.json).
screenshots: build
	@mkdir -p $(BUILD)/screenshots/1x $(BUILD)/screenshots/2x
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bin/textmill_screenshots $(BUILD)/screenshots/1x
	@QT_QPA_PLATFORM="offscreen:configfile=$(CURDIR)/scripts/screenshots-2x.json" QT_SCALE_FACTOR=2 \
	  $(BUILD)/bin/textmill_screenshots $(BUILD)/screenshots/2x

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SCALAR_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(REL_BUILD)
