// The page's background worker for 4×4 scrambles: a scramble takes a few
// hundred milliseconds to search and its tables (about 8 MiB) a few hundred
// to make ready, far too long for the page's own thread. It fetches
// the solver's distance tables (tables4.bin, from the page's own address;
// without it they are built here, a second or two more), makes the rest, then
// makes as many random-state scrambles as the page has asked for, one at a
// time, posting each as { moves }. A fault is posted as { error } and ends
// the work: the page keeps its random-turn scrambles.
import { loadTables4, prepare4, scramble4 } from '../search/four/random-state-4x4.js';

let owed = 0;
let failed = false;

const loaded = fetch(new URL('./tables4.bin', import.meta.url))
  .then((r) => (r.ok ? r.arrayBuffer() : null))
  .then((bytes) => bytes && loadTables4(bytes))
  .catch(() => {});

async function work() {
  await loaded;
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
