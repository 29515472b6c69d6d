# Thin wrapper around CMake. `make run` and `make test` each install the
# Debian packages that are missing, configure, build, then run.

BUILD      ?= build
SANITIZED  ?= build/sanitized
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

RUN_DEPS   = cmake make g++ pkg-config libncurses-dev libcairo2-dev fonts-dejavu-core libcups2-dev libcsv-dev libinih-dev \
             libmicrohttpd-dev nlohmann-json3-dev libqrencode-dev
# cups: the print scheduler and its socket backend, of which the tests run a
# private copy (tools/install-deps installs it without starting the
# system's); cups-client: lpadmin, cupsdisable, cupsenable, cancel.
# libcurl4-openssl-dev: the HTTP client of the server's tests; chromium,
# chromium-driver, python3-selenium: the headless browser its page is
# tested in (installed without their recommendations).
TEST_DEPS  = $(RUN_DEPS) googletest libgtest-dev libvterm-dev libzxing-dev cups cups-client \
             libcurl4-openssl-dev chromium chromium-driver python3-selenium
# time: /usr/bin/time, which the start-up benchmark reads peak memory from.
BENCH_DEPS = $(TEST_DEPS) libbenchmark-dev time
FUZZ_DEPS  = $(TEST_DEPS) clang libclang-rt-dev

.PHONY: run test build bench fuzz install clean deps-run deps-test deps-bench deps-fuzz

run: deps-run build
	./$(BUILD)/stripewright

build:
	cmake -S . -B $(BUILD) -DSTRIPEWRIGHT_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: deps-test
	cmake -S . -B $(SANITIZED) -DCMAKE_BUILD_TYPE=Debug -DSTRIPEWRIGHT_SANITIZE=ON -DSTRIPEWRIGHT_WERROR=ON >/dev/null
	cmake --build $(SANITIZED) -j $(JOBS)
	cd $(SANITIZED) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps-bench
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DSTRIPEWRIGHT_TESTS=ON -DSTRIPEWRIGHT_BENCH=ON >/dev/null
	cmake --build $(BUILD)/bench -j $(JOBS)
	$(BUILD)/bench/bench/run_benchmarks

fuzz: deps-fuzz
	CXX=clang++ cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=Debug -DSTRIPEWRIGHT_TESTS=OFF -DSTRIPEWRIGHT_FUZZ=ON >/dev/null
	cmake --build $(BUILD)/fuzz -j $(JOBS)

# Stripped binaries. Without a build yet, the packages it needs are
# installed first; a build that is there was made with them, so no package
# installer runs (nor sudo, for a `sudo make install` after `make build`).
install:
	@[ -x $(BUILD)/stripewright ] || ./tools/install-deps $(RUN_DEPS)
	@$(MAKE) --no-print-directory build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD)

deps-run:
	@./tools/install-deps $(RUN_DEPS)
deps-test:
	@./tools/install-deps $(TEST_DEPS)
deps-bench:
	@./tools/install-deps $(BENCH_DEPS)
deps-fuzz:
	@./tools/install-deps $(FUZZ_DEPS)
