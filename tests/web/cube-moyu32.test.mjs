// The MoYu WeiLong V10 AI from packets built by an encoder of the test's own
// from the documented layout, enciphered under a test address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bitWriter } from '../../web/devices/cubes/bits.js';
import { MOYU_CODES, moyu32 } from './cube-encoders.mjs';
import { cubeKeys, ganCipher, saltedKey } from '../../web/devices/cubes/keys.js';
import { createMoyu32Decoder, moyu32Address } from '../../web/devices/cubes/moyu32.js';
import { SOLVED_FACELETS } from '../../web/devices/cubes/state.js';
import { applyMoves, FACES, solvedState } from '../../web/model/sticker-cube.js';

const ADDRESS = 'CF:30:16:00:12:34';
const keys = cubeKeys().moyu32;
const seal = (p) => ganCipher(keys, ADDRESS).encrypt(p);
const CODES = MOYU_CODES;
const { turns, state } = moyu32;

test('the address comes from the advert or the name; the key is salted by it', () => {
  assert.equal(moyu32Address({ name: 'WCU_MY32_5288' }), 'CF:30:16:00:52:88');
  assert.equal(moyu32Address({ name: 'WCU_MY32_5288', data: { 0x0100: [0x88, 0x52, 0x02, 0x16, 0x30, 0xcf] } }), 'CF:30:16:02:52:88');
  assert.equal(moyu32Address({ data: { 0x3412: [0x88, 0x52, 0x02, 0x16, 0x30, 0xcf] } }), null);
  assert.equal(moyu32Address({ data: { 0x3400: [0x88, 0x52, 0x02, 0x16, 0x30, 0xcf] } }), 'CF:30:16:02:52:88');
  assert.equal(moyu32Address({ name: 'GAN12' }), null);
  const k = saltedKey(keys, ADDRESS);
  assert.deepEqual(k.key.slice(0, 6), [0x15 + 0x34, 0x77 + 0x12, 0x3a, 0x5c + 0x16, 0x67 + 0x30, (0x0e + 0xcf) % 255]);
});

test('turns of every face both ways, lost packets filled from the history, the counter wrapping, a gap told', () => {
  const d = createMoyu32Decoder({ keys, address: ADDRESS });
  const sent = [];
  const got = [];
  let serial = 249;
  CODES.forEach((m, i) => {
    sent.unshift([m, 120]);
    serial = (serial + 1) & 0xff;
    if (i % 4 !== 2) got.push(d.feed(seal(turns(serial, sent))));
  });
  assert.deepEqual(got.flatMap((r) => r.moves.map((x) => x.move)), CODES);
  assert.deepEqual(got.at(-1).moves.at(-1), { move: "R'", cubeMs: 120 * 12 });
  assert.equal(d.counter, (249 + 12) & 0xff);
  assert.deepEqual(d.feed(seal(turns(serial, sent))).moves, []);
  assert.equal(d.feed(seal(turns((serial + 6) & 0xff, sent))).gap, 6);
});

test('the state as published for a solved cube, a scrambled one, an impossible one refused; battery; damage counted', () => {
  const d = createMoyu32Decoder({ keys, address: ADDRESS });
  // The published solved stickers: 0 eight times, 1 eight times, … 5.
  const w = bitWriter(20);
  w.bits(0, 8, 0xa3);
  for (let i = 0; i < 48; i++) w.bits(8 + 3 * i, 3, Math.floor(i / 8));
  assert.equal(d.feed(seal(w.bytes)).state, SOLVED_FACELETS);
  const scrambled = Array.from(applyMoves(3, solvedState(3), "R U F' L2 D B'"), (f) => FACES[f]).join('');
  assert.deepEqual(d.feed(seal(state(40, scrambled))), { moves: [], state: scrambled, counter: 40 });
  // Two stickers of one corner exchanged: a twisted corner.
  const twisted = scrambled.split('');
  [twisted[8], twisted[9]] = [twisted[9], twisted[8]];
  assert.match(d.feed(seal(state(41, twisted.join('')))).error, /corner/);
  assert.equal(d.counter, 40);
  assert.equal(d.feed(seal(Uint8Array.of(0xa4, 87, ...new Array(18).fill(0)))).battery, 87);
  const other = createMoyu32Decoder({ keys, address: '01:02:03:04:05:06' });
  const wrong = Array.from({ length: 30 }, (_, i) => other.feed(seal(turns(i, [[CODES[i % 12], 100]]))));
  assert.deepEqual(wrong.flatMap((r) => r.moves), []);
  assert.equal(other.refused, 30);
  assert.match(d.feed(seal(turns(50, [['U', 1]])).slice(0, 16)).error, /shorter/);
  assert.equal(d.refused, 2);
  assert.equal(ganCipher(keys, ADDRESS).decrypt(d.request.info())[0], 0xa1);
});
