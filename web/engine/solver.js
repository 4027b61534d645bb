// Turns a puzzle state into a staged solution: every stage lists named steps
// and is checked to end with its goal reached, and the whole solution is
// checked to solve the puzzle before anyone sees it.
import * as cube from '../model/sticker-cube.js';
import * as search from './search.js';
import * as solve2 from './solve-2x2.js';
import * as solve3 from './solve-3x3.js';
import * as solve4 from './solve-4x4.js';
import { shortestStage } from './solve-shortest.js';
import * as library from './case-library.js';
const { COLOR_NAMES, applyMove, applyMoves, isRotation, isSolved, readMove, withAmount } = cube;
const { shortestSolve } = search;
const { beginner2, speed2, targets2 } = solve2;
const { beginner3, speed3, targets3 } = solve3;
const { beginner4, speed4, targets4, centreCommutators } = solve4;

const METHODS = {
  2: { beginner: beginner2, speed: speed2, shortest: [shortestStage(2)], targets: targets2 },
  3: { beginner: beginner3, speed: speed3, shortest: [shortestStage(3)], targets: targets3 },
  4: { beginner: beginner4, speed: speed4, targets: targets4, centresOnly: centreCommutators },
};

// How deep the first, whole-cube search looks on each size: a near-solved
// cube gets its shortest way instead of a full method. Deep enough for any
// cube a few turns from solved, shallow enough to cost a millisecond or two
// on a scrambled one, where the bound cuts it off at once.
const SHORT_DEPTH = { 2: 4, 3: 4, 4: 3 };

// The methods each size offers, in the order the page shows them: the
// 4×4 has no Shortest (see solve-shortest.js).
const methodsFor = (N) => ['beginner', 'speed', 'shortest'].filter((m) => METHODS[N][m]);
// The colour each face ends with when this cube is solved as the trainer
// solves it: the 3×3's centres, the 2×2's down-back-left corner (which its
// methods never turn), the colour scheme the 4×4's centres are built to.
// A solved cube gets the colours it shows, whichever way up it is.
const faceColours = (N, state) => METHODS[N].targets(state);

function stagesFor(N, method) {
  if (!methodsFor(N).includes(method)) throw new Error(`The ${N}×${N} has no ${method} method.`);
  return METHODS[N][method];
}

// A stage's name and goal in the colours this cube has (a stage may say
// "White cross" in the list of stages, but on a cube held with yellow down
// it builds a yellow one).
// The stage lists are written for the cube held white down, yellow up; the
// colours this cube has on those faces take their place.
const recolour = (text, t) =>
  text.replace(/\b(white|yellow|White|Yellow)\b/g, (w) => {
    const name = COLOR_NAMES[/^[wW]/.test(w) ? t[3] : t[0]];
    return w[0] === w[0].toUpperCase() ? name[0].toUpperCase() + name.slice(1) : name;
  });
const nameOf = (def, t) => recolour(def.name, t);
const goalOf = (def, t) => recolour(def.goal, t);

// Every size is solved from its stickers alone, so a cube painted by hand
// and a scrambled one are treated alike.
// `options.crossColour` (3×3 speed method): which colour the cross is
// built on, 'white', 'yellow', 'both' (whichever of the two gives the
// shorter solution: the default) or 'any' (the shortest of all six).
function solve(N, state, method = 'beginner', options = {}) {
  return runAll(solving(N, state, method, options));
}

