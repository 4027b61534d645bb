// Reading a notification's fields: bit runs counted from the first byte's
// highest bit, as the cubes' layouts number them, and little-endian words
// that start on any bit. Never reads past the end: a field that does not fit
// is -1, so a short packet is refused by its decoder instead of read as zeros.

export function bitReader(bytes) {
  const b = bytes;
  const size = b.length * 8;
  // `n` bits (at most 32) from bit `at`, highest first.
  function bits(at, n) {
    if (at < 0 || at + n > size) return -1;
    let v = 0;
    for (let i = at; i < at + n; i++) v = v * 2 + ((b[i >> 3] >> (7 - (i & 7))) & 1);
    return v;
  }
  // A little-endian word of `bytes` bytes whose first byte starts at bit `at`.
  function le(at, count) {
    if (at < 0 || at + count * 8 > size) return -1;
    let v = 0;
    for (let k = count - 1; k >= 0; k--) v = v * 256 + bits(at + 8 * k, 8);
    return v;
  }
  return { bits, le, size };
}

// Writing the same fields, for the requests the cubes take and for tests
// that build packets from the documented layout.
export function bitWriter(length) {
  const b = new Uint8Array(length);
  function bits(at, n, value) {
    for (let i = n - 1; i >= 0; i--, value = Math.floor(value / 2)) {
      const pos = at + i;
      if (value % 2) b[pos >> 3] |= 0x80 >> (pos & 7);
      else b[pos >> 3] &= ~(0x80 >> (pos & 7));
    }
  }
  function le(at, count, value) {
    for (let k = 0; k < count; k++, value = Math.floor(value / 256)) bits(at + 8 * k, 8, value % 256);
  }
  return { bits, le, bytes: b };
}

export const toBytes = (x) => (x instanceof Uint8Array ? x : Uint8Array.from(x ?? []));
