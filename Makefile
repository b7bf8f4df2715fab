# Entry points for people and CI. Every target runs the set-up first, so a fresh
# machine needs nothing but this file.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifeq ($(CI),true)
# Warnings are errors; line tables only as debug information, which builds faster on CI's
# two cores and still gives file and line in sanitizer reports.
CMAKE_FLAGS += -DMOWMAZE_WERROR=ON '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG'
else
CMAKE_FLAGS += -DMOWMAZE_WERROR=OFF
endif

.PHONY: setup build play test test-sanitize fuzz fuzz-ci soak bench bench-build format format-check tidy clean sounds web web-serve test-web bench-web

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/mowmaze

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of
# its own: memory errors, undefined behaviour and memory still unreachable at exit fail the
# test that reached them (every test process and every game it starts). The GL driver's
# memory stays reachable: that build keeps the driver loaded until exit. SANITIZE_LEAKS=0
# turns the leak checks off.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_LEAKS ?= 1
# The GL driver draws on two threads there, as on CI's two cores, whatever the machine: with a
# dozen driver threads the leak checker itself crashes at exit (its tracer takes a SIGSEGV
# scanning the dynamic linker's thread-local blocks), before it has checked anything.
SANITIZE_ENV = LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=$(SANITIZE_LEAKS):abort_on_error=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(CMAKE_FLAGS) -DMOWMAZE_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target mowmaze_tests mowmaze_level_tests mowmaze_framerate_tests \
		mowmaze-crashloop mowmaze_jni_suite
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE framerates

# The fuzz targets (fuzz/), built with clang, libFuzzer, ASan and UBSan in a folder of their
# own, each run for FUZZ_SECONDS from the seed corpus in fuzz/corpus/<target>. New inputs go to
# the build folder's corpus; a crash stops the run, shows the end of the target's log and
# writes its input to $(FUZZ_BUILD)/crashes/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
FUZZ_TARGETS = fuzz_script fuzz_csv fuzz_level_png fuzz_assets_json fuzz_host_message \
	fuzz_purchase_json fuzz_fov_table

fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja $(CMAKE_FLAGS) -DMOWMAZE_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_BUILD)/crashes $(FUZZ_BUILD)/logs
	@for t in $(FUZZ_TARGETS); do \
		echo "== $$t ($(FUZZ_SECONDS) s, log in $(FUZZ_BUILD)/logs/$$t.log)"; \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
		if ! $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- \
			$(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t >$(FUZZ_BUILD)/logs/$$t.log 2>&1; then \
			tail -n 80 $(FUZZ_BUILD)/logs/$$t.log; exit 1; \
		fi; \
		grep '^stat::' $(FUZZ_BUILD)/logs/$$t.log; \
	done

# The same, briefly, for CI.
fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# The crash loops at length (the suite runs SOAK_CYCLES=100 of each under the label
# crashloops): SIGKILL during autoplay, then power cuts that drop unsynced writes. Both run
# and print their figures; the target fails when either found a lost commit or damage.
SOAK_CYCLES ?= 1000

# Then ten minutes of game time offscreen on two cores, with the peak resident memory.
soak: build
	@cmake --build $(BUILD) -j $(JOBS) --target bench_soak
	@status=0; for loop in kill power-cut; do \
		./$(BUILD)/mowmaze-crashloop $$loop --cycles $(SOAK_CYCLES) || status=1; \
	done; \
	MOWMAZE_SOAK_FRAMES=36000 taskset -c 0,1 $(BUILD)/bench/bench_soak || status=1; \
	exit $$status

bench: bench-build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The benchmarks are left out of the default build; CI compiles them so they cannot rot.
bench-build: build
	@cmake --build $(BUILD) -j $(JOBS) --target mowmaze_benches

# The browser build (web/): scripts/setup-web installs emscripten and Chromium and fetches the
# Debian sources of zlib, libpng and SQLite, which are built for the browser in the build
# folder once; the page and the game land in $(WEB_BUILD)/game. Assets come from the desktop
# build. make web-serve serves the page on 127.0.0.1:$(WEB_PORT); make test-web runs the
# browser tests (label browser) in headless Chromium.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs EM_CACHE=/usr/share/emscripten/cache

web: setup
	@bash scripts/setup-web $(WEB_BUILD)/src
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target mowmaze_assets
	@$(WEB_ENV) JOBS=$(JOBS) bash scripts/build-web-libs $(WEB_BUILD)
	@# A folder made when web/ was a project of its own is made again from the root project.
	@if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/web$$' $(WEB_BUILD)/game/CMakeCache.txt; then \
		rm -rf $(WEB_BUILD)/game; fi
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
		$(if $(filter true,$(CI)),-DMOWMAZE_WERROR=ON) \
		-DMOWMAZE_WEB_LIBS=$(CURDIR)/$(WEB_BUILD)/libs -DMOWMAZE_WEB_ASSETS=$(CURDIR)/$(BUILD)/assets >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/game -j $(JOBS)

web-serve: web
	@echo "Mow Maze at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/game $(WEB_PORT)

test-web: web
	@cd web/tests && npm install --no-audit --no-fund --silent >/dev/null
	ctest --test-dir $(WEB_BUILD)/game --output-on-failure -L browser

# The browser figures beside the desktop's: start-up to the first menu frame and the largest
# level's frame time, in headless Chromium and offscreen, pinned to BENCH_CPUS.
BENCH_CPUS ?= 0,1
bench-web: web
	@cd web/tests && npm install --no-audit --no-fund --silent >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/game -j $(JOBS) --target mowmaze-bench
	@cmake --build $(BUILD) -j $(JOBS) --target bench_startup bench_render
	taskset -c $(BENCH_CPUS) node bench/web/bench_web.mjs
	taskset -c $(BENCH_CPUS) $(BUILD)/bench/bench_startup --benchmark_filter='ExecToFirstInteractiveMenuFrame|StartUpBesideBare'
	taskset -c $(BENCH_CPUS) $(BUILD)/bench/bench_render --benchmark_filter='GameFrameLargestLevel/540/960'

# Writes the game's sounds (assets/sounds/*.ogg) again with the synthesiser, which needs
# libvorbis (apt-get install libvorbis-dev); the build itself only reads them.
sounds: build
	@test -x $(BUILD)/mowmaze-synth || { echo "sounds: the synthesiser needs libvorbis: apt-get install libvorbis-dev, then make sounds" >&2; exit 1; }
	./$(BUILD)/mowmaze-synth assets/sounds

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# clang-tidy with the checks of .clang-tidy over the game's and tools' sources (the tests
# are left out), on the compile commands of the build.
tidy: build
	@out=$$(run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet \
		'^$(CURDIR)/(platform|level|frontend|bus|ads|sdk|scenes|sim|app|tools)/' 2>&1); \
	if echo "$$out" | grep -E -A3 'warning:|error:'; then exit 1; fi; \
	echo "tidy: no findings"

# Fails, naming the lines, when a tracked source is not as clang-format would write it.
format-check: setup
	@clang-format --dry-run -Werror $$(git ls-files '*.h' '*.cpp') && echo "format-check: every source is formatted"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
