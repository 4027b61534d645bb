// The page's background worker for 4×4 scrambles: its tables (about 8 MiB)
// take seconds to build and a scramble a few hundred milliseconds to search,
// far too long for the page's own thread. It builds the tables at once, then
// makes as many random-state scrambles as the page has asked for, one at a
// time, posting each as { moves }. A fault is posted as { error } and ends
// the work: the page keeps its random-turn scrambles.
import { prepare4, scramble4 } from './random-state-4x4.js';

let owed = 0;
let failed = false;

function work() {
  if (failed || owed <= 0) return;
  try {
    prepare4();
    const { moves } = scramble4();
    owed--;
    postMessage({ moves });
  } catch (e) {
    failed = true;
    postMessage({ error: String((e && e.stack) || e) });
    return;
  }
  // Between scrambles, so that the page's requests are read.
  setTimeout(work, 0);
}

self.onmessage = (e) => {
  const first = owed === 0;
  owed += Number(e.data && e.data.want) || 0;
  if (first) setTimeout(work, 0);
};
