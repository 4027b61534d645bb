// The GAN smart timer's notifications, made here from the documented layout
// by an encoder of the test's own, read back and followed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createGanTimerFollower, crc16, parseGanTimerEvent, parseGanTimerTimes } from '../../web/devices/gan-timer.js';

const STATE = { disconnect: 0, getSet: 1, handsOff: 2, running: 3, stopped: 4, idle: 5, handsOn: 6, finished: 7 };
function packet(state, ms = null) {
  const body = [0x01, STATE[state]];
  if (ms != null) body.push(Math.floor(ms / 60000), Math.floor((ms % 60000) / 1000), ms % 1000 & 0xff, (ms % 1000) >> 8);
  const b = [0xfe, body.length + 4, ...body];
  const crc = crc16(Uint8Array.from(b), 2);
  return Uint8Array.from([...b, crc & 0xff, crc >> 8]);
}

test('the CRC is CRC-16/CCITT-FALSE', () => {
  // The standard check value of that CRC over "123456789".
  assert.equal(crc16(new TextEncoder().encode('123456789')), 0x29b1);
});

test('notifications read back, and damaged ones are refused', () => {
  const rows = [
    [packet('handsOn'), { state: 'handsOn' }],
    [packet('running'), { state: 'running' }],
    [packet('stopped', 12345), { state: 'stopped', ms: 12345, text: '12.345' }],
    [packet('stopped', 61005), { state: 'stopped', ms: 61005, text: '1:01.005' }],
    [packet('stopped', 7), { state: 'stopped', ms: 7, text: '0.007' }],
  ];
  for (const [bytes, want] of rows) assert.deepEqual(parseGanTimerEvent(bytes), want);
  const flipped = packet('stopped', 12345);
  flipped[6] ^= 1;
  const badCrc = packet('running');
  badCrc[badCrc.length - 1] ^= 0x80;
  const noState = packet('running');
  noState[3] = 9;
  const fixed = Uint8Array.from(noState.slice(0, -2));
  const c = crc16(fixed, 2);
  for (const bytes of [flipped, badCrc, Uint8Array.from([...fixed, c & 0xff, c >> 8]), new Uint8Array(0), Uint8Array.of(0xfe, 1, 2), packet('running').map((x, i) => (i ? x : 0xfd))])
    assert.equal(parseGanTimerEvent(bytes), null);
  assert.deepEqual(parseGanTimerTimes(Uint8Array.of(0, 12, 0x39, 0x01, 1, 2, 3, 0, 0, 9, 0, 0, 0, 0, 0, 0)), [12313, 62003, 9000, 0]);
  assert.equal(parseGanTimerTimes(new Uint8Array(15)), null);
});

test('a solve is recorded once; a reset or a disconnect mid-solve keeps nothing', () => {
  const run = (states) => {
    const f = createGanTimerFollower();
    return states.flatMap(([s, ms]) => f.feed(parseGanTimerEvent(packet(s, ms))));
  };
  const stops = (events) => events.filter((e) => e.type === 'stop');
  const solve = run([['handsOn'], ['getSet'], ['running'], ['stopped', 9876], ['finished'], ['stopped', 9876], ['idle']]);
  assert.deepEqual(stops(solve), [{ type: 'stop', ms: 9876, text: '9.876' }]);
  assert.deepEqual(solve.filter((e) => e.type === 'phase').map((e) => e.phase), ['hands', 'ready', 'running', 'stopped', 'idle']);
  // A time already on the display when listening began is shown, not recorded.
  assert.deepEqual(stops(run([['stopped', 5000]])), []);
  const reset = run([['handsOn'], ['getSet'], ['running'], ['idle']]);
  assert.deepEqual(reset.filter((e) => e.type !== 'phase'), [{ type: 'cancel', why: 'reset' }]);
  const lost = run([['running'], ['disconnect']]);
  assert.deepEqual(lost.filter((e) => e.type !== 'phase'), [{ type: 'cancel', why: 'lost' }, { type: 'signal', signal: 'disconnected' }]);
  // Hands lifted before the timer was ready: back to idle, nothing to cancel.
  assert.deepEqual(run([['handsOn'], ['handsOff']]).map((e) => e.type), ['phase', 'phase']);
});
