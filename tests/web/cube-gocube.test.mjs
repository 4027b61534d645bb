// GoCube / Rubik's Connected messages built by an encoder of the test's own
// from the documented layout, read back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GO_CODES, gocube, stickersAfter } from './cube-encoders.mjs';
import { createGoCubeDecoder } from '../../web/devices/cubes/gocube.js';
import { SOLVED_FACELETS } from '../../web/devices/cubes/state.js';

const CODES = GO_CODES;
const { message, turns, state } = gocube;
const after = stickersAfter;

test('turns of every face both ways, one or several to a message', () => {
  const d = createGoCubeDecoder();
  const got = [...CODES.slice(0, 5).map((m) => d.feed(turns([m]))), d.feed(turns(CODES.slice(5)))];
  assert.deepEqual(got.flatMap((r) => r.moves.map((x) => x.move)), CODES);
  assert.equal(d.feed(message(5, [73])).battery, 73);
  assert.deepEqual(Array.from(d.request.state()), [0x33]);
});

test('the state read back; a state the turns did not make is a gap', () => {
  const d = createGoCubeDecoder();
  assert.equal(d.feed(state(SOLVED_FACELETS)).state, SOLVED_FACELETS);
  const scramble = ["R", "U'", 'F2', 'D', 'L', "B'"];
  d.feed(turns(scramble.flatMap((m) => (m.endsWith('2') ? [m[0], m[0]] : [m]))));
  assert.deepEqual(d.feed(state(after(scramble))), { moves: [], state: after(scramble) });
  // One turn lost on the way: the next state tells it.
  d.feed(turns(['U']));
  const r = d.feed(state(after([...scramble, 'U', 'R'])));
  assert.deepEqual([r.gap, r.state], [true, after([...scramble, 'U', 'R'])]);
});

test('damaged messages and impossible states are refused and counted', () => {
  const d = createGoCubeDecoder();
  const good = turns(['R']);
  const badSum = good.slice();
  badSum[3] ^= 1;
  const flippedEdge = after(['R']).split('');
  [flippedEdge[7], flippedEdge[19]] = [flippedEdge[19], flippedEdge[7]];
  const cases = [
    [badSum, /checksum/],
    [good.slice(0, -1), /not a message/],
    [good.map((x, i) => (i === 0 ? 0x2b : x)), /not a message/],
    [new Uint8Array(0), /not a message/],
    [message(1, [12, 0]), /cannot make/],
    [state(flippedEdge.join('')), /edge flipped/],
    [message(2, new Array(20).fill(0)), /shorter/],
  ];
  for (const [b, why] of cases) {
    const r = d.feed(b);
    assert.deepEqual(r.moves, []);
    assert.match(r.error, why);
  }
  assert.equal(d.refused, cases.length);
});
