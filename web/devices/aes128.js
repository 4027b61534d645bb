// AES-128 on single 16-byte blocks, encrypt and decrypt, for the timers and
// cubes whose notifications are enciphered block by block. The page's crypto
// API has no bare block cipher (no ECB) and answers only asynchronously,
// while a notification must be read before the next arrives; this is small,
// synchronous and never allocates per block beyond its answer.

// The S-box from its definition: the multiplicative inverse in GF(2^8),
// then the affine map; the inverse box read off it.
const SBOX = new Uint8Array(256);
const INV = new Uint8Array(256);
{
  const mul = (a, b) => {
    let p = 0;
    for (let i = 0; i < 8; i++) {
      if (b & 1) p ^= a;
      const hi = a & 0x80;
      a = (a << 1) & 0xff;
      if (hi) a ^= 0x1b;
      b >>= 1;
    }
    return p;
  };
  const inverse = new Uint8Array(256);
  for (let a = 1; a < 256; a++) for (let b = 1; b < 256; b++) if (mul(a, b) === 1) { inverse[a] = b; break; }
  for (let x = 0; x < 256; x++) {
    let b = inverse[x];
    let s = b;
    for (let i = 0; i < 4; i++) {
      b = ((b << 1) | (b >> 7)) & 0xff;
      s ^= b;
    }
    SBOX[x] = s ^ 0x63;
    INV[SBOX[x]] = x;
  }
}
const xtime = (a) => ((a << 1) ^ (a & 0x80 ? 0x1b : 0)) & 0xff;

function expandKey(key) {
  if (!key || key.length !== 16) throw new Error('An AES-128 key is 16 bytes.');
  const w = new Uint8Array(176);
  w.set(key);
  let rcon = 1;
  for (let i = 16; i < 176; i += 4) {
    let t = [w[i - 4], w[i - 3], w[i - 2], w[i - 1]];
    if (i % 16 === 0) {
      t = [SBOX[t[1]] ^ rcon, SBOX[t[2]], SBOX[t[3]], SBOX[t[0]]];
      rcon = xtime(rcon);
    }
    for (let k = 0; k < 4; k++) w[i + k] = w[i - 16 + k] ^ t[k];
  }
  return w;
}

const addRoundKey = (s, w, r) => {
  for (let i = 0; i < 16; i++) s[i] ^= w[r * 16 + i];
};
// The state is column-major: byte r + 4c is row r of column c.
const shiftRows = (s, inverse) => {
  const t = s.slice();
  for (let r = 1; r < 4; r++) for (let c = 0; c < 4; c++) s[r + 4 * c] = t[r + 4 * ((c + (inverse ? 4 - r : r)) % 4)];
};
function mixColumns(s, inverse) {
  for (let c = 0; c < 4; c++) {
    const [a0, a1, a2, a3] = [s[4 * c], s[4 * c + 1], s[4 * c + 2], s[4 * c + 3]];
    const m = (a, k) => {
      // a × k in GF(2^8) for the constants 1, 2, 3, 9, 11, 13, 14.
      let p = 0;
      let x = a;
      for (let bit = 0; bit < 4; bit++) {
        if (k & (1 << bit)) p ^= x;
        x = xtime(x);
      }
      return p;
    };
    const K = inverse ? [14, 11, 13, 9] : [2, 3, 1, 1];
    s[4 * c] = m(a0, K[0]) ^ m(a1, K[1]) ^ m(a2, K[2]) ^ m(a3, K[3]);
    s[4 * c + 1] = m(a0, K[3]) ^ m(a1, K[0]) ^ m(a2, K[1]) ^ m(a3, K[2]);
    s[4 * c + 2] = m(a0, K[2]) ^ m(a1, K[3]) ^ m(a2, K[0]) ^ m(a3, K[1]);
    s[4 * c + 3] = m(a0, K[1]) ^ m(a1, K[2]) ^ m(a2, K[3]) ^ m(a3, K[0]);
  }
}

// { encrypt(block), decrypt(block) } for one key; each takes 16 bytes and
// answers a new Uint8Array of 16.
export function aes128(key) {
  const w = expandKey(Uint8Array.from(key));
  const check = (b) => {
    if (!b || b.length !== 16) throw new Error('An AES block is 16 bytes.');
    return Uint8Array.from(b);
  };
  return {
    encrypt(block) {
      const s = check(block);
      addRoundKey(s, w, 0);
      for (let r = 1; r <= 10; r++) {
        for (let i = 0; i < 16; i++) s[i] = SBOX[s[i]];
        shiftRows(s, false);
        if (r < 10) mixColumns(s, false);
        addRoundKey(s, w, r);
      }
      return s;
    },
    decrypt(block) {
      const s = check(block);
      addRoundKey(s, w, 10);
      for (let r = 9; r >= 0; r--) {
        shiftRows(s, true);
        for (let i = 0; i < 16; i++) s[i] = INV[s[i]];
        addRoundKey(s, w, r);
        if (r > 0) mixColumns(s, true);
      }
      return s;
    },
  };
}
