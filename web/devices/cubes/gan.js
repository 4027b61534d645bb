// GAN's smart cubes, second, third and fourth protocol generations, with no
// DOM: a notification's bytes go in, the turns, the state, the battery and
// the move counter come out. Covers the GAN 356 i series and i Carry, the
// GAN 12 ui, the Monster Go 3Ai and the MoYu AI 2023 (second generation, with its
// own key), the GAN 356 i Carry 2 (third) and the GAN 12 ui Maglev and 14 ui
// FreePlay (fourth).
//
// Every notification is enciphered (keys.js, ganCipher) with a key salted
// by the cube's address, which the cube advertises in its manufacturer data
// (any company id ending 0x01: bytes 3 to 8, reversed). Deciphered:
//  - second generation: a 4-bit event type. Turns (2): an 8-bit counter and
//    the last seven turns, newest first, a 4-bit face (U R F D L B) and a
//    direction bit each, then seven 16-bit times since the turn before.
//    State (4): the counter, then seven corners (3 bits each), their twists
//    (2 bits), eleven edges (4 bits), their flips (1 bit); the last piece of
//    each is what is left. Battery (9): a byte, per cent.
//  - third generation: 0x55, the event type, the data's length. Turn (1): the
//    cube's clock in ms (32 bits, little-endian), a 16-bit counter, a 2-bit
//    direction (0 clockwise, 1 back, 2 a half turn, which some send) and the face as one bit of six (U 2, R 32, F 8, D 1, L 16,
//    B 4). State (2): the counter, then pieces as above. Battery (0x10).
//  - fourth generation: the event type, the data's length, then the same
//    fields with no 0x55 first; state is 0xED, battery 0xEF (its last byte).
// The third and fourth generations send one turn a packet and keep their
// last turns: asked (0x68 0x03 or 0xD1 0x04, the newest counter wanted, 0,
// how many, 0), they answer with event 0x06 or 0xD1: the newest counter
// (8 bits) and then turns newest first, 4 bits each, a face (0 D 1 U 2 B
// 3 F 4 L 5 R) and a direction bit. The window starts at an odd counter and
// holds an even number of turns, and never reaches back over 0.

import { bitReader, toBytes } from './bits.js';
import { ganCipher } from './keys.js';
import { checkedCubies } from './state.js';

const NORDIC = 'b5a3-f393-e0a9-e50e24dc4179';
export const GAN_CUBES = {
  2: { service: `6e400001-${NORDIC}`, notify: '28be4cb6-cd67-11e9-a32f-2a2ae2dbcce4', write: '28be4a4a-cd67-11e9-a32f-2a2ae2dbcce4' },
  3: { service: '8653000a-43e6-47b7-9cb0-5fc21d4ae340', notify: '8653000b-43e6-47b7-9cb0-5fc21d4ae340', write: '8653000c-43e6-47b7-9cb0-5fc21d4ae340' },
  4: { service: '00000010-0000-fff7-fff6-fff5fff4fff0', notify: '0000fff6-0000-1000-8000-00805f9b34fb', write: '0000fff5-0000-1000-8000-00805f9b34fb' },
  namePrefixes: ['GAN', 'MG', 'AiCube'],
};

const FACES = 'URFDLB';
const FACE_BIT = [2, 32, 8, 1, 16, 4];

// The address from the advertised manufacturer data, { companyId: bytes }:
// bytes 3 to 8, reversed; whatever follows them is something else.
export function ganAddressFromAdvert(data) {
  for (const [id, bytes] of Object.entries(data ?? {})) {
    const b = toBytes(bytes).slice(0, 9);
    if ((Number(id) & 0xff) === 0x01 && b.length >= 6)
      return Array.from(b.slice(-6)).reverse().map((x) => x.toString(16).padStart(2, '0').toUpperCase()).join(':');
  }
  return null;
}

// Pieces read from `at`: corners, then twists 21 bits on, edges 35 bits on,
// flips 79 bits on (the same spacing in every generation).
function readCubies(r, at) {
  const cube = { cp: [], co: [], ep: [], eo: [] };
  for (let i = 0; i < 7; i++) {
    cube.cp.push(r.bits(at + 3 * i, 3));
    cube.co.push(r.bits(at + 21 + 2 * i, 2));
  }
  for (let i = 0; i < 11; i++) {
    cube.ep.push(r.bits(at + 35 + 4 * i, 4));
    cube.eo.push(r.bits(at + 79 + i, 1));
  }
  if ([...cube.cp, ...cube.co, ...cube.ep, ...cube.eo].some((v) => v < 0)) return null;
  const sum = (a) => a.reduce((x, y) => x + y, 0);
  cube.cp.push(28 - sum(cube.cp));
  cube.co.push((3 - (sum(cube.co) % 3)) % 3);
  cube.ep.push(66 - sum(cube.ep));
  cube.eo.push(sum(cube.eo) % 2);
  return cube;
}

