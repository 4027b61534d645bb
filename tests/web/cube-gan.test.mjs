// GAN's cubes (second to fourth generation) from packets built here by an
// encoder of the test's own from the documented layout, enciphered with a
// key salted by a test address, and read back by the decoder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ALL_TURNS, gan, stickersAfter } from './cube-encoders.mjs';
import { createGanDecoder, ganAddressFromAdvert } from '../../web/devices/cubes/gan.js';
import { cubeKeys, ganCipher, saltedKey } from '../../web/devices/cubes/keys.js';
import { MOVE_NAMES, solved, turnCubies } from '../../web/model/cubie-cube.js';

const ADDRESS = 'AB:12:34:56:78:9A';
const keys = cubeKeys().gan;
const hex = (b) => Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
const cubiesAfter = (moves) => moves.reduce((c, m) => turnCubies(c, MOVE_NAMES.indexOf(m)), solved());

const plain = gan;

test('the key is salted by the address as published (modulo 255), and the cipher reads back what it wrote', () => {
  // Published derived keys: GAN's base key with AB:12:34:56:78:9A, the MoYu
  // AI 2023's with CF:30:16:00:12:34 (0x91 + 0xAB wraps to 0x3D).
  const gan = saltedKey(keys, ADDRESS);
  assert.equal(hex(gan.key), '9b7a985c433d16072005185442111253');
  assert.equal(hex(gan.iv), 'ab7b885c33ac76272095781432120243');
  const ai = saltedKey(cubeKeys().moyuAi2023, 'CF:30:16:00:12:34');
  assert.equal(hex(ai.key), '3924025b32d029561278127681010803');
  assert.equal(hex(ai.iv), '3556281cb6f022285105083182022106');
  const c = ganCipher(keys, ADDRESS);
  for (const n of [16, 18, 20, 32]) {
    const p = Uint8Array.from({ length: n }, (_, i) => (i * 37 + 5) & 0xff);
    const e = c.encrypt(p);
    assert.notDeepEqual(e, p);
    assert.deepEqual(c.decrypt(e), p);
  }
  assert.throws(() => saltedKey(keys, 'AB:12:34'), /not a Bluetooth address/);
  assert.equal(ganAddressFromAdvert({ 0x0501: [9, 9, 9, 0x9a, 0x78, 0x56, 0x34, 0x12, 0xab] }), ADDRESS);
  assert.equal(ganAddressFromAdvert({ 0x0001: [9, 9, 9, 0x9a, 0x78, 0x56, 0x34, 0x12, 0xab, 1, 2, 3] }), ADDRESS);
  assert.equal(ganAddressFromAdvert({ 0x004c: [1, 2, 3, 4, 5, 6] }), null);
});

const decoder = (generation, address = ADDRESS) => createGanDecoder({ generation, keys, address });
const seal = (p) => ganCipher(keys, ADDRESS).encrypt(p);

test('second generation: every turn, the history fills lost packets, the counter wraps, a long gap is told', () => {
  const d = decoder(2);
  const sent = [];
  const got = [];
  let serial = 250;
  // Each turn 100 ms after the last; every third packet is lost on the way,
  // and the next one's history carries its turn.
  ALL_TURNS.forEach((m, i) => {
    sent.unshift([m, 100]);
    serial = (serial + 1) & 0xff;
    if (i % 3 !== 1) got.push(d.feed(seal(plain[2].turns(serial, sent))));
  });
  assert.deepEqual(got.flatMap((r) => r.moves.map((x) => x.move)), ALL_TURNS);
  assert.deepEqual(got.flatMap((r) => r.moves.map((x) => x.cubeMs)), ALL_TURNS.map((_, i) => 100 * (i + 1)));
  assert.equal(d.counter, (250 + ALL_TURNS.length) & 0xff);
  // The same packet twice is one turn; nine turns lost is more than the history holds.
  assert.deepEqual(d.feed(seal(plain[2].turns(serial, sent))).moves, []);
  const gap = d.feed(seal(plain[2].turns((serial + 9) & 0xff, sent)));
  assert.deepEqual([gap.moves, gap.gap], [[], 9]);
  // A time of 0 is the cube's 16-bit timer running over: the turn has no time.
  const over = d.feed(seal(plain[2].turns((serial + 10) & 0xff, [['F', 0], ...sent])));
  assert.deepEqual(over.moves, [{ move: 'F' }]);
  assert.equal(d.refused, 0);
});