// The solve, pausing after each stage and each way of holding the cube, so
// that the page can rehearse it in pieces while it is idle (see `rehearsal`).
function* solving(N, state, method, options = {}) {
  if (isSolved(state, N)) return finish(N, []);
  stagesFor(N, method);
  const direct = yield* solveHeld(N, state, method);
  // The shortest solution is the same held any way round.
  const holds = method === 'shortest' ? null : holdsFor(N, method, state, options);
  if (!holds || direct.short) return finish(N, describe(direct.stages, direct.targets));
  // A cube without centres can be held any way round: each of the 24 ways
  // gives another first layer, and the shortest whole solution wins; the
  // turn of the whole cube that gets there comes first, named. The 3×3's
  // speed method may build its cross on another colour the same way.
  let best = holds.direct || !holds.list.length ? direct : null;
  for (const hold of holds.list) {
    const held = yield* solveHeld(N, applyMoves(N, state, hold), method, false);
    if (!best || held.score < best.score) best = { ...held, hold };
  }
  const stages = describe(best.stages, best.targets);
  if (best.hold) {
    // The turn comes first, in the first stage, even where that stage is
    // then already done: its goal is read with the cube held this way.
    const first = stages[0];
    const colour = COLOR_NAMES[best.targets[3]];
    const why = N === 3 ? 'its cross gives the shortest solution' : 'its layer is the quickest to build';
    first.steps.unshift({ name: `Hold the cube with ${colour} on the bottom: ${why}`, moves: best.hold.split(' ') });
    if (first.skipped) first.goal = first.goal.replace('Already done on this cube: nothing to turn.', 'Already done once the cube is held this way: nothing else to turn.');
  }
  return finish(N, stages);
}

// The 23 other ways to hold a cube, as whole-cube turns.
const HOLDS = {
  2: ['', 'x2', 'x', "x'", 'z', "z'"].flatMap((a) => ['', 'y', 'y2', "y'"].map((b) => `${a} ${b}`.trim())).filter(Boolean),
};

// The ways to hold the cube worth solving from, and whether the cube as it
// is held is one of them; null where only the cube as held is solved.
const CROSS_HOLDS = ['x2', 'x', "x'", 'z', "z'"];
const CROSS_COLOURS = { white: [3], yellow: [0], both: [0, 3], any: [0, 1, 2, 3, 4, 5] };
function holdsFor(N, method, state, options) {
  if (HOLDS[N]) return { direct: true, list: HOLDS[N] };
  if (N !== 3 || method !== 'speed') return null;
  const allowed = CROSS_COLOURS[options?.crossColour] ?? CROSS_COLOURS.both;
  const bottom = (s) => s[3 * 9 + 4];
  const list = CROSS_HOLDS.filter((h) => allowed.includes(bottom(applyMoves(N, state, h))));
  const direct = allowed.includes(bottom(state));
  return list.length || !direct ? { direct, list } : null;
}

function* solveHeld(N, state, method, trySearch = true) {
  const def = METHODS[N];
  const defs = def[method];
  const short = trySearch && shortWay(N, state, defs);
  yield;
  const targets = short ? short.targets : def.targets(state);
  const stages = short ? short.stages : yield* stagesOf(N, state, defs, targets);
  const tidied = noneWasted(N, state, tidy(N, state, stages, targets), targets);
  let s = state;
  for (const st of tidied) {
    for (const step of st.steps) s = applyMoves(N, s, step.moves);
    if (!st.def.done(s, targets)) throw new Error(`stage "${st.def.name}" ended without reaching its goal`);
  }
  if (!isSolved(s, N)) throw new Error('the solution does not solve the cube');
  // Of ways that are about as short, one where no stage had to take in a
  // step of the next (see noneWasted) is better.
  const flat = tidied.flatMap((st) => st.steps.flatMap((step) => step.moves));
  const score = flat.length + 3 * tidied.pulls;
  return { stages: tidied, targets, score, short: !!short };
}

function* stagesOf(N, state, defs, targets) {
  const stages = defs.map((stage) => ({ def: stage, steps: [] }));
  let s = state;
  let after = null;
  for (const st of stages) {
    st.already = st.def.done(s, targets);
    st.steps = st.already ? [] : st.def.steps(s, targets, after);
    for (const step of st.steps) s = applyMoves(N, s, step.moves);
    if (st.steps.length) after = st.steps[st.steps.length - 1].moves.at(-1);
    if (!st.def.done(s, targets)) throw new Error(`stage "${st.def.name}" ended without reaching its goal`);
    yield;
  }
  return stages;
}

function runAll(gen) {
  for (;;) {
    const r = gen.next();
    if (r.done) return r.value;
  }
}

// Solves the page plays through in the background after it opens, a stage
// at a time, the answers thrown away: the tables they read and the
// engine's compiled code are then ready before the first click on Solve.
// Only the 4×4 beginner solve by default: on a cold page it alone takes
// longer than a tenth of a second, and it runs the 3×3 beginner stages
// too; rehearsing every size and method added almost two seconds of CPU
// to the screenshot tour, for first solves already quick.
const REHEARSE = {
  2: "R U F' R2 U' F2 R U2 F' R'",
  3: "R U F' L2 D B' R2 U' F D2 L B U2 R' F2 D' L' B2 U R2",
  4: "R U F' L2 D B' r2 U' f D2 L b U2 R' F2 u' L' B2 U R2 Fw Rw2 Uw' l",
};

