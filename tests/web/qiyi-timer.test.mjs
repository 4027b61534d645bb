// The QiYi smart timer's messages, made here from the documented layout with
// the project's AES (itself checked on the standard's own vectors), read back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aes128 } from '../../web/devices/aes128.js';
import { QIYI_TIMER, createQiyiTimerSession, crc16modbus, qiyiAddressFromManufacturer, qiyiAddressFromName, qiyiKeyFromText, qiyiPieces, qiyiTimeText } from '../../web/devices/qiyi-timer.js';

const hex = (h) => Uint8Array.from(h.match(/../g).map((x) => parseInt(x, 16)));
const toHex = (b) => [...b].map((x) => x.toString(16).padStart(2, '0')).join('');

test('AES-128 gives the standard example vectors both ways', () => {
  const rows = [
    ['000102030405060708090a0b0c0d0e0f', '00112233445566778899aabbccddeeff', '69c4e0d86a7b0430d8cdb78070b4c55a'],
    ['2b7e151628aed2a6abf7158809cf4f3c', '3243f6a8885a308d313198a2e0370734', '3925841d02dc09fbdc118597196a0b32'],
  ];
  for (const [key, plain, cipher] of rows) {
    const a = aes128(hex(key));
    assert.equal(toHex(a.encrypt(hex(plain))), cipher);
    assert.equal(toHex(a.decrypt(hex(cipher))), plain);
  }
  assert.throws(() => aes128(new Uint8Array(15)), /16 bytes/);
});

test('the Modbus CRC and the address from a name', () => {
  // The standard check value of CRC-16/MODBUS over "123456789".
  assert.equal(crc16modbus(new TextEncoder().encode('123456789')), 0x4b37);
  assert.equal(qiyiAddressFromName('QY-Timer-9A0F'), 'CC:A1:00:00:9A:0F');
  assert.equal(qiyiAddressFromName('QY-Adapter-b1-12AB'), 'CC:A8:00:00:12:AB');
  assert.equal(qiyiAddressFromName('GAN-timer'), null);
  // Manufacturer data holds the address last byte first.
  assert.equal(qiyiAddressFromManufacturer([0x0f, 0x9a, 0x00, 0x00, 0xa1, 0xcc]), 'CC:A1:00:00:9A:0F');
  assert.equal(qiyiAddressFromManufacturer([1, 2, 3]), null);
  assert.equal(qiyiAddressFromManufacturer(undefined), null);
});

test('a typed key and the time as the timer shows it', () => {
  assert.deepEqual(qiyiKeyFromText('77'.repeat(16)), QIYI_TIMER.defaultKey);
  assert.deepEqual(qiyiKeyFromText(' 00:01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0F '), [...Array(16).keys()]);
  for (const bad of ['', '77'.repeat(15), '77'.repeat(17), 'zz'.repeat(16), null]) assert.equal(qiyiKeyFromText(bad), null, String(bad));
  for (const [ms, text] of [[0, '0.000'], [7000, '7.000'], [12345, '12.345'], [59999, '59.999'], [60000, '1:00.000'], [754321, '12:34.321']])
    assert.equal(qiyiTimeText(ms), text);
});

// What the timer would send: news of a state or of a recorded time.
const cipher = aes128(QIYI_TIMER.defaultKey);
const be = (v) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
const state = (sn, code, ms = 0) => qiyiPieces(cipher, sn, 7, 0x1003, [4, 4, 0, 5, code, ...be(ms)]);
const recorded = (sn, ms, inspectionMs) => qiyiPieces(cipher, sn, 7, 0x1003, [1, 1, 0, 12, 0, 0, 0, 0, ...be(ms), ...be(inspectionMs)]);
const STATE = { idle: 0, inspection: 1, getSet: 2, running: 3, finished: 4, stopped: 5, disconnect: 6 };

