// Scrambles as cubers expect them: a cube drawn with every reachable state
// equally likely, written as a sequence that makes it (random-state-2x2.js,
// random-state-3x3.js, random-state-4x4.js). The 4×4's reduction search needs
// seconds of table building and about half a second a scramble, so a
// background worker (scramble4-worker.js) makes those; until its first
// arrives, a 4×4 gets 40 random turns with nothing cancelling, and says so.
//
// The page must have a scramble the moment Scramble is clicked, while the
// 3×3 tables take about a tenth of a second to make ready (their pruning
// tables read from tables3.bin; half a second where they must be built).
// So the tables are made ready, and a
// few scrambles per size are made ahead, in slices of about 10 ms between the
// page's tasks; once a scramble is taken they wait until the frame that
// shows it is drawn (the timer takes a ready scramble when the clock stops,
// and a slice queued before its redraw would delay it). Should the 3×3 be asked for before
// its tables exist (a click in the first second or so), it gets 25 random
// turns instead, and says so.
import * as s2 from '../search/random-state-2x2.js';
import { prepare2 } from '../search/tables-2x2.js';
import { scramble3, scramble3Job } from '../search/random-state-3x3.js';
import { loadTables3, more3, prepare3, prepareMore3, ready3 } from '../search/tables-3x3.js';
import { runUntil } from '../search/slices.js';

// Turns per axis in the order they may follow each other within one run of
// turns on that axis: each at most once per run, so no turn cancels or
// merges with another and no two orders of commuting turns both occur.
const AXES = {
  3: [['U', 'D'], ['R', 'L'], ['F', 'B']],
  4: [['U', 'D', 'Uw'], ['R', 'L', 'Rw'], ['F', 'B', 'Fw']],
};
const RANDOM_MOVES = { 3: 25, 4: 40 };
const SUFFIX = ['', "'", '2'];

// `length` random turns, none cancelling or merging with another.
function randomMoves(N, length = RANDOM_MOVES[N], random = Math.random) {
  const axes = AXES[N];
  if (!axes) throw new Error(`No random-move scramble for the ${N}×${N}`);
  const moves = [];
  let axis = -1;
  let rank = -1;
  while (moves.length < length) {
    const a = Math.floor(random() * 3);
    const r = Math.floor(random() * axes[a].length);
    if (a === axis && r <= rank) continue;
    axis = a;
    rank = r;
    moves.push(axes[a][r] + SUFFIX[Math.floor(random() * 3)]);
  }
  return moves;
}

// { N, moves, kind } where kind is 'state' (a random state) or 'moves'
// (random turns). Made at once, whatever it costs: for tests, the
// benchmark and the page's last resort (the 4×4's random states come from
// the worker alone).
function makeScramble(N, random = Math.random) {
  if (N === 2) return { N, moves: s2.scramble2(random).moves, kind: 'state' };
  if (N === 3) return { N, moves: scramble3(random).moves, kind: 'state' };
  if (N === 4) return { N, moves: randomMoves(4, RANDOM_MOVES[4], random), kind: 'moves' };
  throw new Error(`No scramble for the ${N}×${N}`);
}

// --- Made ahead, in the background --------------------------------------------

const AHEAD = 3;
const SLICE_MS = 10;
// Without idle callbacks, the pause after a scramble is taken (its redraw first).
const TAKEN_MS = 50;
const ready = { 2: [], 3: [], 4: [] };
const bg = { on: false, timer: 0, kind: 'timeout', job: null, jobSize: 0, first: null, want3: false };
const now = () => performance.now();

function pending() {
  return ready[2].length < AHEAD || ready[3].length < AHEAD || !!bg.first || !more3();
}

