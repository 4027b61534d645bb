import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStackmatDecoder, parsePacket } from '../../web/devices/stackmat.js';
import { noiseSamples, packetBytes, solvePackets, stackmatSamples } from './stackmat-signal.mjs';

// Decodes samples in the blocks a sound card hands over; returns every event.
function decode(samples, sampleRate, block = 1024) {
  const d = createStackmatDecoder({ sampleRate });
  const events = [];
  for (let i = 0; i < samples.length; i += block) events.push(...d.push(samples.subarray(i, i + block)));
  return { events, stops: events.filter((e) => e.type === 'stop'), cancels: events.filter((e) => e.type === 'cancel'), signals: events.filter((e) => e.type === 'signal').map((e) => e.signal), phases: [...new Set(events.filter((e) => e.type === 'phase').map((e) => e.phase))] };
}

test('a packet reads as the display shows it, thousandths only where the timer gives them', () => {
  const rows = [
    [packetBytes('S', 8169, { digits: 6 }), { status: 'S', ms: 8169, text: '8.169', thousandths: true }],
    [packetBytes('I', 68169, { digits: 6 }), { status: 'I', ms: 68169, text: '1:08.169', thousandths: true }],
    [packetBytes('S', 12340, { digits: 5 }), { status: 'S', ms: 12340, text: '12.34', thousandths: false }],
    [packetBytes(' ', 0, { digits: 5 }), { status: ' ', ms: 0, text: '0.00', thousandths: false }],
    [packetBytes('C', 9 * 60000 + 59990, { digits: 5 }), { status: 'C', ms: 599990, text: '9:59.99', thousandths: false }],
  ];
  for (const [bytes, want] of rows) assert.deepEqual(parsePacket(bytes), want);
  // The two line ends seen in the field both read.
  const crlf = packetBytes('S', 12340, { digits: 5 });
  [crlf[7], crlf[8]] = [13, 10];
  assert.equal(parsePacket(crlf).ms, 12340);
});

test('what is not a packet is refused', () => {
  const good = packetBytes('S', 8169);
  const broken = {
    'bad checksum': packetBytes('S', 8169, { badChecksum: true }),
    'unknown status': [0x58, ...good.slice(1)],
    'a digit out of range': Object.assign([...good], { 3: 0x3a }),
    'seconds past 59': [good[0], 0x30, 0x36, 0x30, 0x30, 0x30, 0x30, 64 + 6, 10, 13],
    'no line end': [...good.slice(0, 8), 32, 32],
    'too short': good.slice(0, 8),
  };
  for (const [name, bytes] of Object.entries(broken)) assert.equal(parsePacket(bytes), null, name);
});

test('each timer model, either polarity, 44.1 and 48 kHz: one solve gives its time once', () => {
  for (const digits of [5, 6]) {
    for (const sampleRate of [44100, 48000]) {
      for (const polarity of [1, -1]) {
        const ms = digits === 6 ? 9873 : 9870;
        const name = `${digits} digits, ${sampleRate} Hz, polarity ${polarity}`;
        const r = decode(stackmatSamples(solvePackets(ms, { digits }), { sampleRate, polarity, digits }), sampleRate);
        assert.deepEqual(r.stops.map((e) => [e.ms, e.text]), [[ms, digits === 6 ? '9.873' : '9.87']], name);
        assert.deepEqual(r.cancels, [], name);
        assert.equal(r.signals[0], 'connected', name);
        const want = digits === 6 ? ['idle', 'running', 'stopped'] : ['idle', 'hands', 'ready', 'running', 'stopped'];
        assert.deepEqual(r.phases, want, name);
      }
    }
  }
});

test('a usable signal with faults still gives the right time', () => {
  const packets = solvePackets(3456, { digits: 6, reset: true });
  const stopAt = packets.findIndex((p) => p.status === 'I' && p.ms === 3456);
  const cases = {
    'hiss on the line': { noise: 0.02 },
    'driven into clipping': { gain: 30 },
    'quiet input': { amplitude: 0.06 },
    'a drop-out of 0.3 s over the stop': { dropouts: [{ at: stopAt, ms: 300 }] },
    'one running packet with a bad checksum': { badChecksum: new Set([stopAt - 3]) },
  };
  for (const [name, opts] of Object.entries(cases)) {
    const r = decode(stackmatSamples(packets, { sampleRate: 48000, ...opts }), 48000);
    assert.deepEqual(r.stops.map((e) => e.ms), [3456], name);
    assert.deepEqual(r.cancels, [], name);
  }
});

test('noise, clipping, another rate, a bad checksum and a reset never record a time', () => {
  const packets = solvePackets(5000, { digits: 6 });
  const stopped = new Set(packets.map((p, n) => (p.ms === 5000 ? n : -1)));
  const cases = {
    noise: [noiseSamples(4, { level: 0.3 }), 48000, 'unreadable'],
    'clipped noise': [noiseSamples(4, { clip: true }), 48000, 'unreadable'],
    silence: [new Float32Array(48000 * 3), 48000, 'no signal'],
    // Made for 44.1 kHz and read as 48 kHz: every bit 9 % short.
    'another rate': [stackmatSamples(packets, { sampleRate: 44100 }), 48000, 'unreadable'],
    'half the baud rate': [stackmatSamples(packets, { sampleRate: 48000, baud: 600 }), 48000, 'unreadable'],
    'every stopped packet with a bad checksum': [stackmatSamples(packets, { sampleRate: 48000, badChecksum: stopped }), 48000, null],
    'a reset mid-solve': [stackmatSamples(solvePackets(5000, { resetAt: 2000 }), { sampleRate: 48000 }), 48000, null],
  };
  for (const [name, [samples, rate, signal]] of Object.entries(cases)) {
    const r = decode(samples, rate);
    assert.deepEqual(r.stops, [], name);
    if (signal) assert.deepEqual(r.signals, ['listening', signal].slice(r.signals[0] === 'listening' ? 0 : 1), name);
  }
  const reset = decode(stackmatSamples(solvePackets(5000, { resetAt: 2000 }), { sampleRate: 48000 }), 48000);
  assert.deepEqual(reset.cancels.map((e) => e.why), ['reset']);
  assert.equal(reset.events.filter((e) => e.type === 'phase').at(-1).phase, 'idle');
});

test('a mat that goes silent mid-solve keeps nothing, even when its time comes back', () => {
  const packets = solvePackets(6000, { digits: 6 });
  const mid = packets.findIndex((p) => p.status === ' ' && p.ms > 2000);
  const r = decode(stackmatSamples(packets, { sampleRate: 44100, dropouts: [{ at: mid, ms: 2500 }] }), 44100);
  assert.deepEqual(r.cancels.map((e) => e.why), ['lost']);
  assert.deepEqual(r.stops, []);
  assert.ok(r.signals.includes('no signal'), r.signals.join());
  assert.equal(r.signals.at(-1), 'connected');
  // The next solve after a reset counts again.
  const again = decode(stackmatSamples([...packets, ...solvePackets(4321)], { sampleRate: 44100, dropouts: [{ at: mid, ms: 2500 }] }), 44100);
  assert.deepEqual(again.stops.map((e) => e.ms), [4321]);
});

test('a time already on the mat when listening starts is shown, not recorded', () => {
  const packets = Array.from({ length: 10 }, () => ({ status: 'S', ms: 7770 }));
  const r = decode(stackmatSamples(packets, { sampleRate: 48000, digits: 5 }), 48000);
  assert.deepEqual(r.stops, []);
  assert.deepEqual(r.phases, ['stopped']);
});
