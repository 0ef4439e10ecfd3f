#!/usr/bin/env bash
# run-tests.sh [BUILD=build] [--sanitize]
# Runs every test layer and ends with one line: "N passed, N failed".
#   native unit tests (ctest) in BUILD, and, with --sanitize, again in build-sanitize/ built with the
#   `sanitize` preset (ASan and UBSan; built beside the other layers), interface unit tests (Vitest),
#   page tests (Playwright on Chromium),
#   end-to-end tests of the real program (WebKitWebDriver under Xvfb), the install and package tests,
#   a smoke run of every benchmark, ESLint and Prettier in check mode over the interface sources and the
#   shell's page code, the interface's module check (scripts/ui-modules.mjs) and clang-format in check mode
#   over the C++ sources (each a failure when it finds anything).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sanitize=${2:-}
report=$(mktemp -d)
trap 'rm -rf "$report"' EXIT

passed=0
failed=0
add() { passed=$((passed + $1)); failed=$((failed + $2)); }

# The interface's lint and format checks need no build; they run beside the test layers and report last.
(cd ui && npx eslint --max-warnings=0 . >"$report/eslint.txt" 2>&1; echo $? >"$report/eslint.rc") &
lint_eslint=$!
(cd ui && npx prettier --check . >"$report/prettier.txt" 2>&1; echo $? >"$report/prettier.rc") &
lint_prettier=$!
(cd ui && npm run --silent lint:shell >"$report/shell-page.txt" 2>&1; echo $? >"$report/shell-page.rc") &
lint_shell_page=$!
# The interface's modules: no import circle, no two paths differing only by case, and the live deck and
# mixer imported as values only by the wiring and the audio folder.
(node scripts/ui-modules.mjs >"$report/ui-modules.txt" 2>&1; echo $? >"$report/ui-modules.rc") &
lint_ui_modules=$!
# The C++ sources as .clang-format writes them; `clang-format -i <file>` fixes a finding.
(find shell src config tools tests bench \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror >"$report/clang-format.txt" 2>&1
  echo $? >"$report/clang-format.rc") &
lint_cpp=$!
# The sanitiser build goes on beside the test layers, at a low priority; its ctest runs last.
# Its folder is the preset's, where its test preset (the sanitisers' options) runs the tests.
if [ "$sanitize" = --sanitize ]; then
  (nice -n 15 cmake --preset sanitize >"$report/sanitize-build.txt" 2>&1 &&
    nice -n 15 cmake --build --preset sanitize >>"$report/sanitize-build.txt" 2>&1
  echo $? >"$report/sanitize-build.rc") &
  sanitize_pid=$!
fi

ctest_layer() {
  local name=$1 title=$2
  shift 2
  echo "== $title"
  ctest "$@" --output-on-failure -j"$(nproc)" 2>&1 | tee "$report/$name.txt"
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$report/$name.txt" | tail -1)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$line")
    add $((total - bad)) "$bad"
  else
    grep -q 'No tests were found' "$report/$name.txt" || add 0 1
  fi
}
ctest_layer ctest "native unit tests (ctest)" --test-dir "$build"

echo "== interface unit tests (vitest)"
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$report/vitest.json") 2>&1 | tail -n 40
if [ -f "$report/vitest.json" ]; then
  read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numFailedTestSuites||0))' "$report/vitest.json")
  add "$p" "$f"
else
  add 0 1
fi

node_layer() {
  local name=$1 dir=$2
  [ -d "$dir" ] || return 0
  local files
  files=$(find "$dir" -name '*.test.mjs' | sort)
  [ -n "$files" ] || return 0
  echo "== $name"
  # shellcheck disable=SC2086
  # Generous: a test that first builds a test program of its own may take minutes on a small machine.
  node --test --test-concurrency=1 --test-timeout=1200000 $files 2>&1 | tee "$report/$name.txt" | grep -vE '^\s+(duration_ms|\.\.\.|---)' | tail -n 60
  # The details of every failure, which the short listing above may have cut.
  grep -E '^\s*not ok' -A14 "$report/$name.txt" | grep -vE '^\s+(duration_ms|---)' | head -n 200
  local p f c
  p=$(grep -E '^# pass [0-9]+' "$report/$name.txt" | tail -1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$report/$name.txt" | tail -1 | awk '{print $3}')
  c=$(grep -E '^# cancelled [0-9]+' "$report/$name.txt" | tail -1 | awk '{print $3}')
  # A file that timed out or crashed is "cancelled": that is a failure too.
  add "${p:-0}" $(( ${f:-1} + ${c:-0} ))
}

node_layer page-tests tests/e2e/page
node_layer app-tests tests/e2e/app
node_layer package-tests tests/package

# Every benchmark once on a tiny input (scripts/bench-smoke.sh): each one pass or one failure.
echo "== benchmarks (smoke runs)"
nice -n 10 bash scripts/bench-smoke.sh "$build" 2>&1 | tee "$report/bench.txt"
line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$report/bench.txt" | tail -1)
if [ -n "$line" ]; then
  read -r p _ f _ <<<"$line"
  add "$p" "$f"
else
  add 0 1
fi

if [ "$sanitize" = --sanitize ]; then
  wait "$sanitize_pid"
  if [ "$(cat "$report/sanitize-build.rc" 2>/dev/null)" = 0 ]; then
    # The test preset sets the sanitisers' options: a finding fails its test.
    ctest_layer ctest-sanitize "native unit tests under ASan and UBSan (ctest)" --preset sanitize
  else
    echo "== native unit tests under ASan and UBSan (ctest)"
    echo "the sanitize build failed:"
    tail -n 60 "$report/sanitize-build.txt"
    add 0 1
  fi
fi

# A finding of either check is one failure; its report is shown in full.
check_result() {
  local name=$1 pid=$2
  wait "$pid"
  echo "== $name"
  if [ "$(cat "$report/$name.rc" 2>/dev/null)" = 0 ]; then
    echo "clean"
    add 1 0
  else
    cat "$report/$name.txt"
    add 0 1
  fi
}
check_result eslint "$lint_eslint"
check_result prettier "$lint_prettier"
check_result shell-page "$lint_shell_page"
check_result ui-modules "$lint_ui_modules"
check_result clang-format "$lint_cpp"

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
