# Thin driver over CMake. The build folder and the compiler can be set from the command line.
BUILD ?= build
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all build test demo bench package clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	cd examples/suite && ../../$(BUILD)/kxvalid suite.out suite.ins

# Debian package of the installed files, written into the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# Times the validator beside standard tools on generated data (minutes, about 1.1 GB under the
# build folder, deleted afterwards). Not part of test.
bench: build
	cmake --build $(BUILD) --target kxvalid_bench_data
	bash bench/run.sh $(BUILD)/kxvalid $(BUILD)/bench/kxvalid_bench_data $(BUILD)/bench-data

clean:
	rm -rf $(BUILD)
