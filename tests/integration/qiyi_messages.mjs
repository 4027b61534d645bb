// The mock QiYi timer's side of its messages, with the page's own framing and
// cipher: what the timer sends, as hex pieces one a line, and what it was sent
// (the pieces written to it, hex one a line on stdin) read back as JSON lines.
//
//   node qiyi_messages.mjs state SN STATE [MS] | recorded SN MS | read
import { createInterface } from 'node:readline';
import { aes128 } from '../../web/devices/aes128.js';
import { QIYI_TIMER, crc16modbus, qiyiPieces } from '../../web/devices/qiyi-timer.js';

const cipher = aes128(QIYI_TIMER.defaultKey);
const STATES = { idle: 0, inspection: 1, getSet: 2, running: 3, finished: 4, stopped: 5, disconnect: 6 };
const be = (v) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
const hex = (b) => Buffer.from(b).toString('hex');
const [what, ...args] = process.argv.slice(2);
// The timer's messages answer the page's hello (its number 1).
const ACK = 1;

if (what === 'state') {
  const [sn, state, ms = '0'] = args;
  for (const p of qiyiPieces(cipher, Number(sn), ACK, 0x1003, [4, 4, 0, 5, STATES[state], ...be(Number(ms))])) console.log(hex(p));
} else if (what === 'recorded') {
  const [sn, ms] = args.map(Number);
  for (const p of qiyiPieces(cipher, sn, ACK, 0x1003, [1, 1, 0, 12, 0, 0, 0, 0, ...be(ms), ...be(0)])) console.log(hex(p));
} else if (what === 'read') {
  // Pieces in the order written; a first piece (0x00) starts a message.
  let got = [];
  let want = 0;
  const done = () => {
    const m = got.slice(0, want);
    const len = (m[10] << 8) | m[11];
    const ok = crc16modbus(m.slice(0, len + 12)) === ((m[len + 12] << 8) | m[len + 13]);
    const u32 = (i) => ((m[i] << 24) | (m[i + 1] << 16) | (m[i + 2] << 8) | m[i + 3]) >>> 0;
    console.log(JSON.stringify({ send: u32(0), ack: u32(4), command: (m[8] << 8) | m[9], data: hex(m.slice(12, 12 + len)), crc: ok }));
    got = [];
  };
  for await (const line of createInterface({ input: process.stdin })) {
    const p = Buffer.from(line.trim(), 'hex');
    if (!p.length) continue;
    const body = p[0] === 0 ? ((want = p[1] - 2), p.subarray(4)) : p.subarray(1);
    for (let i = 0; i + 16 <= body.length; i += 16) got.push(...cipher.decrypt(body.subarray(i, i + 16)));
    if (got.length >= want) done();
  }
} else {
  console.error(`unknown: ${what}`);
  process.exit(2);
}