test('every generation: a full state, an impossible one refused, battery, damaged packets counted', () => {
  const scramble = ["R", "U'", 'F', 'D', "L'", 'B', 'R', 'U'];
  const legal = cubiesAfter(scramble);
  const swapped = { ...legal, cp: [legal.cp[1], legal.cp[0], ...legal.cp.slice(2)] };
  const twisted = { ...legal, co: legal.co.map((v, i) => (i === 0 ? 3 : v)) };
  for (const g of [2, 3, 4]) {
    const d = decoder(g);
    const s = d.feed(seal(plain[g].state(77, legal)));
    assert.equal(s.state, stickersAfter(scramble), `generation ${g}`);
    assert.equal(s.counter, 77);
    assert.match(d.feed(seal(plain[g].state(78, swapped))).error, /two pieces swapped/);
    assert.match(d.feed(seal(plain[g].state(78, twisted))).error, /twist/);
    assert.equal(d.feed(seal(plain[g].battery(64))).battery, 64);
    assert.equal(d.feed(seal(plain[g].battery(180))).battery, 100);
    // The right packet under another cube's key, a packet cut short, nothing at all.
    const other = createGanDecoder({ generation: g, keys, address: '11:22:33:44:55:66' });
    const turnAt = (i) => (g === 2 ? plain[2].turns(i, ALL_TURNS.slice(i % 6, (i % 6) + 7).map((m) => [m, 90 + i])) : plain[g].turn(i, ALL_TURNS[i % 12], 50 * i));
    const wrong = Array.from({ length: 40 }, (_, i) => other.feed(seal(turnAt(i + 1))));
    assert.deepEqual(wrong.flatMap((r) => r.moves), [], `generation ${g}: no turn from a wrong key`);
    assert.ok(wrong.filter((r) => r.error).length >= 20, `generation ${g}: a wrong key is told`);
    assert.equal(other.refused, wrong.filter((r) => r.error).length);
    const turn = turnAt(1);
    assert.match(d.feed(seal(turn).slice(0, 12)).error, /shorter than a cipher block/);
    assert.match(d.feed([]).error, /shorter/);
    assert.equal(d.refused, 4, `generation ${g}`);
    assert.equal(d.request.state().length, g === 3 ? 16 : 20);
  }
});

test('third and fourth generation: every turn with the cube clock, the 16-bit counter wraps, a half turn, bad turns refused', () => {
  for (const g of [3, 4]) {
    const d = decoder(g);
    let serial = 0xfffa;
    const got = ALL_TURNS.flatMap((m, i) => d.feed(seal(plain[g].turn((serial = (serial + 1) & 0xffff), m, 1000 + 150 * i))).moves);
    assert.deepEqual(got, ALL_TURNS.map((move, i) => ({ move, cubeMs: 1000 + 150 * i })), `generation ${g}`);
    assert.equal(d.counter, (0xfffa + 12) & 0xffff);
    assert.deepEqual(d.feed(seal(plain[g].turn(serial, 'U', 9999))).moves, []);
    assert.deepEqual(d.feed(seal(plain[g].turn(serial + 1, 'F2', 10000))).moves, [{ move: 'F2', cubeMs: 10000 }]);
    // A turn of no face (two face bits at once) or of direction 3 is refused.
    const bad = plain[g].turn(serial + 2, 'U', 1);
    bad[g === 3 ? 9 : 8] |= 0x03;
    const noWay = plain[g].turn(serial + 2, 'U', 1);
    noWay[g === 3 ? 9 : 8] |= 0xc0;
    assert.match(d.feed(seal(bad)).error, /not one/);
    assert.match(d.feed(seal(noWay)).error, /not one/);
    assert.equal(d.request.history(), null, 'nothing lost, nothing to ask');
  }
});

test('third and fourth generation: lost turns are asked for, and come out in order with the turns held meanwhile', () => {
  const cut = (s, at, n) => Array.from(ganCipher(keys, ADDRESS).decrypt(s)).slice(at, at + n);
  for (const g of [3, 4]) {
    const d = decoder(g);
    // Counter 250 to 2: the turns 252, 253 and 254 are lost (across the low byte's wrap for 255 and 0 held).
    const turns = { 250: 'R', 251: 'U', 252: "F'", 253: 'L', 254: "B'", 255: 'D', 256: 'U2', 257: "R'" };
    const feed = (n) => d.feed(seal(plain[g].turn(n, turns[n], 10 * n)));
    assert.deepEqual([feed(250), feed(251)].flatMap((r) => r.moves.map((x) => x.move)), ['R', 'U']);
    const first = feed(255);
    assert.deepEqual([first.moves, first.gap], [[], 3]);
    assert.deepEqual(feed(256).moves, []);
    // Asked for: the window from 255 (odd, at or past the newest lost) back four turns.
    assert.deepEqual(cut(d.request.history(), 0, 6), g === 3 ? [0x68, 0x03, 255, 0, 4, 0] : [0xd1, 0x04, 255, 0, 4, 0]);
    // A history with the older lost turns lets those out; the rest wait for the next.
    const part = d.feed(seal(plain[g].history(253, ['L', "F'"])));
    assert.deepEqual([part.moves, part.gap], [[{ move: "F'" }, { move: 'L' }], 1]);
    const r = d.feed(seal(plain[g].history(255, ['D', "B'", 'L', "F'"])));
    assert.deepEqual(r.moves, [{ move: "B'" }, { move: 'D', cubeMs: 2550 }, { move: 'U2', cubeMs: 2560 }]);
    assert.deepEqual([r.gap, d.counter], [undefined, 256]);
    assert.deepEqual(feed(257).moves, [{ move: "R'", cubeMs: 2570 }]);
    // Lost again, and a state comes before the history: the state is taken, the held turn dropped.
    d.feed(seal(plain[g].turn(260, 'F', 1)));
    const s = d.feed(seal(plain[g].state(260, cubiesAfter(['F']))));
    assert.deepEqual([s.state, s.counter, d.request.history()], [stickersAfter(['F']), 260, null]);
    assert.deepEqual(d.feed(seal(plain[g].turn(261, 'U', 1))).moves, [{ move: 'U', cubeMs: 1 }]);
  }
});
