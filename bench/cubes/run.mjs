#!/usr/bin/env node
// Decoding a smart cube's stream: 10 turns a second for 60 s (600 turns),
// each protocol's notifications as the cube sends them (GAN's and MoYu's
// enciphered, QiYi's whole state with every turn, Giiker's masked state),
// built beforehand by the tests' encoders, then fed to a fresh decoder.
// Processor time for the whole stream, per notification, and the share of
// the stream's 60 s it costs; every turn must come out, in order, and
// nothing be refused.
//
//   node bench/cubes/run.mjs [--seconds 60] [--rate 10] [--rounds 5]
import { createCubeDecoder, CUBE_PROTOCOLS } from '../../web/devices/cubes/index.js';
import { cubeKeys, ganCipher } from '../../web/devices/cubes/keys.js';
import { ALL_TURNS, gan, giiker, gocube, moyu32, qiyi, stickersAfter } from '../../tests/web/cube-encoders.mjs';
import { applyMoves, FACES, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : def;
};
const SECONDS = opt('seconds', 60);
const RATE = opt('rate', 10);
const ROUNDS = opt('rounds', 5);
const TURNS = SECONDS * RATE;
const STEP = Math.round(1000 / RATE);
const ADDRESS = 'AB:12:34:56:78:9A';
const keys = cubeKeys();

const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};

const rnd = seededRandom(11);
const turns = Array.from({ length: TURNS }, () => ALL_TURNS[Math.floor(rnd() * ALL_TURNS.length)]);
// The state after each turn, for the protocols that send it with every turn.
const states = [];
{
  let s = solvedState(3);
  for (const m of turns) {
    s = applyMoves(3, s, m);
    states.push(Array.from(s, (x) => FACES[x]).join(''));
  }
}
const solved = stickersAfter([]);

function stream(id) {
  const history = [];
  switch (id) {
    case 'gan2': {
      const seal = ganCipher(keys.gan, ADDRESS);
      return turns.map((m, i) => (history.unshift([m, STEP]), seal.encrypt(gan[2].turns((i + 1) & 0xff, history))));
    }
    case 'gan3':
    case 'gan4': {
      const g = Number(id[3]);
      const seal = ganCipher(keys.gan, ADDRESS);
      return turns.map((m, i) => seal.encrypt(gan[g].turn((i + 1) & 0xffff, m, STEP * (i + 1))));
    }
    case 'moyu32': {
      const seal = ganCipher(keys.moyu32, ADDRESS);
      return turns.map((m, i) => (history.unshift([m, STEP]), seal.encrypt(moyu32.turns((i + 1) & 0xff, history))));
    }
    case 'qiyi': {
      const clock = (i) => Math.round((1000 + STEP * i) * 1.6);
      const out = [qiyi.seal(qiyi.hello(clock(0), solved))];
      turns.forEach((m, i) => {
        out.push(qiyi.seal(qiyi.turn(clock(i + 1), m, states[i], history.slice(-9))));
        history.push([m, clock(i + 1)]);
      });
      return out;
    }
    case 'gocube':
      return turns.map((m) => gocube.turns([m]));
    case 'giiker':
      return [giiker(solved), ...turns.map((m, i) => giiker(states[i], m, (i * 37) & 0xff))];
  }
  throw new Error(id);
}

console.log(`${TURNS} turns (${RATE} a second for ${SECONDS} s), ${ROUNDS} rounds, processor time, median round`);
console.log('protocol  notifications  total ms  per notification µs  share of the stream  turns out  refused');
for (const p of CUBE_PROTOCOLS) {
  const packets = stream(p.id);
  const rows = [];
  for (let r = 0; r <= ROUNDS; r++) {
    const d = createCubeDecoder(p, { address: ADDRESS });
    const out = [];
    const t0 = cpuMs();
    for (const b of packets) for (const x of d.feed(b).moves) out.push(x.move);
    const ms = cpuMs() - t0;
    if (out.join(' ') !== turns.join(' ') || d.refused) throw new Error(`${p.id}: ${out.length} of ${TURNS} turns out, ${d.refused} refused`);
    if (r) rows.push(ms);
  }
  rows.sort((a, b) => a - b);
  const ms = rows[Math.floor(rows.length / 2)];
  const share = ms / (SECONDS * 1000);
  console.log(
    `${p.id.padEnd(9)} ${String(packets.length).padStart(13)}  ${ms.toFixed(1).padStart(8)}  ${((1000 * ms) / packets.length).toFixed(1).padStart(19)}  ${(100 * share).toFixed(3).padStart(18)} %  ${String(TURNS).padStart(9)}  ${'0'.padStart(7)}`,
  );
}
