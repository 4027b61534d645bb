// The keys the cubes' protocols build in, in one table. They are the
// makers' (every cube of a kind has the same), published with the
// protocols, and no secret of ours; still, nothing here is used but through
// cubeKeys(), which takes the values the page keeps in its settings and
// falls back to these defaults, so a changed firmware key is a setting, not
// a new program.
//
// Where a key is salted, the cube's Bluetooth address is added, reversed,
// to the first six bytes of key and IV, each sum modulo 255 (not 256: that
// is what the cubes do).

import { aes128 } from '../aes128.js';

const hex = (s) => Array.from(s.match(/../g), (h) => parseInt(h, 16));

export const DEFAULT_CUBE_KEYS = Object.freeze({
  // GAN's second, third and fourth generations.
  gan: { key: hex('01024228319116072005185442111253'), iv: hex('11033228210176272095781432120243') },
  // The MoYu AI 2023, on GAN's second generation.
  moyuAi2023: { key: hex('05120245020129561278127681010803'), iv: hex('01442806862122285105083182022106') },
  // The MoYu WeiLong V10 AI.
  moyu32: { key: hex('15773a5c670e2d1f17672a139b675257'), iv: hex('11232625862a2c3b55067f317e672157') },
  // QiYi's smart cubes: one key, not salted.
  qiyi: { key: hex('57b1f9abcd5ae8a79cb98ce7578c5108') },
  // Giiker's later cubes add two bytes of this table to each byte (no AES).
  giiker: {
    key: [176, 81, 104, 224, 86, 137, 237, 119, 38, 26, 193, 161, 210, 126, 150, 81, 93, 13, 236, 249, 89, 235, 88, 24, 113, 81, 214, 131, 130, 199, 2, 169, 39, 165, 171, 41],
  },
});

const LENGTHS = { key: 16, iv: 16 };

// The keys in use: `overrides` is what the settings hold, { gan: { key:
// 'hex', iv: 'hex' }, … }; a value that is not hex of the right length is
// refused with a message naming it, never half used.
export function cubeKeys(overrides = {}) {
  const out = {};
  for (const [name, entry] of Object.entries(DEFAULT_CUBE_KEYS)) {
    out[name] = {};
    for (const [part, value] of Object.entries(entry)) {
      const given = overrides?.[name]?.[part];
      if (given == null || given === '') {
        out[name][part] = value.slice();
        continue;
      }
      const want = LENGTHS[part] && name !== 'giiker' ? LENGTHS[part] : value.length;
      const text = String(given).replace(/[\s:]/g, '');
      if (!/^([0-9a-fA-F]{2})+$/.test(text) || text.length !== want * 2)
        throw new Error(`The setting for the ${name} cube's ${part} is not ${want} bytes in hexadecimal.`);
      out[name][part] = hex(text);
    }
  }
  return out;
}

// The six bytes of "AA:BB:CC:DD:EE:FF", or null when it is not an address.
export function addressBytes(address) {
  const m = /^([0-9a-f]{2}):([0-9a-f]{2}):([0-9a-f]{2}):([0-9a-f]{2}):([0-9a-f]{2}):([0-9a-f]{2})$/i.exec(String(address ?? '').trim());
  return m ? m.slice(1).map((h) => parseInt(h, 16)) : null;
}

export function saltedKey({ key, iv }, address) {
  const mac = addressBytes(address);
  if (!mac) throw new Error(`"${address}" is not a Bluetooth address.`);
  const salt = mac.slice().reverse();
  const add = (x) => x.map((v, i) => (i < 6 ? (v + salt[i]) % 255 : v));
  return { key: add(key), iv: add(iv) };
}

// The cipher GAN's cubes (and the MoYu cubes that copied it) put over a
// notification of 16 to 32 bytes or so: a block is enciphered after the IV
// is added to it; the first 16 bytes are done first and the last 16 after,
// so they overlap when the packet is shorter than 32. Reading undoes it in
// the other order.
export function ganCipher(keys, address) {
  const { key, iv } = saltedKey(keys, address);
  const aes = aes128(key);
  const blockAt = (b, at, forward) => {
    if (forward) {
      const x = b.slice(at, at + 16).map((v, i) => v ^ iv[i]);
      b.set(aes.encrypt(x), at);
    } else {
      const x = aes.decrypt(b.subarray(at, at + 16));
      b.set(x.map((v, i) => v ^ iv[i]), at);
    }
  };
  return {
    encrypt(bytes) {
      const b = Uint8Array.from(bytes);
      if (b.length < 16) throw new Error('A packet to encipher is at least 16 bytes.');
      blockAt(b, 0, true);
      if (b.length > 16) blockAt(b, b.length - 16, true);
      return b;
    },
    // null for a packet the cipher cannot read (shorter than a block).
    decrypt(bytes) {
      const b = Uint8Array.from(bytes);
      if (b.length < 16) return null;
      if (b.length > 16) blockAt(b, b.length - 16, false);
      blockAt(b, 0, false);
      return b;
    },
  };
}
