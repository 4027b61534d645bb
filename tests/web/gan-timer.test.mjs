import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crc16, createGanFollower, parseGanEvent } from '../../web/devices/gan-timer.js';

// A timer event as the timer sends it: magic, length, a byte, the state, the time for a stop, CRC.
const STATE = { ready: 1, 'hands-off': 2, running: 3, stopped: 4, idle: 5, hands: 6, finished: 7 };
function ganEvent(state, ms = null, { badCrc = false } = {}) {
  const time = ms == null ? [] : [Math.floor(ms / 60000), Math.floor(ms / 1000) % 60, ms % 1000 & 0xff, (ms % 1000) >> 8];
  const body = [0x01, STATE[state], ...time];
  const head = [0xfe, body.length + 4];
  const crc = crc16(Uint8Array.from(body)) ^ (badCrc ? 1 : 0);
  return Uint8Array.from([...head, ...body, crc & 0xff, crc >> 8]);
}

test('the CRC is CCITT-FALSE', () => {
  assert.equal(crc16(new TextEncoder().encode('123456789')), 0x29b1);
});

test('events read, and what is not one is refused', () => {
  assert.deepEqual(parseGanEvent(ganEvent('running')), { state: 'running' });
  assert.deepEqual(parseGanEvent(ganEvent('stopped', 8169)), { state: 'stopped', ms: 8169, text: '8.169' });
  assert.deepEqual(parseGanEvent(ganEvent('stopped', 68009)), { state: 'stopped', ms: 68009, text: '1:08.009' });
  const refused = {
    'bad CRC': ganEvent('stopped', 8169, { badCrc: true }),
    'no magic': Uint8Array.from([0x00, ...ganEvent('running').subarray(1)]),
    'too short': ganEvent('running').subarray(0, 4),
    'a stop without its time': ganEvent('running').map((b, i) => (i === 3 ? 4 : b)),
    empty: new Uint8Array(0),
  };
  for (const [name, bytes] of Object.entries(refused)) assert.equal(parseGanEvent(bytes), null, name);
});

test('a solve is recorded once with the time shown; a reset, a drop and a stray stop keep nothing', () => {
  const run = (states) => {
    const f = createGanFollower();
    const events = states.flatMap((s) => (s === 'LOST' ? f.lost() : f.feed(Array.isArray(s) ? ganEvent(...s) : ganEvent(s))));
    return { stops: events.filter((e) => e.type === 'stop').map((e) => [e.ms, e.text]), cancels: events.filter((e) => e.type === 'cancel').map((e) => e.why), phases: events.filter((e) => e.type === 'phase').map((e) => e.phase) };
  };
  const solve = run(['idle', 'hands', 'ready', 'running', ['stopped', 3217], ['stopped', 3217], 'finished', 'idle']);
  assert.deepEqual(solve.stops, [[3217, '3.217']]);
  assert.deepEqual(solve.phases, ['idle', 'hands', 'ready', 'running', 'stopped', 'idle']);
  assert.deepEqual(run(['running', 'idle', ['stopped', 1000]]), { stops: [], cancels: ['reset'], phases: ['running', 'idle'] });
  assert.deepEqual(run(['running', 'LOST', ['stopped', 1000]]).stops, []);
  assert.deepEqual(run(['running', 'LOST']).cancels, ['lost']);
  assert.deepEqual(run([['stopped', 5000]]).stops, [], 'a stop of a solve not seen running');
  assert.deepEqual(run(['running', ['stopped', 5000, { badCrc: true }], ['stopped', 5001]]).stops, [[5001, '5.001']]);
});
