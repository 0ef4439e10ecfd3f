# Two commands set up and go on a fresh Debian 12 machine: `make run` and `make test`.
# The builds are CMakePresets.json's: `dev` (make build) and `ci` (make test) in build/, `sanitize` in its
# own build-sanitize/ (make test runs the native unit tests there too, with its test preset's options).
PRESET ?= dev
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps ui build sanitize run test install uninstall deb clean

all: build

deps:
	bash scripts/install-deps.sh

ui: deps
	cd ui && npm run build

build: ui
	cmake --preset $(PRESET) -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

sanitize: ui
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize

run: build
	./$(BUILD)/halvix

# The CI build: warnings are errors and the standard library checks its preconditions. Exported, so that
# the tests' own `make deb` keeps that build as it is. The tests build the sanitize preset themselves,
# beside their other layers.
test: export PRESET = ci
test: build
	bash scripts/run-tests.sh $(BUILD) --sanitize

# Installs what `make build` left in $(BUILD): `sudo make install` after a build as yourself.
install:
	bash scripts/install.sh install "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

uninstall:
	bash scripts/install.sh uninstall "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

deb: build
	bash scripts/make-deb.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) build-sanitize dist
