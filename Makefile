# Thin driver over CMake. The build folder and the compiler can be set from the command line.
BUILD ?= build
# make install: where, and under which staging root (for packagers).
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= 2
CMAKE_FLAGS ?=
# Sanitizer and fuzz builds: clang++, each in its own folder.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= read_int read_real reader run draft
# A sanitizer finding fails the test that met it, with a stack trace.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all build program test demo install bench package clean sanitize fuzz-build fuzz

all: build

# Everything: the program, the test programs (GoogleTest needed) and the man page.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKXVALID_TESTS=ON $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The programs alone (kxvalid and its companions, all that `cmake --install` installs), without
# the test programs. A build folder made here knows no tests until `make build` or `make test`
# adds them.
program:
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKXVALID_TESTS=OFF $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target kxvalid kxvalid-explain kxvalid-draft

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: program
	cd examples/suite && $(abspath $(BUILD))/kxvalid suite.out suite.ins
	@echo
	@echo "demo: 'sort' is meant to be FAILED: two of its checks fail on purpose (a count of 4 where"
	@echo "5 is expected, and UNSUCCESSFUL). heat2d and nbody pass; stream has no checks (?????) and"
	@echo "the tally leaves it out. kxvalid exits with 0 all the same: the report tells the result."
	@echo "Where each failure comes from: $(BUILD)/kxvalid-explain examples/suite/suite.out examples/suite/suite.ins"

# The programs, their manual pages, the guide and the CMake package under PREFIX (in DESTDIR).
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# Debian package of the installed files, written into the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# Times the programs beside the floors of their workloads on generated data (minutes, about 1.2 GB
# under the build folder, deleted afterwards). Not part of test.
bench: program
	cmake --build $(BUILD) -j $(JOBS) --target kxvalid-explain kxvalid-draft kxvalid_bench_programs
	bash bench/run.sh $(BUILD)/kxvalid $(BUILD)/bench $(BUILD)/bench-data

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKXVALID_SANITIZE=ON > /dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKXVALID_FUZZ=ON -DKXVALID_TESTS=OFF > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS; any finding fails.
fuzz: fuzz-build
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
