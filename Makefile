# Two commands set up and go on a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps ui build run test clean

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

clean:
	rm -rf $(BUILD) dist