function* rehearsal(plan = [[4, 'beginner']]) {
  for (const [N, method] of plan) {
    if (N === 4) yield* solve4.tablesAhead();
    yield* solving(N, applyMoves(N, cube.solvedState(N), REHEARSE[N]), method);
  }
  // The cases the 3×3 speed method looks up, read a case at a time.
  yield* library.warmUp();
}

// A cube a few turns from solved: the shortest way, as one step in the first
// stage that is not done yet; the stages after it are done by the same turns.
function shortWay(N, state, defs) {
  let steps = null;
  const moves = shortestSolve(N, state, SHORT_DEPTH[N]);
  if (moves) steps = [{ name: `Straight to solved: ${moves.length === 1 ? 'one turn' : `${moves.length} turns`}`, moves }];
  // A 4×4 whose corners and edges are all in place needs only its centre
  // pieces moved, which a commutator does without touching anything else.
  const comms = !steps && METHODS[N].centresOnly && METHODS[N].centresOnly(state);
  if (comms)
    steps = comms.map((m) => ({
      name: `Only centre pieces are out of place: cycle three of them (a slice brings one up, the top turns, the slice goes back, the other slice turns, then all of it is undone)`,
      moves: m,
    }));
  if (!steps) return null;
  // The colours each face gets are those of the solved cube the short way
  // ends with: a 4×4 whose centres alone are ambiguous is read from there.
  const end = applyMoves(N, state, steps.flatMap((st) => st.moves));
  const targets = METHODS[N].targets(end);
  const first = defs.findIndex((d) => !d.done(state, targets));
  if (first < 0 || !defs.every((d) => d.done(end, targets))) return null;
  const n = steps.reduce((a, st) => a + st.moves.length, 0);
  const stages = defs.map((def, i) => ({
    def,
    already: i < first,
    shortcut: i === first ? n : 0,
    steps: i === first ? steps : [],
  }));
  return { stages, targets };
}

// Turns that meet across a step or stage boundary are merged: "U" at the end
// of one step and "U" at the start of the next become one "U2" in the step
// that needs it (the later one), and a turn undone at once disappears. A
// merge that would leave a stage's own goal unmet at its end is not made.
function tidy(N, start, stages, targets) {
  const flat = [];
  stages.forEach((st, si) =>
    st.steps.forEach((step, k) => step.moves.forEach((m) => flat.push({ mv: readMove(m), si, k: `${si}/${k}` }))),
  );
  const names = new Map();
  stages.forEach((st, si) => st.steps.forEach((step, k) => names.set(`${si}/${k}`, step.name)));
  // Set-up steps only turn pieces into place for what follows.
  const setUp = (k) => /^(Turn the top|Align the top|Line up|Next corner|Back)\b/.test(names.get(k));
  const stack = [];
  const states = [start];
  const doneAt = (s, from, to) => {
    for (let j = from; j < to; j++) if (!stages[j].def.done(s, targets)) return false;
    return true;
  };
  const push = (e) => {
    stack.push(e);
    states.push(applyMove(N, states[states.length - 1], e.mv.text));
  };
  const pop = () => {
    states.pop();
    return stack.pop();
  };
  // Two steps that share a turn become one, named for both: neither can
  // keep its promise alone once the turn between them is merged.
  const join = (from, into) => {
    for (let j = stack.length - 1; j >= 0 && stack[j].k === from; j--) stack[j] = { ...stack[j], k: into };
    names.set(into, both(names.get(from), names.get(into)));
  };
  for (const cur of flat) {
    const top = stack[stack.length - 1];
    if (!top || top.mv.base !== cur.mv.base) {
      push(cur);
      continue;
    }
    const merged = withAmount(cur.mv, top.mv.amount + cur.mv.amount);
    const before = states[states.length - 2];
    if (top.si === cur.si) {
      pop();
      if (top.k !== cur.k) {
        const alone = !stack.length || stack[stack.length - 1].k !== top.k;
        // A set-up turn folds into the step that needs it; a step that
        // ends where a set-up begins takes the set-up's first turn.
        if (alone && setUp(top.k)) names.set(cur.k, `${names.get(top.k)}, then ${lower(names.get(cur.k))}`);
        else if (setUp(cur.k)) {
          if (merged) push({ ...top, mv: merged });
          continue;
        } else if (!alone) join(top.k, cur.k);
        else names.set(cur.k, both(names.get(top.k), names.get(cur.k)));
      }
      if (merged) push({ ...cur, mv: merged });
      continue;
    }
    // Across stages: the stages from top's up to cur's end where the two
    // meet, so their goals must hold there.
    if (!merged) {
      if (doneAt(before, top.si, cur.si)) pop();
      else push(cur);
      continue;
    }
    if (doneAt(before, top.si, cur.si)) {
      pop();
      if (!stack.length || stack[stack.length - 1].k !== top.k)
        names.set(cur.k, `${names.get(top.k)}, then ${lower(names.get(cur.k))}`);
      push({ ...cur, mv: merged });
    } else if (doneAt(applyMove(N, before, merged.text), top.si, cur.si)) {
      pop();
      push({ ...top, mv: merged });
    } else push(cur);
  }
  const out = stages.map((st) => ({ ...st, steps: [] }));
  let last = null;
  for (const e of stack) {
    if (e.k !== last) {
      out[e.si].steps.push({ name: names.get(e.k), moves: [] });
      last = e.k;
    }
    const steps = out[e.si].steps;
    steps[steps.length - 1].moves.push(e.mv.text);
  }
  return out;
}

