import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as L from '../../web/engine/case-library.js';
import { SETUP_LENGTH, setupFor, warmSetups } from '../../web/engine/case-setup.js';
import * as I from './independent-cube.mjs';
import { applyMoves, seededRandom, solvedState, sameState } from '../../web/model/sticker-cube.js';
import { caseStats, caseWeights, nextCase, recognitionStats, slowest } from '../../web/practice/case-stats.js';
import { CASES_KEY, RECOGNITION_KEY } from '../../web/practice/store/local-entries.js';
import { openStore } from '../../web/practice/store/store.js';
import { memoryBackend } from '../../web/practice/store/memory-backend.js';

// Set-ups are judged on the independent model: each drawn set-up is played
// on its solved cube, then the case's own algorithm with every turn of the
// top before and after it; the pairs of turns that complete the case's stage
// are the turns of the top the set-up asks for ("AUF" before and after).
const TOPS = ['', 'U', 'U2', "U'"];
const invert = (moves) => moves.slice().reverse().map((m) => (m.endsWith("'") ? m.slice(0, -1) : m.endsWith('2') ? m : `${m}'`));
const homeOf = new Map(I.solvedCube(3).stickers.map((s) => [s.n.join(), s.c]));
const home2 = new Map(I.solvedCube(2).stickers.map((s) => [s.n.join(), s.c]));
// What each kind's stage leaves done, read off the model's stickers (the
// top is the face whose normal points up, y = +(N-1)).
const top = (cube, s) => s.p[1] === cube.N - 1;
const isEdge = (s) => s.p.filter((x) => x === 0).length === 1;
const belowDone = (cube) => cube.stickers.every((s) => top(cube, s) || s.c === homeOf.get(s.n.join()));
const upColour = (s) => s.n[1] !== 1 || s.c === 0;
const GOALS = {
  pll: (cube) => I.isSolvedCube(cube),
  cll: (cube) => cube.stickers.every((s) => s.c === home2.get(s.n.join())),
  oll: (cube) => belowDone(cube) && cube.stickers.every(upColour),
  eo: (cube) => belowDone(cube) && cube.stickers.every((s) => !isEdge(s) || upColour(s)),
  ep: (cube) => belowDone(cube) && cube.stickers.every((s) => !isEdge(s) || s.c === homeOf.get(s.n.join())),
  cp: (cube) => {
    if (!belowDone(cube)) return false;
    const corners = new Map();
    for (const s of cube.stickers.filter((t) => top(cube, t) && !t.p.includes(0))) {
      const k = s.p.join();
      corners.set(k, [...(corners.get(k) ?? []), s]);
    }
    return [...corners.values()].every((c) => c.map((s) => s.c).sort().join() === c.map((s) => homeOf.get(s.n.join())).sort().join());
  },
};
// The first of the case's algorithms the independent model reads (it has
// no 3×3 lower-case wide turns).
function algorithmOf(c) {
  for (const a of c.algorithms) {
    const moves = L.readAlgorithm(c.N, a).moves;
    try {
      I.play(I.solvedCube(c.N), moves);
      return moves;
    } catch {
      // the next one
    }
  }
  throw new Error(`${c.name}: no algorithm the independent model reads`);
}
// The turns of the top, before and after the algorithm, that finish the case from `cube`.
function aufs(c, cube, alg) {
  const out = [];
  for (const a of TOPS)
    for (const b of TOPS)
      if (GOALS[c.kind](I.play(cube, [a, ...alg, b].filter(Boolean)))) out.push([a, b]);
  return out;
}
const common = (lists) => lists.reduce((acc, l) => acc.filter((x) => l.includes(x)));

// As a drill has them once its list has been open a moment.
for (const _ of warmSetups('pll'));

const isCorner = (s) => !s.p.includes(0);
const frSlot = (s) => s.p[0] === 2 && s.p[2] === 2 && s.p[1] <= 0;
const crossEdge = (s) => s.p[1] === -2 && isEdge(s);
// A pair case's goal: the cross and the front-right pair done, whatever
// the other slots hold.
GOALS.f2l = (cube) => cube.stickers.every((s) => !(frSlot(s) || crossEdge(s)) || s.c === homeOf.get(s.n.join()));

// Chi-square of a table of counts (rows × columns) against independence.
function independence(rows) {
  const cols = rows[0].map((_, j) => rows.reduce((a, r) => a + r[j], 0));
  const total = cols.reduce((a, b) => a + b, 0);
  let x2 = 0;
  for (const r of rows) {
    const n = r.reduce((a, b) => a + b, 0);
    r.forEach((o, j) => {
      const e = (n * cols[j]) / total;
      if (e > 0) x2 += (o - e) ** 2 / e;
    });
  }
  return { x2, df: (rows.length - 1) * (cols.filter(Boolean).length - 1) };
}
// The chi-square distribution's upper 0.1 % point, by the Wilson–Hilferty
// approximation (good to a few per cent at these degrees of freedom).
const chi2Line = (df) => df * (1 - 2 / (9 * df) + 3.09 * Math.sqrt(2 / (9 * df))) ** 3;

