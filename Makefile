# Two entry points for players and developers; everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build deps bench package install clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/kerbwise $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	scripts/run-benchmarks $(BUILD)

# The Debian package of the game, $(BUILD)/kerbwise_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# Installs the game, its menu entry, icon and metadata under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
