// BENCH_SMOKE=1 runs a benchmark once on a tiny input, so the test run checks that it still works (it
// ends and prints its figures); the figures of such a run mean nothing.
export const smoke = process.env.BENCH_SMOKE === '1';

/** `full` for a real run, `tiny` for a smoke run. */
export const sized = (full, tiny) => (smoke ? tiny : full);