test('each set-up reaches its case on the independent model, from varying turns of the top, in the kind\'s length', () => {
  const random = seededRandom(5);
  for (const id of ['pll', 'oll', 'beginner', 'cll', 'f2l']) {
    const set = L.getSet(id);
    for (const c of set.cases) {
      const alg = algorithmOf(c);
      const longest = SETUP_LENGTH[c.kind] + 3;
      const draws = [];
      for (let i = 0; i < (id === 'f2l' ? 4 : 12); i++) {
        const s = setupFor(c, random);
        const label = `${c.name}: ${s.moves.join(' ')}`;
        const cube = I.play(I.solvedCube(c.N), s.moves);
        assert.ok(sameState(I.toEngine(cube), s.state), `${label}: the state shown is the one the moves make`);
        assert.equal(s.turns, I.count(c.N, s.moves).blocks, label);
        assert.equal(I.count(c.N, s.moves).undone, 0, `${label}: a turn undone`);
        assert.ok(s.turns >= SETUP_LENGTH[c.kind] && s.turns <= longest, `${label} is ${s.turns} turns`);
        const pairs = aufs(c, cube, alg);
        assert.ok(pairs.length, `${label} does not set up the case`);
        draws.push(pairs);
      }
      if (id === 'f2l') continue;
      // Where the case itself, from its sixteen sides, needs more than one
      // turn of the top before (after) its algorithm, the draws do too.
      const back = invert(alg);
      const sides = TOPS.flatMap((a) => TOPS.map((b) => aufs(c, I.play(I.solvedCube(c.N), [a, ...back, b].filter(Boolean)), alg)));
      for (const [k, which] of [[0, 'before'], [1, 'after']]) {
        const turnsOf = (pairs) => [...new Set(pairs.map((p) => p[k]))];
        if (common(sides.map(turnsOf)).length) continue;
        assert.deepEqual(common(draws.map(turnsOf)), [], `${c.name}: the turn of the top ${which} never varies`);
      }
    }
  }
});

// Drawn per set-up, the lengths are spread the same way for every case of
// a set: a table of cases by lengths shows no dependence. The same table for
// the shortest way to each case (what the drills gave before: the H
// permutation in 10 turns, the Y in 13) is far past the line.
test('a set-up\'s length tells nothing of its case, and no set-up repeats', () => {
  const random = seededRandom(8);
  for (const id of ['pll', 'oll']) {
    const set = L.getSet(id);
    const lengths = [SETUP_LENGTH[set.cases[0].kind], SETUP_LENGTH[set.cases[0].kind] + 1];
    const rows = [];
    const seen = new Set();
    for (const c of set.cases) {
      const row = [0, 0, 0];
      for (let i = 0; i < 24; i++) {
        const s = setupFor(c, random);
        const text = s.moves.join(' ');
        assert.ok(!seen.has(text), `${c.name}: ${text} again`);
        seen.add(text);
        const k = lengths.indexOf(s.turns);
        row[k < 0 ? 2 : k]++;
      }
      rows.push(row);
    }
    const { x2, df } = independence(rows);
    assert.ok(x2 < chi2Line(df), `${id}: chi-square ${x2.toFixed(1)} on ${df} degrees of freedom, lengths ${JSON.stringify(rows)}`);
    if (id !== 'pll') continue;
    const shortest = set.cases.map((c) => I.count(3, algorithmOf(c)).blocks);
    const all = [...new Set(shortest)].sort((a, b) => a - b);
    const old = shortest.map((n) => all.map((m) => (m === n ? 24 : 0)));
    const before = independence(old);
    assert.ok(before.x2 > 3 * chi2Line(before.df), `shortest ways: chi-square ${before.x2.toFixed(1)}`);
  }
  // A case with few sides is drawn again and again: every set-up is another.
  const h = L.getSet('pll').cases.find((c) => c.name === 'H');
  const texts = new Set(Array.from({ length: 60 }, () => setupFor(h, random).moves.join(' ')));
  assert.equal(texts.size, 60);
});

test('per-case statistics: count, mean, best and the newest five', () => {
  const t = (...ms) => ms.map((v, i) => ({ ms: v, at: i }));
  const cases = [
    [[], { count: 0, mean: null, best: null, last: [] }],
    [t(1000), { count: 1, mean: 1000, best: 1000, last: [1000] }],
    [t(3000, 1000, 2000, 4000, 5000, 6000), { count: 6, mean: 3500, best: 1000, last: [6000, 5000, 4000, 2000, 1000] }],
    [[{ ms: NaN }, { ms: -5 }, { ms: 800 }], { count: 1, mean: 800, best: 800, last: [800] }],
  ];
  for (const [times, want] of cases) assert.deepEqual(caseStats(times), want);
});