// One slice of background work: the next 2×2 scramble (a millisecond or
// two), else a step of the work handed to startScrambler, else the 3×3
// tables, else a slice of the next 3×3 scramble (before that work when a
// 3×3 has been asked for and none is ready), else the tables that make the
// 3×3 searches quicker. Run from an idle callback
// it stops at the end of the idle period if that comes first.
function slice(idle) {
  bg.timer = 0;
  const left = idle && typeof idle.timeRemaining === 'function' && !idle.didTimeout ? idle.timeRemaining() : SLICE_MS;
  const deadline = now() + Math.max(1, Math.min(SLICE_MS, left));
  while (now() < deadline && pending()) {
    if (ready[2].length < AHEAD) {
      if (prepare2(deadline)) ready[2].push(makeScramble(2));
      continue;
    }
    // Once a 3×3 scramble has been asked for, the next one comes before
    // the other work: the timer wants one at each solve.
    if (bg.first && !(bg.want3 && !ready[3].length)) {
      try {
        if (bg.first.next().done) bg.first = null;
      } catch (e) {
        // Work done only to be ready sooner: its fault must not stop the scrambles.
        bg.first = null;
        console.error(e);
      }
      continue;
    }
    if (!prepare3(deadline)) break;
    // With scrambles in hand, the tables that make the next searches shorter.
    if (ready[3].length >= AHEAD && !bg.job) {
      prepareMore3(deadline);
      continue;
    }
    if (!bg.job) bg.job = scramble3Job();
    const r = runUntil(bg.job, deadline);
    if (r.done) {
      ready[3].push({ N: 3, moves: r.value.moves, kind: 'state' });
      bg.job = null;
    }
  }
  wake();
}

// The next slice, after a zero timeout: the slices follow each other until
// the work is done, the page's own tasks (a key, a frame) between them.
function wake() {
  if (!bg.on || bg.timer || !pending()) return;
  bg.kind = 'timeout';
  bg.timer = setTimeout(slice, 0);
}

// After a scramble is taken (a key stopped the clock, a click asked for
// one) the slices wait for the next frame, the one that shows it, and then
// for the page to be idle: a slice run before that frame would delay it,
// and an idle period may come first. Without idle callbacks (or frames,
// in a hidden page) a pause that long does instead.
const hasIdle = typeof requestIdleCallback === 'function';
function afterFrame() {
  cancel();
  if (!bg.on || !pending()) return;
  if (hasIdle && typeof document === 'object' && !document.hidden) {
    bg.kind = 'frame';
    bg.timer = requestAnimationFrame(() => {
      bg.kind = 'idle';
      bg.timer = requestIdleCallback(slice, { timeout: 1000 });
    });
  } else {
    bg.kind = 'timeout';
    bg.timer = setTimeout(slice, TAKEN_MS);
  }
}

function cancel() {
  if (bg.kind === 'frame') cancelAnimationFrame(bg.timer);
  else if (bg.kind === 'idle') cancelIdleCallback(bg.timer);
  else clearTimeout(bg.timer);
  bg.timer = 0;
}

// The 4×4 worker, asked for enough scrambles to keep AHEAD ready. Where the
// page cannot start it (no workers, or a fault in it) the 4×4 keeps its
// random turns.
const four = { worker: null, asked: 0 };

function askFour() {
  const want = AHEAD - ready[4].length - four.asked;
  if (!four.worker || want <= 0) return;
  four.asked += want;
  four.worker.postMessage({ want });
}

function startFour() {
  if (four.worker || typeof Worker === 'undefined') return;
  let worker;
  try {
    worker = new Worker(new URL('./scramble4-worker.js', import.meta.url), { type: 'module' });
  } catch (e) {
    console.error(e);
    return;
  }
  const stop = (why) => {
    console.error(`4×4 random-state scrambles stopped: ${why}`);
    worker.terminate();
    if (four.worker === worker) four.worker = null;
    // The set-ups it still owed are written here instead.
    for (const [id, p] of setups4) {
      setups4.delete(id);
      setupHere(p.state).then(p.resolve, p.reject);
    }
  };
  worker.onmessage = (e) => {
    if (e.data.id !== undefined) return answered(e.data);
    if (e.data.error) return stop(e.data.error);
    four.asked--;
    ready[4].push({ N: 4, moves: e.data.moves, kind: 'state' });
  };
  worker.onerror = (e) => stop(e.message || 'the worker failed');
  four.worker = worker;
  askFour();
}