function play(session, messages) {
  const events = [];
  const replies = [];
  const errors = [];
  for (const pieces of messages)
    for (const p of pieces) {
      const r = session.feed(p);
      events.push(...r.events);
      replies.push(...r.replies);
      if (r.error) errors.push(r.error);
    }
  return { events, replies, errors };
}

test('a solve is recorded once, acknowledged, and a reset or a disconnect keeps nothing', () => {
  const s = createQiyiTimerSession({ cipher, mac: 'CC:A1:00:00:9A:0F' });
  // The hello ends with the address, reversed, and reads back whole.
  const hello = s.hello();
  assert.ok(hello.length >= 2 && hello[0][0] === 0 && hello[1][0] === 1);
  const r = play(s, [state(1, STATE.getSet), state(2, STATE.running), recorded(3, 12345, 8000), state(4, STATE.stopped, 12345), state(5, STATE.idle)]);
  assert.deepEqual(r.errors, []);
  assert.deepEqual(r.events.filter((e) => e.type === 'stop'), [{ type: 'stop', ms: 12345, text: '12.345' }]);
  assert.deepEqual(r.events.filter((e) => e.type === 'phase').map((e) => e.phase), ['ready', 'running', 'stopped', 'idle']);
  // The acknowledgement answers message 3 with the next number of the timer's.
  assert.ok(r.replies.length >= 1 && r.replies[0][0] === 0);

  const reset = play(createQiyiTimerSession({ cipher, mac: 'CC:A1:00:00:9A:0F' }), [state(1, STATE.running), state(2, STATE.idle)]);
  assert.deepEqual(reset.events.filter((e) => e.type === 'cancel'), [{ type: 'cancel', why: 'reset' }]);
  const lost = play(createQiyiTimerSession({ cipher, mac: 'CC:A1:00:00:9A:0F' }), [state(1, STATE.running), state(2, STATE.disconnect)]);
  assert.deepEqual(lost.events.filter((e) => e.type !== 'phase'), [{ type: 'cancel', why: 'lost' }, { type: 'signal', signal: 'disconnected' }]);
  // The connection itself going mid-solve: nothing kept, and a stop after it is no solve's.
  const gone = createQiyiTimerSession({ cipher, mac: 'CC:A1:00:00:9A:0F' });
  play(gone, [state(1, STATE.running)]);
  assert.deepEqual(gone.lost(), [{ type: 'signal', signal: 'no signal' }, { type: 'cancel', why: 'lost' }]);
  assert.deepEqual(play(gone, [recorded(2, 4000, 0)]).events.filter((e) => e.type === 'stop'), []);
});

test('damaged pieces are refused and counted, never made into a time', () => {
  const s = createQiyiTimerSession({ cipher, mac: 'CC:A1:00:00:9A:0F' });
  play(s, [state(1, STATE.running)]);
  const bad = recorded(2, 9999, 0).map((p) => Uint8Array.from(p));
  bad[1][5] ^= 0x40; // one bit of the second block: its CRC no longer matches
  const r = play(s, [bad]);
  assert.deepEqual(r.events, []);
  assert.equal(r.errors.length, 1);
  // Out of order, cut short, another key.
  const other = aes128(new Array(16).fill(0x11));
  const wrongKey = qiyiPieces(other, 3, 7, 0x1003, [1, 1, 0, 12, 0, 0, 0, 0, ...be(5000), ...be(0)]);
  const r2 = play(s, [[recorded(4, 5000, 0)[1]], [Uint8Array.of(0, 40, 0x40)], wrongKey]);
  assert.deepEqual(r2.events.filter((e) => e.type === 'stop'), []);
  assert.equal(s.refused, 1 + r2.errors.length);
  assert.ok(r2.errors.length >= 3);
  // Still running, and the next good message is read.
  assert.deepEqual(play(s, [recorded(5, 7000, 0)]).events.filter((e) => e.type === 'stop'), [{ type: 'stop', ms: 7000, text: '7.000' }]);
});
