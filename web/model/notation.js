// Reads move text the way people paste it from sites, books and timers, and
// turns it into the plain tokens the cube model takes ("R", "U'", "Rw2", "r",
// "M", "x"). Nothing is applied here: a caller gets either every move or one
// error that names the bad piece of text and where it starts, so a typo never
// leaves the cube half turned.
//
// Conventions (the Help documents state the same):
//   - Faces U R F D L B; ' (or ’ ′ ` ´) turns back, 2 turns twice; R2' R'2 and
//     R3 are read as the amount they mean.
//   - Rw is the outer two layers on every size. Lower-case r means the same on
//     the 3×3, as most 3×3 sites write it. On the 4×4 our r is the inner slice
//     alone (the slice next to R), as the 4×4 solvers here write it; sites that
//     follow SiGN write r for Rw there, so paste Rw for two layers.
//   - Block turns on the 4×4 (and 3×3): 2R is the second layer alone, 3Rw the
//     three outer layers, 2-3Rw the second and third layers.
//   - M E S are the middle slices (M like L, E like D, S like F); on the 4×4
//     they are both inner slices together.
//   - x y z turn the whole cube (like R, U, F).
//   - Groups: (R U R' U')3 repeats, (R U)' inverts, [A, B] is A B A' B',
//     [A: B] is A B A'. Spaces between moves are optional: RUR'U' is four.
//   - x with a number straight after a bracket repeats it: (R U)x2. Apart
//     from the bracket, "(R U) x2" is refused: sites write it for both the
//     repeat and a whole-cube x2, so the reader is told how to say which.
import * as cube from './sticker-cube.js';
const { parseMove } = cube;

const FACES = 'URFDLB';
const OPPOSITE = { U: 'D', D: 'U', R: 'L', L: 'R', F: 'B', B: 'F' };
const ROTATION = { R: ['x', 1], L: ['x', 3], U: ['y', 1], D: ['y', 3], F: ['z', 1], B: ['z', 3] };
// The 3×3 middle slice that lies next to each face, and whether it turns
// the same way as that face.
const SLICE = { L: ['M', 1], R: ['M', 3], D: ['E', 1], U: ['E', 3], F: ['S', 1], B: ['S', 3] };
const PRIMES = "'’′`´‘";

class NotationError extends Error {
  constructor(message, at, token) {
    super(message);
    this.at = at; // index of the first character of the bad piece
    this.token = token;
  }
}

const suffix = (amount) => ['', '', '2', "'"][amount];
const sizeName = (N) => `${N}×${N}`;

// One turn of layers `depths` (0 = the face itself) of `face`, by `amount`
// quarter turns clockwise seen from that face, as model tokens.
function layerTokens(N, face, depths, amount) {
  amount = ((amount % 4) + 4) % 4;
  if (!amount) return [];
  const set = [...new Set(depths)].sort((a, b) => a - b);
  if (set.length === N) return [ROTATION[face][0] + suffix((ROTATION[face][1] * amount) % 4)];
  const opp = OPPOSITE[face];
  const back = (4 - amount) % 4;
  const out = [];
  let rest = set;
  // The outer two layers on either side are one wide turn.
  if (N > 2 && rest.includes(0) && rest.includes(1)) {
    out.push(`${face}w${suffix(amount)}`);
    rest = rest.filter((d) => d > 1);
  }
  if (N > 2 && rest.includes(N - 1) && rest.includes(N - 2)) {
    out.push(`${opp}w${suffix(back)}`);
    rest = rest.filter((d) => d < N - 2);
  }
  for (const d of rest) {
    if (d === 0) out.push(face + suffix(amount));
    else if (d === N - 1) out.push(opp + suffix(back));
    else if (N === 3) {
      const [s, dir] = SLICE[face];
      out.push(s + suffix((dir * amount) % 4));
    } else if (d === 1) out.push(face.toLowerCase() + suffix(amount));
    else out.push(opp.toLowerCase() + suffix(back));
  }
  return out;
}