test('the next case is drawn with more weight on slow and new cases, never the same twice running', () => {
  const times = { a: [{ ms: 1000 }], b: [{ ms: 4000 }] };
  assert.deepEqual(caseWeights(['a', 'b', 'c'], times), [1000, 4000, 6000]);
  assert.deepEqual(caseWeights(['a', 'b', 'c'], times, { last: 'c' }), [1000, 4000, 0]);
  // Recent times count: a case the user got faster at weighs less.
  const better = { a: [...Array(5)].map(() => ({ ms: 9000 })).concat([...Array(5)].map(() => ({ ms: 500 }))) };
  assert.deepEqual(caseWeights(['a'], better), [500]);
  const random = seededRandom(9);
  const drawn = { a: 0, b: 0, c: 0 };
  let last = null;
  for (let i = 0; i < 3000; i++) {
    const id = nextCase(['a', 'b', 'c'], times, { last, random });
    assert.notEqual(id, last);
    drawn[id]++;
    last = id;
  }
  assert.ok(drawn.c > drawn.b && drawn.b > drawn.a, JSON.stringify(drawn));
  assert.equal(nextCase(['a'], times, { last: 'a', random }), 'a');
  assert.equal(nextCase([], times), null);
  assert.deepEqual(slowest(['a', 'b', 'c'], times, 1), ['b']);
});

// A storage over a map, as the page's local storage behaves.
function memoryStorage(init = {}) {
  const m = new Map(Object.entries(init));
  return { map: m, getItem: (k) => (m.has(k) ? m.get(k) : null), setItem: (k, v) => m.set(k, String(v)), removeItem: (k) => m.delete(k), keys: () => [...m.keys()] };
}

async function openedStore(backend, opts = {}) {
  const st = openStore(backend, opts);
  await st.ready;
  return st;
}

test('recognition times: kept per case in the store across a reopening, right answers make the times', async () => {
  let t = 1000;
  const b = memoryBackend();
  const st = await openedStore(b, { now: () => t++ });
  for (const [ms, right] of [[1500, true], [900, false], [1200, true]]) assert.ok(st.addRecognition('pll:T', ms, right));
  assert.ok(st.addRecognition('oll:27', 700, true));
  assert.equal(st.addRecognition('not a case id', 700, true), false);
  assert.equal(st.addRecognition('pll:T', -1, true), false);
  st.addCaseTime('pll:T', 2500);
  await st.flush();
  const again = await openedStore(b);
  assert.deepEqual(recognitionStats(again.recognitionTimes()['pll:T']), { count: 2, mean: 1350, best: 1200, last: [1200, 1500], answered: 3 });
  assert.deepEqual(again.caseTimes()['pll:T'].map((x) => x.ms), [2500], 'the drill times share the record');
  assert.deepEqual(recognitionStats(undefined), { count: 0, mean: null, best: null, last: [], answered: 0 });
  // A case record this version cannot read takes no answer and is not written over.
  const later = memoryBackend();
  later.setCases({ v: 9, times: {}, own: {} });
  const blocked = await openedStore(later);
  assert.equal(blocked.addRecognition('pll:T', 1000, true), false);
  assert.deepEqual(await later.readCases(), { v: 9, times: {}, own: {} });
});

