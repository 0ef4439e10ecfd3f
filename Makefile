# Two commands set up and go on a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps ui build run test install uninstall deb clean

all: build

deps:
	bash scripts/install-deps.sh

ui: deps
	cd ui && npm run build

build: ui
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

run: build
	./$(BUILD)/halvix

test: build
	bash scripts/run-tests.sh $(BUILD)

# Installs what `make build` left in $(BUILD): `sudo make install` after a build as yourself.
install:
	bash scripts/install.sh install "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

uninstall:
	bash scripts/install.sh uninstall "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

deb: build
	bash scripts/make-deb.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) dist
