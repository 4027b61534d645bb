// The solve on the cube on screen: when the clock starts and stops, what is
// kept of the turns, inspection, giving up, and the key map.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CUBE_KEYS, createCubeSolve, keyTurn } from '../../web/practice/cube-solve.js';
import { invertMoves, parseMove } from '../../web/model/sticker-cube.js';

function rig(opts) {
  const clock = { t: 5000 };
  const solve = createCubeSolve({ now: () => clock.t, ...opts });
  return { solve, wait: (ms) => (clock.t += ms) };
}

// Turns as [ms waited before it, turn].
function play(solve, wait, turns) {
  let result = null;
  for (const [ms, move] of turns) {
    wait(ms);
    result = solve.turn(move) ?? result;
  }
  return result;
}

test('the clock starts with the first turn that is not a whole-cube turn and stops when solved', () => {
  const cases = [
    // [what, N, scramble, inspection, turns, result]
    ['plain', 3, ['R', 'U'], 0, [[500, "U'"], [200, "R'"]], { ms: 200, penalty: '', moves: [{ move: "U'", t: 0 }, { move: "R'", t: 200 }] }],
    ['whole-cube turns first are at 0 and start nothing', 3, ['R'], 0, [[700, 'y'], [300, "y'"], [400, "R'"]], { ms: 0, penalty: '', moves: [{ move: 'y', t: 0 }, { move: "y'", t: 0 }, { move: "R'", t: 0 }] }],
    ['solved in another hold is solved', 3, ['R'], 0, [[100, 'y'], [100, 'F'], [150, 'F2']], { ms: 150, penalty: '', moves: [{ move: 'y', t: 0 }, { move: 'F', t: 0 }, { move: 'F2', t: 150 }] }],
    ['a wrong turn and its way back', 2, ['R'], 0, [[100, 'U'], [100, "U'"], [100, "R'"]], { ms: 200, penalty: '', moves: [{ move: 'U', t: 0 }, { move: "U'", t: 100 }, { move: "R'", t: 200 }] }],
    ['4×4 wide turns', 4, ['Rw', 'U'], 0, [[100, "U'"], [250, "Rw'"]], { ms: 250, penalty: '', moves: [{ move: "U'", t: 0 }, { move: "Rw'", t: 250 }] }],
  ];
  for (const [what, N, scramble, inspection, turns, want] of cases) {
    const { solve, wait } = rig({ N, scramble, inspection });
    assert.equal(solve.phase, 'ready', what);
    assert.deepEqual(play(solve, wait, turns), want, what);
    assert.equal(solve.phase, 'done', what);
    assert.equal(solve.turn('U'), null, `${what}: a turn after the solve is not one of it`);
  }
  const { solve, wait } = rig({ N: 3, scramble: ['R', 'U'] });
  play(solve, wait, [[100, "U'"]]);
  assert.equal(solve.view().phase, 'running');
  wait(1234);
  assert.equal(solve.view().ms, 1234);
  assert.throws(() => solve.turn('Q'), /Unknown move/);
});

test('inspection as set: rotations while inspecting, the penalty by when the first turn comes, giving up is a DNF', () => {
  for (const [used, penalty] of [[7000, ''], [8000, ''], [8001, '+2'], [10001, 'DNF']]) {
    const { solve, wait } = rig({ N: 3, scramble: ['F'], inspection: 8000 });
    assert.equal(solve.beginInspection(), true);
    assert.equal(solve.view().phase, 'inspecting');
    wait(used - 1);
    solve.turn('y');
    wait(1);
    assert.equal(solve.view().inspectionPenalty, penalty);
    const r = solve.turn("R'") ?? play(solve, wait, [[300, 'R'], [300, "y'"], [300, "F'"]]);
    assert.deepEqual(r, { ms: 900, penalty, inspection: used, moves: [{ move: 'y', t: 0 }, { move: "R'", t: 0 }, { move: 'R', t: 300 }, { move: "y'", t: 600 }, { move: "F'", t: 900 }] }, `used ${used}`);
  }
  assert.equal(rig({ N: 3, scramble: ['F'] }).solve.beginInspection(), false, 'no inspection set: nothing to begin');
  const { solve, wait } = rig({ N: 3, scramble: ['F', 'R'] });
  assert.equal(solve.abandon(), null, 'nothing to give up before the clock runs');
  play(solve, wait, [[10, 'U'], [400, 'D']]);
  wait(600);
  assert.deepEqual(solve.abandon(), { ms: 1000, penalty: 'DNF', moves: [{ move: 'U', t: 0 }, { move: 'D', t: 400 }] });
});

test('the key map: every key a turn of the 3×3; slices only there; a scramble undone by keys alone solves', () => {
  for (const [code, move] of Object.entries(CUBE_KEYS)) assert.doesNotThrow(() => parseMove(3, move), code);
  assert.deepEqual(['KeyI', 'KeyK', 'KeyJ', 'KeyF', 'KeyH', 'KeyG', 'Semicolon', 'KeyA', 'KeyT', 'KeyN'].map((c) => keyTurn(c, 3)), ['R', "R'", 'U', "U'", 'F', "F'", 'y', "y'", 'x', "x'"]);
  assert.equal(keyTurn('Period', 4), null);
  assert.equal(keyTurn('KeyU', 4), 'Rw');
  assert.equal(keyTurn('Space', 3), null);
  const byTurn = Object.fromEntries(Object.entries(CUBE_KEYS).reverse().map(([c, m]) => [m, c]));
  const scramble = ["R", "U2", "F'", "L", "D2", "B", "R'", "U"];
  const keys = invertMoves(scramble).flatMap((m) => (m.endsWith('2') ? [byTurn[m[0]], byTurn[m[0]]] : [byTurn[m]]));
  const { solve, wait } = rig({ N: 3, scramble });
  const r = play(solve, wait, keys.map((c) => [100, keyTurn(c, 3)]));
  assert.equal(r.moves.length, keys.length);
  assert.equal(r.ms, (keys.length - 1) * 100);
});
