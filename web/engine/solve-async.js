// A solve that may take longer than a turn of the page: the Shortest
// method's searches run in a worker of their own (shortest-worker.js), since
// a 3×3 search takes up to a second and its tables seconds to build, which
// on the page's thread would leave every key and click unanswered. Every
// other method answers at once. Where the page cannot start a worker, or the
// worker fails, the search runs here instead: the caller cannot tell.
import { solve } from './solver.js';
import { provideShortest } from './solve-shortest.js';

const search = { worker: null, failed: false, next: 0, owed: new Map() };

function solveHere(job) {
  try {
    job.resolve(solve(job.N, job.state, job.method, job.options));
  } catch (e) {
    job.reject(e);
  }
}

// Starts the worker, so that its tables are built before the first solve.
function prepareShortest() {
  if (search.worker || search.failed || typeof Worker === 'undefined') return;
  let worker;
  try {
    worker = new Worker(new URL('./shortest-worker.js', import.meta.url), { type: 'module' });
  } catch (e) {
    console.error(e);
    search.failed = true;
    return;
  }
  worker.onmessage = (e) => {
    const { id, moves, error } = e.data;
    const job = search.owed.get(id);
    if (!job) return;
    search.owed.delete(id);
    if (error) return job.reject(new Error(error));
    // The answer is taken as it is instead of searching again on this thread.
    provideShortest(job.N, job.state, moves);
    solveHere(job);
  };
  worker.onerror = (e) => {
    console.error(`The shortest-solution worker failed: ${e.message || 'no reason given'}`);
    worker.terminate();
    search.worker = null;
    search.failed = true;
    const owed = [...search.owed.values()];
    search.owed.clear();
    owed.forEach(solveHere);
  };
  search.worker = worker;
}

// Whether a solve by `method` is searched elsewhere (and so worth a word
// that it is under way).
function solvesElsewhere(method) {
  if (method !== 'shortest') return false;
  prepareShortest();
  return !!search.worker;
}

// The solution solve() gives, as a promise.
function solveAsync(N, state, method = 'beginner', options = {}) {
  return new Promise((resolve, reject) => {
    const job = { N, state: Uint8Array.from(state), method, options, resolve, reject };
    if (!solvesElsewhere(method)) return solveHere(job);
    const id = ++search.next;
    search.owed.set(id, job);
    search.worker.postMessage({ id, N, state: Array.from(state) });
  });
}

export { prepareShortest, solvesElsewhere, solveAsync };
