# Thin driver over CMake. The build folder and the compiler can be set from the command line.
BUILD ?= build
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all build test demo clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	cd examples/suite && ../../$(BUILD)/kxvalid suite.out suite.ins

clean:
	rm -rf $(BUILD)