const COMMANDS = {
  2: { length: 20, state: [0x04], battery: [0x09] },
  3: { length: 16, state: [0x68, 0x01], battery: [0x68, 0x07] },
  4: { length: 20, state: [0xdd, 0x04, 0x00, 0xed, 0x00, 0x00], battery: [0xdd, 0x04, 0x00, 0xef, 0x00, 0x00] },
};

// A decoder for one connection. `keys` is { key, iv } (cubeKeys().gan, or
// .moyuAi2023 for that cube), `address` the cube's. feed(bytes) answers
//   { moves: [{ move, cubeMs? }], state?, battery?, counter?, gap?, error? }
// gap is the number of turns lost: the page asks for the state
// (request.state), or, for the third and fourth generations, for the lost
// turns (request.history); turns that come in the meantime are held, and
// come out with the lost ones in order once the history has them (the lost
// ones without a time), or are dropped when a state comes first.
// error says why a packet was refused, counted in `refused`, and carries no turn.
// The cube's own "going to sleep" packet is passed over: with no checksum,
// noise under a wrong key can read as one, and the bridge is told of a real
// disconnect by the system anyway.
export function createGanDecoder({ generation, keys, address }) {
  if (!COMMANDS[generation]) throw new Error(`GAN's protocol generation ${generation} is not one this reads.`);
  const cipher = ganCipher(keys, address);
  let counter = -1;
  let clock = 0;
  // Turns after a gap, oldest first, and lost turns read from a history, by counter.
  let held = [];
  let found = new Map();
  const HELD_MAX = 32;
  const after = (a, b) => (b - a) & 0xff;
  let refused = 0;
  const refuse = (error) => {
    refused++;
    return { moves: [], error };
  };
  const command = (body) => {
    const b = new Uint8Array(COMMANDS[generation].length);
    b.set(body);
    return cipher.encrypt(b);
  };
  const state = (r, at, serial) => {
    const cube = readCubies(r, at);
    if (!cube) return refuse('a state packet too short');
    const s = checkedCubies(cube);
    if (s.error) return refuse(s.error);
    counter = serial;
    held = [];
    found = new Map();
    return { moves: [], state: s.state, counter };
  };

  function second(r) {
    const type = r.bits(0, 4);
    if (type === 1 || type === 5 || type === 13) return { moves: [] };
    if (type === 9) return { moves: [], battery: Math.min(r.bits(8, 8), 100) };
    const serial = r.bits(4, 8);
    if (type === 4) return state(r, 12, serial);
    if (type !== 2) return refuse('not a packet of this cube (a wrong key or address?)');
    const lost = counter < 0 ? 1 : (serial - counter) & 0xff;
    if (lost === 0) return { moves: [], counter };
    if (lost > 7) {
      counter = serial;
      return { moves: [], counter, gap: lost };
    }
    // The generation has no checksum: a packet read with the wrong key is
    // noise, and a history naming a face no cube has tells it.
    for (let i = 0; i < 7; i++) if (r.bits(12 + 5 * i, 4) > 5) return refuse('a turn of a face the cube does not have');
    const moves = [];
    for (let i = lost - 1; i >= 0; i--) {
      const face = r.bits(12 + 5 * i, 4);
      const elapsed = r.bits(47 + 16 * i, 16);
      const move = { move: FACES[face] + (r.bits(16 + 5 * i, 1) ? "'" : '') };
      // A time of 0 is the cube's 16-bit timer running over: no time known.
      if (elapsed > 0) move.cubeMs = clock += elapsed;
      moves.push(move);
    }
    counter = serial;
    return { moves, counter };
  }

  // Third and fourth generations: one turn a packet.
  function turn(r, at) {
    const cubeMs = r.le(at, 4);
    const serial = r.le(at + 32, 2);
    const direction = r.bits(at + 48, 2);
    const face = FACE_BIT.indexOf(r.bits(at + 50, 6));
    if (serial < 0 || face < 0 || direction > 2) return refuse('a turn packet that is not one');
    const move = { move: FACES[face] + ['', "'", '2'][direction], cubeMs };
    if (counter < 0 || (!held.length && after(counter, serial) === 1)) {
      counter = serial;
      return { moves: [move], counter };
    }
    // Counters are compared by their low byte, as the history numbers them.
    const ahead = after(counter, serial);
    if (ahead === 0 || ahead > 128 || held.some((h) => h.serial === serial)) return { moves: [], counter };
    held.push({ serial, ...move });
    if (held.length > HELD_MAX) {
      counter = held.at(-1).serial;
      held = [];
      found = new Map();
      return { moves: [], counter, gap: true };
    }
    return { moves: [], counter, gap: missing() };
  }

  const missing = () => (held.length ? after(counter, held[0].serial) - 1 - found.size : 0);

  // The lost turns a history packet names, then every turn that now follows on.
  function history(r, at, start, count) {
    if (start < 0) return refuse('a history packet too short');
    for (let i = 0; i < count && held.length; i++) {
      const code = r.bits(at + 4 * i, 3);
      if (code < 0) break;
      const serial = (start - i) & 0xff;
      const lost = after(counter, serial);
      if (code < 6 && lost > 0 && lost < after(counter, held[0].serial))
        found.set(serial, { move: 'DUBFLR'[code] + (r.bits(at + 4 * i + 3, 1) ? "'" : '') });
    }
    const moves = [];
    while (held.length) {
      const next = (counter + 1) & 0xff;
      if (found.has(next)) {
        moves.push(found.get(next));
        found.delete(next);
        counter = (counter + 1) & 0xffff;
      } else if ((held[0].serial & 0xff) === next) {
        const { serial, ...move } = held.shift();
        moves.push(move);
        counter = serial;
      } else break;
    }
    if (!held.length) found = new Map();
    return held.length ? { moves, counter, gap: missing() } : { moves, counter };
  }

  // The window the cube answers: from the newest lost turn back to the oldest.
  function historyRequest() {
    if (!held.length) return null;
    let newest = (held[0].serial - 1) & 0xff;
    let count = after(counter, held[0].serial) - 1;
    if (newest % 2 === 0) {
      newest = (newest + 1) & 0xff;
      count++;
    }
    if (count % 2) count++;
    count = Math.min(count, newest + 1);
    return command(generation === 3 ? [0x68, 0x03, newest, 0, count, 0] : [0xd1, 0x04, newest, 0, count, 0]);
  }

  function third(r) {
    if (r.bits(0, 8) !== 0x55 || r.bits(16, 8) < 1) return refuse('not a packet of this cube (a wrong key or address?)');
    const type = r.bits(8, 8);
    if (type === 0x01) return turn(r, 24);
    if (type === 0x02) return state(r, 40, r.le(24, 2));
    if (type === 0x10) return { moves: [], battery: Math.min(r.bits(24, 8), 100) };
    if (type === 0x06) return history(r, 32, r.bits(24, 8), (r.bits(16, 8) - 1) * 2);
    return { moves: [] };
  }

  function fourth(r) {
    const type = r.bits(0, 8);
    const length = r.bits(8, 8);
    if (type === 0x01) return turn(r, 16);
    if (type === 0xed) return state(r, 32, r.le(16, 2));
    if (type === 0xef) {
      const level = r.bits(8 + 8 * length, 8);
      return level < 0 ? refuse('a battery packet too short') : { moves: [], battery: Math.min(level, 100) };
    }
    if (type === 0xd1) return history(r, 24, r.bits(16, 8), (length - 1) * 2);
    if (type === 0xea || type === 0xec || (type >= 0xfa && type <= 0xfe)) return { moves: [] };
    return refuse('not a packet of this cube (a wrong key or address?)');
  }

  function feed(bytes) {
    const plain = cipher.decrypt(toBytes(bytes));
    if (!plain) return refuse('a packet shorter than a cipher block');
    const r = bitReader(plain);
    return generation === 2 ? second(r) : generation === 3 ? third(r) : fourth(r);
  }

  return {
    feed,
    request: {
      state: () => command(COMMANDS[generation].state),
      battery: () => command(COMMANDS[generation].battery),
      // null when nothing is lost, or for the second generation (its turns carry their history).
      history: () => (generation === 2 ? null : historyRequest()),
    },
    get refused() {
      return refused;
    },
    get counter() {
      return counter;
    },
  };
}