// Set-ups for 4×4 states (a stage drill's), written by the 4×4 worker, whose
// tables are ready or on their way; where there is no worker, by the page in
// slices of a few milliseconds (a piece of the search can hold the page a
// moment longer). A promise of the turns, or of the fault.
const setups4 = new Map();
let setupId = 0;

function answered({ id, setup, setupError }) {
  const p = setups4.get(id);
  if (!p) return;
  setups4.delete(id);
  if (setup) p.resolve(setup);
  else p.reject(new Error(setupError));
}

function setup4(state) {
  if (!four.worker) return setupHere(state);
  return new Promise((resolve, reject) => {
    const id = ++setupId;
    setups4.set(id, { state, resolve, reject });
    four.worker.postMessage({ setup: [...state], id });
  });
}

let hereTables = null;
async function setupHere(state) {
  const [{ setup4Job }, four4] = await Promise.all([import('../engine/setup-4x4.js'), import('../search/four/random-state-4x4.js')]);
  if (!hereTables)
    hereTables =
      typeof fetch === 'function'
        ? fetch(new URL('./tables4.bin', import.meta.url))
            .then((r) => (r.ok ? r.arrayBuffer() : null))
            .then((bytes) => bytes && !four4.ready4() && four4.loadTables4(bytes))
            .catch(() => {})
        : Promise.resolve();
  await hereTables;
  const job = setup4Job(state);
  return new Promise((resolve, reject) => {
    const step = () => {
      try {
        const r = four4.runUntil4(job, performance.now() + 6);
        if (r.done) resolve(r.value);
        else setTimeout(step, 0);
      } catch (e) {
        reject(e);
      }
    };
    step();
  });
}

// The 3×3 search's pruning tables, read from the file beside this one
// (tables3.bin, 2 MB) rather than built: most of the half second before the
// first random-state 3×3. Where it cannot be read they are built as before.
let asked3 = false;
function readTables() {
  if (asked3 || typeof fetch !== 'function') return;
  asked3 = true;
  fetch(new URL('./tables3.bin', import.meta.url))
    .then((r) => (r.ok ? r.arrayBuffer() : null))
    .then((bytes) => bytes && loadTables3(bytes))
    .catch(() => {});
}

// The page calls this once it is up; nothing runs in the background before.
// `first`: an iterator of other idle work, a step per next(), run in the
// same slices once the 2×2 scrambles are made and before the 3×3 tables.
function startScrambler(first = null) {
  bg.first = first;
  bg.on = true;
  readTables();
  startFour();
  wake();
}

function stopScrambler() {
  bg.on = false;
  cancel();
}

// The scramble for the Scramble button and practice: at once, always. One
// made ahead when there is one; else a 3×3 finishes the search the
// background has under way, which has a head start on a new one.
function nextScramble(N) {
  let sc;
  if (N === 3) bg.want3 = true;
  if (ready[N] && ready[N].length) sc = ready[N].shift();
  else if (N === 3 && !ready3()) {
    sc = { N, moves: randomMoves(3), kind: 'moves' };
  } else if (N === 3 && bg.job) {
    sc = { N, moves: runUntil(bg.job).value.moves, kind: 'state' };
    bg.job = null;
  } else sc = makeScramble(N);
  afterFrame();
  if (N === 4) askFour();
  return sc;
}

// What the page says under the moves.
function describeScramble(sc) {
  const n = sc.moves.length;
  if (sc.kind === 'state') return `A random position, every one equally likely, in ${n} turns.`;
  if (sc.N === 3 || four.worker) return `${n} random turns: random positions are still being prepared.`;
  return `${n} random turns, none undoing another.`;
}

// For a view about to redraw what the user just did (a +2, an undo): the
// slices wait until that frame is drawn, as after a scramble taken.
const yieldToFrame = () => bg.timer && afterFrame();

export { randomMoves, makeScramble, nextScramble, startScrambler, stopScrambler, describeScramble, yieldToFrame, setup4 };
