// The MoYu WeiLong V10 AI ("WCU_MY32_…"), with no DOM: a notification's
// bytes go in, the turns, state, battery and move counter come out.
//
// Its notifications are 20 bytes under GAN's cipher (keys.js, ganCipher)
// with MoYu's own key, salted by the cube's address. The address is in the
// manufacturer data (the last six bytes, reversed, under a company id
// ending 0x00: the cube puts the high half of the account it is bound to
// there, 0x0000 when unbound) or, failing that, read from the name:
// WCU_MY32_ABCD is CF:30:16:00:AB:CD. Deciphered, the first byte is the message type:
//  - 0xA5 turns: five 16-bit times (the ms since the turn before), an 8-bit
//    counter, the last five turns newest first, 5 bits each (0 F, 1 F',
//    2 B, 3 B', then U, D, L, R the same way);
//  - 0xA3 state: 48 stickers of 3 bits, faces F B U D L R, each face's eight
//    outer stickers in reading order without its centre, colours numbered as
//    the faces; then the counter;
//  - 0xA4 battery, a byte, per cent; 0xA1 the cube's name and versions,
//    0xAB its gyroscope (both passed over).
// The cube says nothing until it has been asked for its info (request.info).

import { bitReader, toBytes } from './bits.js';
import { ganCipher } from './keys.js';
import { checkedState } from './state.js';

export const MOYU32_CUBE = {
  service: '0783b03e-7735-b5a0-1760-a305d2795cb0',
  notify: '0783b03e-7735-b5a0-1760-a305d2795cb1',
  write: '0783b03e-7735-b5a0-1760-a305d2795cb2',
  namePrefixes: ['WCU_MY3'],
};

const ORDER = 'FBUDLR';
const TURNS = [...ORDER].flatMap((f) => [f, f + "'"]);
const hex2 = (x) => x.toString(16).padStart(2, '0').toUpperCase();

// The address from manufacturer data ({ companyId: bytes }) or the name.
export function moyu32Address({ name, data } = {}) {
  for (const [id, bytes] of Object.entries(data ?? {})) {
    const b = toBytes(bytes);
    if ((Number(id) & 0xff) === 0 && b.length >= 6) return Array.from(b.slice(-6)).reverse().map(hex2).join(':');
  }
  const m = /^WCU_MY32_([0-9A-F]{2})([0-9A-F]{2})$/.exec(String(name ?? '').trim());
  return m ? `CF:30:16:00:${m[1]}:${m[2]}` : null;
}

// As createGanDecoder: feed(bytes) answers { moves, state?, battery?, counter?, gap?, error? }.
export function createMoyu32Decoder({ keys, address }) {
  const cipher = ganCipher(keys, address);
  let counter = -1;
  let clock = 0;
  let refused = 0;
  const refuse = (error) => {
    refused++;
    return { moves: [], error };
  };
  const command = (type) => {
    const b = new Uint8Array(20);
    b[0] = type;
    return cipher.encrypt(b);
  };

  function turns(r) {
    const serial = r.bits(88, 8);
    const codes = [0, 1, 2, 3, 4].map((i) => r.bits(96 + 5 * i, 5));
    // No checksum: a code past R' is a packet read with the wrong key.
    if (codes.some((c) => c < 0 || c > 11)) return refuse('a turn the cube cannot make (a wrong key or address?)');
    const lost = counter < 0 ? 1 : (serial - counter) & 0xff;
    if (lost === 0) return { moves: [], counter };
    counter = serial;
    if (lost > 5) return { moves: [], counter, gap: lost };
    const moves = [];
    for (let i = lost - 1; i >= 0; i--) {
      const move = { move: TURNS[codes[i]] };
      const elapsed = r.bits(8 + 16 * i, 16);
      if (elapsed > 0) move.cubeMs = clock += elapsed;
      moves.push(move);
    }
    return { moves, counter };
  }

  function state(r) {
    const f = [];
    for (const face of 'URFDLB') {
      const at = 8 + 24 * ORDER.indexOf(face);
      for (let k = 0; k < 8; k++) {
        if (k === 4) f.push(face);
        f.push(ORDER[r.bits(at + 3 * k, 3)] ?? '?');
      }
    }
    const s = checkedState(f.join(''));
    if (s.error) return refuse(s.error);
    counter = r.bits(152, 8);
    return { moves: [], state: s.state, counter };
  }

  function feed(bytes) {
    const plain = cipher.decrypt(toBytes(bytes));
    if (!plain || plain.length < 20) return refuse('a packet shorter than the cube sends');
    const r = bitReader(plain);
    switch (plain[0]) {
      case 0xa5:
        return turns(r);
      case 0xa3:
        return state(r);
      case 0xa4:
        return { moves: [], battery: Math.min(plain[1], 100) };
      case 0xa1:
      case 0xab:
      case 0xac:
        return { moves: [] };
      default:
        return refuse('not a packet of this cube (a wrong key or address?)');
    }
  }

  return {
    feed,
    request: { info: () => command(0xa1), state: () => command(0xa3), battery: () => command(0xa4) },
    get refused() {
      return refused;
    },
    get counter() {
      return counter;
    },
  };
}
