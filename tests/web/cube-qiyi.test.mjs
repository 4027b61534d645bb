// QiYi's smart cubes: a published message (a turn with its history, as
// captured from a cube) and messages built by an encoder of the test's own
// from the documented layout, enciphered with the cubes' key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aes128 } from '../../web/devices/aes128.js';
import { QIYI_CODES, qiyi, stickersAfter } from './cube-encoders.mjs';
import { crc16modbus } from '../../web/devices/qiyi-timer.js';
import { cubeKeys } from '../../web/devices/cubes/keys.js';
import { createQiyiCubeDecoder, qiyiCubeAddress } from '../../web/devices/cubes/qiyi.js';
import { SOLVED_FACELETS } from '../../web/devices/cubes/state.js';

const keys = cubeKeys().qiyi;
const cipher = aes128(keys.key);
const ADDRESS = 'CC:A3:00:00:25:13';
const bytes = (s) => s.trim().split(/\s+/).map((h) => parseInt(h, 16));
const CODES = QIYI_CODES;
const { seal, hello, turn } = qiyi;
const after = stickersAfter;

test('the CRC, the address and a published turn message with its history', () => {
  // Published: the checksum of fe 09 02 00 02 45 2c is 0x1bef; the solved
  // cube's stickers; a turn U whose history holds L' L U'.
  assert.equal(crc16modbus(bytes('fe 09 02 00 02 45 2c')), 0x1bef);
  assert.equal(qiyiCubeAddress({ name: 'QY-QYSC-S-2513' }), ADDRESS);
  assert.equal(qiyiCubeAddress({ data: { 0x0504: [0x13, 0x25, 0, 0, 0xa3, 0xcc, 7] } }), ADDRESS);
  assert.equal(qiyiCubeAddress({ name: 'GAN12' }), null);
  const published = bytes(`fe 5e 03 00 06 98 e5 33 33 33 33 13 11 11 11 11 44 44 44 44 24 22 22 22 22 00 00 00 00 50 55 55 55 55 08 64
    ${'ff '.repeat(40)} 00 03 00 c6 01 00 03 04 ee 02 00 06 94 ab 07 01`);
  assert.equal(published.length, 92);
  const d = createQiyiCubeDecoder({ keys, address: ADDRESS });
  const first = d.feed(seal(hello(0x020000, SOLVED_FACELETS)));
  assert.deepEqual([first.state, first.battery], [SOLVED_FACELETS, 90]);
  const r = d.feed(seal(published));
  assert.deepEqual(r.moves.map((x) => x.move), ["L'", 'L', "U'", 'U']);
  assert.deepEqual(r.moves.map((x) => x.cubeMs), [0x0300c6, 0x0304ee, 0x0694ab, 0x0698e5].map((t) => Math.trunc(t / 1.6)));
  assert.equal(r.battery, 100);
  // Acknowledged with bytes 2 to 6 of the message.
  const ack = cipher.decrypt(r.replies[0]);
  assert.deepEqual(Array.from(ack.slice(0, 7)), [0xfe, 9, 0x03, 0x00, 0x06, 0x98, 0xe5]);
  assert.equal(crc16modbus(ack.slice(0, 9)), 0);
  // The hello carries the address backwards, as published for CC:A3:00:00:25:13.
  const hi = d.hello();
  const h = [...cipher.decrypt(hi.subarray(0, 16)), ...cipher.decrypt(hi.subarray(16, 32))];
  assert.deepEqual(h.slice(0, 2), [0xfe, 21]);
  assert.deepEqual(h.slice(13, 19), [0x13, 0x25, 0x00, 0x00, 0xa3, 0xcc]);
  assert.equal(crc16modbus(h.slice(0, 21)), 0);
});

test('turns of every face both ways; lost messages from the history, and past it the state taken whole', () => {
  const d = createQiyiCubeDecoder({ keys, address: ADDRESS });
  d.feed(seal(hello(1000, SOLVED_FACELETS)));
  const done = [];
  const got = [];
  CODES.forEach((m, i) => {
    done.push([m, 2000 + 160 * i]);
    // Every third message lost: the next one's history carries it.
    if (i % 3 !== 1) got.push(d.feed(seal(turn(2000 + 160 * i, m, after(done.map((x) => x[0])), done.slice(0, -1)))));
  });
  assert.deepEqual(got.flatMap((r) => r.moves.map((x) => x.move)), CODES);
  assert.ok(got.every((r) => !r.gap && !r.error && r.replies.length === 1));
  // Eleven turns lost: the history does not reach back, the state is taken.
  const more = [...done];
  for (let i = 0; i < 12; i++) more.push([CODES[(i * 5) % 12], 5000 + 100 * i]);
  const r = d.feed(seal(turn(5000 + 1100, more.at(-1)[0], after(more.map((x) => x[0])), more.slice(-10, -1))));
  assert.deepEqual([r.moves, r.gap, r.state], [[], true, after(more.map((x) => x[0]))]);
  assert.equal(d.refused, 0);
});

test('damaged messages and impossible states are refused and counted', () => {
  const d = createQiyiCubeDecoder({ keys, address: ADDRESS });
  d.feed(seal(hello(1000, SOLVED_FACELETS)));
  const good = seal(turn(2000, 'R', after(['R'])));
  const flipped = good.slice();
  flipped[20] ^= 0x10;
  const twoCentres = SOLVED_FACELETS.split('');
  [twoCentres[4], twoCentres[13]] = [twoCentres[13], twoCentres[4]];
  const cases = [
    [flipped, /check does not match/],
    [good.slice(0, 40), /whole cipher blocks/],
    [new Uint8Array(0), /whole cipher blocks/],
    [new Uint8Array(1 << 20), /longer than any message/],
    [seal(turn(2000, 'R', twoCentres.join(''))), /centres/],
    [seal(hello(1000, SOLVED_FACELETS)).map((x, i) => (i < 16 ? x ^ 0x55 : x)), /not a message/],
  ];
  for (const [b, why] of cases) {
    const r = d.feed(b);
    assert.deepEqual(r.moves, []);
    assert.match(r.error, why);
  }
  assert.equal(d.refused, cases.length);
  assert.deepEqual(d.feed(good).moves.map((x) => x.move), ['R']);
  // The same message again is acknowledged again, and is no second turn.
  const again = d.feed(good);
  assert.deepEqual([again.moves, again.replies.length], [[], 1]);
  assert.throws(() => createQiyiCubeDecoder({ keys, address: 'nope' }), /not a Bluetooth address/);
});