test('recognition times move from their localStorage entry into the case record, which is removed only once it reads back', async () => {
  const entry = (times) => JSON.stringify({ v: 1, times });
  const answers = { 'pll:T': [{ ms: 1500, at: 1000, right: true }, { ms: 900, at: 1001, right: false }, { ms: 'x', at: 2, right: true }, null], 'oll:27': [{ ms: 700, at: 1002, right: true }], '../x': [{ ms: 5, at: 1, right: true }] };
  const cases = [
    // name, local entries, what the store holds after, entry left behind, problem reported
    ['a readable entry moves; damaged answers in it are dropped', { [RECOGNITION_KEY]: entry(answers) }, { 'pll:T': [1500, 900], 'oll:27': [700] }, false, null],
    ['moves beside the drill times', { [RECOGNITION_KEY]: entry({ 'pll:T': [{ ms: 1500, at: 1000, right: true }] }), [CASES_KEY]: JSON.stringify({ v: 1, times: { 'pll:T': [{ ms: 2500, at: 999 }] }, own: {} }) }, { 'pll:T': [1500] }, false, null],
    ['not JSON: left where it is', { [RECOGNITION_KEY]: '{not json' }, {}, true, /recognition times not readable/],
    ['a later version: left where it is', { [RECOGNITION_KEY]: entry({}).replace('"v":1', '"v":9') }, {}, true, /later version \(format 9\)/],
    ['no times in it: left where it is', { [RECOGNITION_KEY]: JSON.stringify({ v: 1 }) }, {}, true, /not readable/],
  ];
  for (const [name, init, want, stays, problem] of cases) {
    const local = memoryStorage(init);
    const b = memoryBackend();
    const st = await openedStore(b, { local });
    const got = Object.fromEntries(Object.entries(st.recognitionTimes()).map(([id, l]) => [id, l.map((a) => a.ms)]));
    assert.deepEqual(got, want, name);
    assert.equal(local.map.has(RECOGNITION_KEY), stays, `${name}: the entry ${stays ? 'stays' : 'goes'}`);
    if (problem) assert.match(st.problems.map((p) => p.reason).join('; '), problem, name);
    if (init[CASES_KEY]) assert.deepEqual(st.caseTimes()['pll:T'].map((x) => x.ms), [2500], name);
    // What moved reads back from the store itself.
    assert.deepEqual(Object.keys((await b.readCases())?.recognition ?? {}).sort(), Object.keys(want).sort(), `${name}: in the record`);
  }
  // A store that does not read the record back as written: the entry stays.
  const local = memoryStorage({ [RECOGNITION_KEY]: entry({ 'pll:T': [{ ms: 1500, at: 1000, right: true }] }) });
  const lying = memoryBackend();
  lying.readCases = async () => null;
  const st = await openedStore(lying, { local });
  assert.ok(local.map.has(RECOGNITION_KEY), 'kept until the record reads back');
  assert.match(st.problems.map((p) => p.reason).join('; '), /could not be moved/);
});

test("recognition times go through the practice export and import in the store's transaction; today's files still import", async () => {
  let t = Date.UTC(2026, 0, 1);
  const store = await openedStore(memoryBackend(), { now: () => t++ });
  store.addCaseTime('pll:T', 2500);
  const today = store.exportJSON();
  assert.equal(JSON.parse(today).cases.recognition, undefined, 'no answers: no field');
  store.addRecognition('pll:T', 1500, true);
  store.addRecognition('oll:27', 800, false);
  await store.flush();
  const data = JSON.parse(store.exportJSON());
  assert.deepEqual(data.cases.times, JSON.parse(today).cases.times, 'the drill times are as they were');
  assert.deepEqual(Object.keys(data.cases.recognition).sort(), ['oll:27', 'pll:T']);
  assert.deepEqual(data.cases.recognition['oll:27'][0], { ms: 800, date: '2026-01-01T00:00:00.003Z', right: false });

  // Into another profile: drill and recognition times come in together, once.
  const file = store.exportJSON();
  const b = memoryBackend();
  const other = await openedStore(b);
  const first = await other.importText(file);
  assert.deepEqual([first.caseTimes, first.recognition], [1, 2]);
  const second = await other.importText(file);
  assert.deepEqual([second.caseTimes, second.recognition, second.solves], [0, 0, 0]);
  assert.deepEqual(other.recognitionTimes()['pll:T'].map((a) => [a.ms, a.right]), [[1500, true]]);
  assert.deepEqual(Object.keys((await b.readCases()).recognition).sort(), ['oll:27', 'pll:T'], 'stored, not only shown');
  // Files without them: today's export, a CSV, an export of the first release.
  for (const text of [today, store.exportCSV(), '[{"size":3,"ms":1000,"at":1}]']) assert.equal((await other.importText(text)).recognition ?? 0, 0);
  // What cannot be read is counted as skipped; the rest comes in.
  const bad = JSON.stringify({ format: 'q-prism-practice', version: 2, sessions: [], cases: { recognition: { 'pll:Y': [{ ms: 700, date: '2026-01-02T00:00:00.000Z', right: true }, { ms: 700, date: 'never', right: true }], 'bad id!': [] } } });
  const r = await other.importText(bad);
  assert.equal(r.recognition, 1);
  assert.deepEqual(r.skipped, [{ why: 'recognition times that could not be read', count: 1 }]);
  const worse = await other.importText(JSON.stringify({ format: 'q-prism-practice', version: 2, sessions: [], cases: { recognition: [1] } }));
  assert.deepEqual([worse.recognition, worse.skipped], [0, [{ why: 'recognition times that could not be read', count: 1 }]]);
  // A store that refuses the write keeps nothing of the file, answers included.
  const full = memoryBackend();
  const refusing = await openedStore(full);
  full.commit = async () => {
    throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
  };
  await assert.rejects(refusing.importText(file), /Nothing imported: there is not enough room/);
  assert.deepEqual(refusing.recognitionTimes(), {});
});
