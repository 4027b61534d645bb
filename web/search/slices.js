// Long jobs in slices: a table build or a search that takes longer than one
// turn of the page is written as a generator that yields often, and the
// caller runs it between frames up to a deadline, or to the end at once
// where nothing is drawn (a worker, the tests, the benchmark).

const now = () => (globalThis.performance ? performance.now() : Date.now());

// Runs a generator until it ends (deadline omitted) or until the deadline
// passes. Hands back { done, value }.
function runUntil(gen, deadline = Infinity) {
  for (;;) {
    const r = gen.next();
    if (r.done || now() >= deadline) return r;
  }
}

// Something built once by the generator function `build` (whose return
// value it is), a slice at a time: prepare(deadline) advances the build and
// says whether it is done; value() is the built thing, null before.
function sliced(build) {
  let value = null;
  let job = null;
  return {
    prepare(deadline = Infinity) {
      if (value !== null) return true;
      job ??= build();
      const r = runUntil(job, deadline);
      if (r.done) {
        value = r.value;
        job = null;
      }
      return value !== null;
    },
    ready: () => value !== null,
    value: () => value,
  };
}

export { now, runUntil, sliced };
