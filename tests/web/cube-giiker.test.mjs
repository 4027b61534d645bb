// Giiker's cubes: the solved cube's packet as documented, and packets built
// by an encoder of the test's own from the documented layout, plain and
// masked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cubeKeys } from '../../web/devices/cubes/keys.js';
import { giiker, stickersAfter } from './cube-encoders.mjs';
import { createGiikerDecoder, parseGiikerBattery } from '../../web/devices/cubes/giiker.js';
import { SOLVED_FACELETS } from '../../web/devices/cubes/state.js';

const keys = cubeKeys().giiker;
const after = stickersAfter;
const packet = giiker;

test('the documented solved packet, a scrambled state plain and masked', () => {
  const d = createGiikerDecoder({ keys });
  const solved = Uint8Array.of(0x12, 0x34, 0x56, 0x78, 0x33, 0x33, 0x33, 0x33, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0, 0, 0, 0, 0, 0);
  assert.equal(d.feed(solved).state, SOLVED_FACELETS);
  const scramble = ["R", "U'", 'F2', 'D', "L'", 'B', 'R2'];
  for (const mask of [null, 0x00, 0x3c, 0xff]) {
    const fresh = createGiikerDecoder({ keys });
    assert.equal(fresh.feed(packet(after(scramble), null, mask)).state, after(scramble), `mask ${mask}`);
  }
  assert.equal(parseGiikerBattery([0xb5, 66]), 66);
  assert.equal(parseGiikerBattery([0xb5]), null);
});

test('every turn of every face, both ways and half; a turn that does not make the state is a gap', () => {
  const d = createGiikerDecoder({ keys });
  d.feed(packet(SOLVED_FACELETS));
  const done = [];
  const turns = [...'BDLURF'].flatMap((f) => [f, f + "'", f + '2']);
  const got = turns.flatMap((m, i) => {
    done.push(m);
    return d.feed(packet(after(done), m, i % 2 ? 0x5a : null)).moves.map((x) => x.move);
  });
  assert.deepEqual(got, turns);
  // Two turns, only the last told: the state is taken and the gap said.
  const r = d.feed(packet(after([...done, 'U', 'R']), 'R'));
  assert.deepEqual([r.moves, r.gap, r.state], [[], true, after([...done, 'U', 'R'])]);
  assert.equal(d.refused, 0);
});

test('damaged packets and impossible states are refused and counted', () => {
  const d = createGiikerDecoder({ keys });
  const good = packet(after(['R']), 'R');
  const twoCorners = good.slice();
  twoCorners[0] = ((good[0] & 0xf) << 4) | (good[0] >> 4);
  const twice = good.slice();
  twice[0] = (good[0] & 0xf0) | (good[0] >> 4);
  const twisted = good.slice();
  twisted[4] ^= 0x10;
  const noPiece = good.slice();
  noPiece[8] = 0x0d;
  const cases = [
    [good.slice(0, 19), /shorter/],
    [twoCorners, /swapped|corner/],
    [twice, /two places/],
    [twisted, /corner/],
    [noPiece, /piece the cube does not have/],
  ];
  for (const [b, why] of cases) assert.match(d.feed(b).error, why);
  assert.equal(d.refused, cases.length);
  assert.match(createGiikerDecoder().feed(packet(SOLVED_FACELETS, null, 0x12)).error, /no table/);
});