// The final pass over the whole solution: a turn meets an earlier turn of
// the same layers across turns that commute with both (turns of one axis:
// in "D U D'" the D' meets the D across the U), and the two become one turn
// or none. The steps from the earlier turn's to the later one's become one
// step, named for all of them, since none keeps its promise alone any more.
// Across a stage boundary the merged turn goes where every stage between
// still ends with its goal reached: the later place, else the earlier one.
// Where neither does (the last turn of a stage is the one the next stage's
// algorithm starts with), the next stage's step is pulled back into the
// earlier stage, joined with the step it merged with: the stage then ends
// where that joined step ends, its goal reached. So every stage end shown is
// true, and no turn is ever undone.
function noneWasted(N, start, stages, targets) {
  const names = new Map();
  const stack = [];
  // Steps pulled into an earlier stage, and the step they were joined to.
  const pulled = new Map();
  let pulls = 0;
  stages.forEach((st, si) =>
    st.steps.forEach((step, k) => {
      names.set(`${si}/${k}`, step.name);
      for (const m of step.moves) {
        const cur = { mv: readMove(m), si, k: `${si}/${k}` };
        if (pulled.has(cur.k)) Object.assign(cur, pulled.get(cur.k));
        let j = stack.length - 1;
        while (j >= 0 && stack[j].mv.axis === cur.mv.axis && stack[j].mv.base !== cur.mv.base) j--;
        if (j < 0 || stack[j].mv.base !== cur.mv.base) {
          stack.push(cur);
          continue;
        }
        const prev = stack[j];
        const merged = withAmount(cur.mv, prev.mv.amount + cur.mv.amount);
        const rest = stack.slice(j + 1);
        const later = [...rest, ...(merged ? [{ ...cur, mv: merged }] : [])];
        const earlier = [...(merged ? [{ ...prev, mv: merged }] : []), ...rest];
        const fits = (tail) => endsHold(N, start, stages, targets, [...stack.slice(0, j), ...tail], prev.si, cur.si);
        const pull = prev.si !== cur.si && !fits(later) && !fits(earlier);
        const tail = prev.si === cur.si || pull || fits(later) ? later : earlier;
        stack.length = j;
        stack.push(...tail);
        if (prev.k === cur.k) continue;
        // The steps from the earlier turn's to this one's become one, in the
        // earlier turn's stage when pulled, else in this one's.
        const keys = [prev.k];
        for (const e of stack.slice(j)) if (!keys.includes(e.k)) keys.push(e.k);
        if (!keys.includes(cur.k)) keys.push(cur.k);
        if (prev.si !== cur.si && !pull) continue;
        for (let x = j - 1; x >= 0 && stack[x].k === prev.k; x--) stack[x].k = cur.k;
        names.set(cur.k, keys.map((key) => names.get(key)).reduce((a, b) => both(a, b)));
        const into = { si: prev.si, k: cur.k };
        for (const e of stack.slice(j)) Object.assign(e, into);
        if (pull) pulled.set(cur.k, into), pulls++;
        cur.si = into.si;
      }
    }),
  );
  // Every stage ends where its goal holds.
  let s = start;
  let i = 0;
  for (let si = 0; si < stages.length; si++) {
    while (i < stack.length && stack[i].si <= si) s = applyMove(N, s, stack[i++].mv.text);
    while (!stages[si].def.done(s, targets) && i < stack.length) {
      stack[i].si = si;
      s = applyMove(N, s, stack[i++].mv.text);
    }
  }
  const out = stages.map((st) => ({ ...st, steps: [] }));
  let last = null;
  for (const e of stack) {
    if (`${e.si}:${e.k}` !== last) {
      out[e.si].steps.push({ name: names.get(e.k), moves: [] });
      last = `${e.si}:${e.k}`;
    }
    const steps = out[e.si].steps;
    steps[steps.length - 1].moves.push(e.mv.text);
  }
  out.pulls = pulls;
  // A stage whose every turn went to the stage before says so on its card.
  out.forEach((st, si) => {
    if (!st.steps.length && stages[si].steps.length) st.absorbed = true;
  });
  return out;
}

