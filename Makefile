# Two entry points for players and developers; everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build deps bench package install clean web web-serve web-test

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

# The browser game in $(WEB_BUILD)/site/: scripts/web-setup installs emscripten and builds
# the libraries once into ~/.cache/kerbwise-web (KW_WEB_CACHE moves it).
WEB_BUILD ?= build-web
PORT ?= 8000
WEB_ENV = cache=$$(JOBS=$(JOBS) scripts/web-setup) && . "$$cache/em/env.sh"
# WEB_CMAKE_FLAGS: more options for the browser build's first configure (CI adds -DKW_UNITY=ON).
WEB_CMAKE_FLAGS ?=
WEB_CONFIGURE = [ -f $(WEB_BUILD)/build.ninja ] || emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	-DCMAKE_BUILD_TYPE=Release -DKW_BENCH=OFF -DKW_WEB_PREFIX="$$cache/prefix" -DKW_NATIVE_BUILD=$(abspath $(BUILD)) \
	$(WEB_CMAKE_FLAGS)

web:
	@$(WEB_ENV) && $(WEB_CONFIGURE) && cmake --build $(WEB_BUILD) -j $(JOBS) --target kw_web

web-serve: web
	scripts/web-serve $(WEB_BUILD)/site $(PORT)

# Unit tests under node, and the page in headless Chromium beside the desktop build's
# pictures (so the desktop build comes first).
web-test: build
	@$(WEB_ENV) && $(WEB_CONFIGURE) && cmake --build $(WEB_BUILD) -j $(JOBS) --target kw_web kw_web_tests && \
	cd $(WEB_BUILD) && ctest -L web --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
