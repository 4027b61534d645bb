// The page's background worker for 4×4 scrambles: a scramble takes a few
// hundred milliseconds to search and its tables (about 8 MiB) a few hundred
// to make ready, far too long for the page's own thread. It fetches
// the solver's distance tables (tables4.bin, from the page's own address;
// without it they are built here, a second or two more), makes the rest, then
// makes as many random-state scrambles as the page has asked for, one at a
// time, posting each as { moves }. A fault is posted as { error } and ends
// the work: the page keeps its random-turn scrambles.
//
// It also writes set-ups for 4×4 states a stage drill asks for ({ setup:
// state, id }, answered { id, setup: moves } or { id, setupError }), ahead
// of any scrambles owed: someone is waiting for those.
import { loadTables4, prepare4, runUntil4, scramble4 } from '../search/four/random-state-4x4.js';
import { setup4Job } from '../engine/setup-4x4.js';

let owed = 0;
let failed = false;
const setups = [];
let scheduled = false;

const loaded = fetch(new URL('./tables4.bin', import.meta.url))
  .then((r) => (r.ok ? r.arrayBuffer() : null))
  .then((bytes) => bytes && loadTables4(bytes))
  .catch(() => {});

// One job at a time, with the page's messages read between them.
function schedule() {
  if (scheduled) return;
  scheduled = true;
  setTimeout(work, 0);
}

async function work() {
  scheduled = false;
  await loaded;
  if (setups.length) {
    const { id, state } = setups.shift();
    try {
      postMessage({ id, setup: runUntil4(setup4Job(Uint8Array.from(state))).value });
    } catch (e) {
      postMessage({ id, setupError: String((e && e.message) || e) });
    }
    schedule();
    return;
  }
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
  schedule();
}

self.onmessage = (e) => {
  const d = e.data || {};
  if (d.setup) setups.push({ id: d.id, state: d.setup });
  else owed += Number(d.want) || 0;
  schedule();
};