// Whether stages `from` up to (not including) `to` end with their goals
// reached when the solution so far is `list`.
function endsHold(N, start, stages, targets, list, from, to) {
  let s = start;
  let i = 0;
  for (let si = 0; si < to; si++) {
    while (i < list.length && list[i].si <= si) s = applyMove(N, s, list[i++].mv.text);
    if (si >= from && !stages[si].def.done(s, targets)) return false;
  }
  return true;
}

const both = (a, b) => (a === b ? a : `${a}; then ${lower(b)}`);
const lower = (name) => (/^[A-Z][a-z]/.test(name) ? name[0].toLowerCase() + name.slice(1) : name);

// Names and goals in this cube's colours, and a word on the card about any
// stage the cube had already reached before the first turn.
function describe(stages, targets) {
  const out = stages.map((st) => ({ name: nameOf(st.def, targets), goal: goalOf(st.def, targets), steps: st.steps }));
  const skipped = [];
  stages.forEach((st, i) => {
    if (st.already) {
      out[i].skipped = true;
      out[i].goal = `Already done on this cube: nothing to turn. (${out[i].goal})`;
      skipped.push(out[i].name);
    } else if (st.steps.length && skipped.length) {
      const list = skipped.length > 1 ? `${skipped.slice(0, -1).join(', ')} and ${skipped[skipped.length - 1]}` : skipped[0];
      out[i].goal = `${list} ${skipped.length > 1 ? 'were' : 'was'} already done on this cube, so this is where it starts. ${out[i].goal}`;
      skipped.length = 0;
    }
    if (st.absorbed) {
      out[i].goal = `Already done by the end of the stage before: this stage's turns were joined to its last step, where the two merge into fewer turns. (${out[i].goal})`;
    }
    if (st.shortcut) {
      out[i].goal = `This cube is only ${st.shortcut === 1 ? 'one turn' : `${st.shortcut} turns`} from solved: they finish this stage and every one after it at once. ${out[i].goal}`;
      for (let j = i + 1; j < out.length; j++) out[j].goal = `Done by the short way in stage ${i + 1}. (${out[j].goal})`;
    }
  });
  return out;
}

function finish(N, stages) {
  // Turning the whole cube over moves no piece: it is not counted as a move.
  const moveCount = stages.reduce((n, st) => n + st.steps.reduce((m, step) => m + step.moves.filter((mv) => !isRotation(mv)).length, 0), 0);
  const summary = `${moveCount} ${moveCount === 1 ? 'move' : 'moves'} in ${stages.length} ${stages.length === 1 ? 'stage' : 'stages'}`;
  return { N, stages, moveCount, summary };
}

export { stagesFor, methodsFor, faceColours, solve, rehearsal };