function invert(tokens) {
  return tokens
    .slice()
    .reverse()
    .map((t) => {
      const m = /^(.*?)(2|')?$/.exec(t);
      return m[1] + (m[2] === '2' ? '2' : m[2] === "'" ? '' : "'");
    });
}

// A recursive-descent reader over the text; `i` is the cursor.
function parse(N, text) {
  const src = String(text);
  let i = 0;
  const space = () => {
    while (i < src.length && /[\s,.;]/.test(src[i]) && !(stops.length && stops[stops.length - 1].includes(src[i]))) i++;
  };
  const stops = []; // characters that end the innermost open group

  function amountAt(start) {
    // Digits and primes in any order: R2' R'2 R3 R'.
    let n = null;
    let prime = false;
    for (;;) {
      if (i < src.length && /[0-9]/.test(src[i])) {
        if (n !== null) throw new NotationError(`"${src.slice(start, i + 1)}" has two numbers`, start, src.slice(start, i + 1));
        n = Number(src[i++]);
      } else if (i < src.length && PRIMES.includes(src[i])) {
        if (prime) throw new NotationError(`"${src.slice(start, i + 1)}" has two primes`, start, src.slice(start, i + 1));
        prime = true;
        i++;
      } else break;
    }
    const q = n === null ? 1 : n % 4;
    return prime ? (4 - q) % 4 : q;
  }

  function move() {
    const start = i;
    const bad = (why) => {
      let j = i;
      while (j < src.length && !/[\s()[\],:;]/.test(src[j])) j++;
      const token = src.slice(start, Math.max(j, start + 1));
      return new NotationError(`"${token}" ${why}`, start, token);
    };
    // Block prefix: 2R, 3Rw, 2-3Rw.
    let from = null;
    let to = null;
    const block = /^(\d+)(?:-(\d+))?(?=[URFDLBurfdlb])/.exec(src.slice(i));
    if (block) {
      from = Number(block[1]);
      to = block[2] ? Number(block[2]) : null;
      i += block[0].length;
    }
    const ch = src[i];
    if (ch === undefined) throw bad('is not a move');
    const upper = FACES.includes(ch);
    const lower = FACES.includes(ch.toUpperCase()) && ch !== ch.toUpperCase();
    const slice = 'MES'.includes(ch);
    const rot = 'xyz'.includes(ch);
    if (!upper && !lower && !slice && !rot) throw bad('is not a move');
    i++;
    let wide = false;
    if (upper && src[i] === 'w') {
      wide = true;
      i++;
    }
    const amount = amountAt(start);
    const token = src.slice(start, i);
    const fail = (why) => new NotationError(`"${token}" ${why}`, start, token);
    if (from !== null && (slice || rot)) throw fail('cannot take a layer number');
    let face;
    let depths;
    if (rot) {
      return { tokens: amount ? [ch + suffix(amount)] : [], start, token };
    } else if (slice) {
      if (N === 2) throw fail('is a middle slice, and the 2×2 has none');
      face = { M: 'L', E: 'D', S: 'F' }[ch];
      depths = N === 3 ? [1] : [1, 2];
    } else {
      face = ch.toUpperCase();
      if (from !== null) {
        const hi = to ?? from;
        const lo = to === null ? (wide || lower ? 1 : from) : from;
        if (lo < 1 || hi > N || lo > hi) throw fail(`names layers the ${sizeName(N)} does not have`);
        if (to !== null && !wide && !lower) throw fail(`needs a w: write ${from}-${to}${face}w`);
        depths = [];
        for (let d = lo; d <= hi; d++) depths.push(d - 1);
      } else if (wide) depths = [0, 1];
      else if (lower) {
        if (N === 2) throw fail('turns a slice, and the 2×2 has none: use x y z');
        depths = N === 3 ? [0, 1] : [1];
      } else depths = [0];
    }
    const tokens = layerTokens(N, face, depths, amount);
    for (const t of tokens) {
      try {
        parseMove(N, t);
      } catch {
        throw fail(`is not a move on the ${sizeName(N)}`);
      }
    }
    return { tokens, start, token };
  }

  // A sequence up to one of `until` (or the end when `until` is empty).
  function sequence(until) {
    stops.push(until);
    const out = [];
    try {
      for (;;) {
        space();
        if (i >= src.length || until.includes(src[i])) return out;
        const c = src[i];
        if (c === '(') out.push(...group());
        else if (c === '[') out.push(...bracket());
        else if (c === ')' || c === ']') throw new NotationError(`"${c}" closes nothing`, i, c);
        else if (c === ',' || c === ':' || c === ';') throw new NotationError(`"${c}" belongs inside [ ]`, i, c);
        else out.push(...move().tokens);
      }
    } finally {
      stops.pop();
    }
  }

  function repeatOf(tokens) {
    // (…)3, (…)x3, (…)*3, (…)×3, (…)' and (…)2'.
    const at = i;
    const apart = /^\s+(x[0-9][0-9'’′`´‘]*)/.exec(src.slice(i));
    if (apart) {
      const where = i + apart[0].length - apart[1].length;
      const group = src[i - 1] === ')' ? '(…)' : '[…]';
      throw new NotationError(
        `"${apart[1]}" after "${src[i - 1]}" could repeat the group or turn the whole cube: write ${group}${apart[1].slice(1)} or ${group}${apart[1]} to repeat it, or (${apart[1]}) to turn the whole cube`,
        where,
        apart[1],
      );
    }
    if (/[x*×]/.test(src[i] ?? '') && /[0-9]/.test(src[i + 1] ?? '')) i++;
    else if (!/[0-9]/.test(src[i] ?? '') && !PRIMES.includes(src[i] ?? '')) return tokens;
    let n = null;
    let prime = false;
    while (i < src.length) {
      if (/[0-9]/.test(src[i]) && n === null) {
        let j = i;
        while (j < src.length && /[0-9]/.test(src[j])) j++;
        n = Number(src.slice(i, j));
        i = j;
      } else if (PRIMES.includes(src[i]) && !prime) {
        prime = true;
        i++;
      } else break;
    }
    if (n !== null && n > 99) throw new NotationError(`"${src.slice(at, i)}" repeats too often`, at, src.slice(at, i));
    const one = prime ? invert(tokens) : tokens;
    const out = [];
    for (let k = 0; k < (n ?? 1); k++) out.push(...one);
    return out;
  }

  function group() {
    const open = i++;
    const inner = sequence(')');
    if (src[i] !== ')') throw new NotationError('"(" is never closed', open, '(');
    i++;
    return repeatOf(inner);
  }

  function bracket() {
    const open = i++;
    const a = sequence(',:;]');
    const sep = src[i];
    if (sep === ']') throw new NotationError(`"[" needs a comma (commutator) or a colon (conjugate) before "]"`, open, '[');
    if (sep === undefined) throw new NotationError('"[" is never closed', open, '[');
    i++;
    const b = sequence(']');
    if (src[i] !== ']') throw new NotationError('"[" is never closed', open, '[');
    i++;
    const whole = sep === ',' ? [...a, ...b, ...invert(a), ...invert(b)] : [...a, ...b, ...invert(a)];
    return repeatOf(whole);
  }

  try {
    const moves = sequence('');
    if (moves.length > 10000) throw new NotationError('is too long to apply', 0, src.slice(0, 12));
    return { ok: true, moves };
  } catch (e) {
    if (!(e instanceof NotationError)) throw e;
    return { ok: false, at: e.at, token: e.token, message: `${e.message} (at character ${e.at + 1}).` };
  }
}

export { parse as parseNotation, layerTokens };
