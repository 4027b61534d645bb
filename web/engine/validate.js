// Checks that a painted cube is one a real puzzle can reach by turning, and
// says in plain words what is wrong when it is not.
import * as cube from '../model/sticker-cube.js';
const { COLOR_NAMES, FACES, geometry, opposite } = cube;

const PLACE = { U: 'top', D: 'bottom', F: 'front', B: 'back', R: 'right', L: 'left' };

function placeName(g, stickers) {
  const order = 'UDFBRL';
  const letters = stickers.map((i) => FACES[g.stickers[i].f]).sort((a, b) => order.indexOf(a) - order.indexOf(b));
  return letters.map((l) => PLACE[l]).join('-');
}

const colours = (cols) => cols.map((c) => COLOR_NAMES[c]).join('–');

function parity(perm) {
  const seen = new Array(perm.length).fill(false);
  let p = 0;
  for (let i = 0; i < perm.length; i++) {
    if (seen[i]) continue;
    let len = 0;
    for (let j = i; !seen[j]; j = perm[j]) {
      seen[j] = true;
      len++;
    }
    p ^= (len - 1) & 1;
  }
  return p;
}

// `stickers`: the stickers of the pieces the message names, for the page to outline.
// Pieces come as sticker lists or lists of them; the page wants the stickers alone.
const fail = (message, ...pieces) => ({ ok: false, message, stickers: pieces.flat(Infinity) });
const list = (words) => (words.length > 1 ? `${words.slice(0, -1).join(', ')} and ${words[words.length - 1]}` : words[0]);

function validate(N, state) {
  const g = geometry(N);
  const n2 = N * N;

  const counts = new Array(6).fill(0);
  for (const c of state) counts[c]++;
  const off = counts.map((n, c) => (n === n2 ? null : `${n} ${COLOR_NAMES[c]}`)).filter(Boolean);
  if (off.length) {
    const list = off.length > 1 ? `${off.slice(0, -1).join(', ')} and ${off[off.length - 1]}` : off[0];
    return fail(`There are ${list} stickers; a ${N}×${N} has exactly ${n2} of each colour.`);
  }

  // The colour that belongs on each face: the centres decide on odd cubes
  // (any way of holding the cube is fine); elsewhere the home colours do, as
  // a turned-over cube has the same pieces.
  let targets = [0, 1, 2, 3, 4, 5];
  if (N % 2 === 1) {
    const mid = (n2 - 1) / 2;
    targets = targets.map((f) => state[f * n2 + mid]);
    for (let f = 0; f < 3; f++)
      if (targets[f + 3] !== opposite(targets[f]))
        return fail(
          `The ${COLOR_NAMES[targets[f]]} centre must be opposite the ${COLOR_NAMES[opposite(targets[f])]} one, not the ${COLOR_NAMES[targets[f + 3]]} one.`,
        );
  }
  const home = (st) => st.map((i) => targets[g.stickers[i].f]);

  // Corners: each must be a real corner, in its own cyclic colour order, used
  // once; the twists must add up to a whole turn.
  const cornerHomes = g.pieces.corners.map(home);
  const cornerPerm = [];
  const cornerRot = [];
  let twist = 0;
  const usedCorners = new Map();
  for (const slot of g.pieces.corners) {
    const cols = slot.map((i) => state[i]);
    let found = -1;
    let rot = 0;
    for (let k = 0; k < cornerHomes.length && found < 0; k++)
      for (let r = 0; r < 3; r++)
        if ([0, 1, 2].every((j) => cols[(j + r) % 3] === cornerHomes[k][j])) {
          found = k;
          rot = r;
        }
    if (found < 0) {
      const mirror = cornerHomes.some((h) => [0, 1, 2].some((r) => [0, 1, 2].every((j) => cols[(r - j + 3) % 3] === h[j])));
      return fail(
        mirror
          ? `The ${placeName(g, slot)} corner (${colours(cols)}) has its colours in mirror order: no real corner looks like that.`
          : `The ${placeName(g, slot)} corner (${colours(cols)}) is not a corner of a real cube.`,
        slot,
      );
    }
    if (usedCorners.has(found))
      return fail(`The ${placeName(g, usedCorners.get(found))} and ${placeName(g, slot)} corners are the same piece (${colours(cornerHomes[found])}).`, usedCorners.get(found), slot);
    usedCorners.set(found, slot);
    cornerPerm.push(found);
    cornerRot.push(rot);
    twist += rot;
  }
  if (twist % 3 !== 0) {
    // Only the sum of the twists is known to be wrong: where exactly one
    // corner is turned in its own place, that corner is the one to name.
    const moved = cornerPerm.some((h, k) => h !== k);
    const turned = cornerRot.flatMap((r, k) => (r ? [k] : []));
    const where = turned.map((k) => placeName(g, g.pieces.corners[k]));
    if (!moved && turned.length === 1)
      return fail(`The ${where[0]} corner is twisted in place: a real cube cannot get like that by turning. Turn it in place until its colours match its neighbours.`, g.pieces.corners[turned[0]]);
    if (!moved && turned.every((k) => cornerRot[k] === cornerRot[turned[0]]))
      return fail(
        `The ${list(where)} corners are ${where.length === 2 ? 'both' : 'all'} twisted the same way: on a real cube the twists cancel out. Turn one of them back in place to fix it.`,
        ...turned.map((k) => g.pieces.corners[k]),
      );
    return fail('The corners are twisted in a way turning cannot make: their twists do not add up to whole turns. Turn one corner in place by a third of a turn to fix it.');
  }

  if (N === 3) {
    const edges = g.pieces.edges.map((e) => e.stickers);
    const edgeHomes = edges.map(home);
    const edgePerm = [];
    const flipped = [];
    const used = new Map();
    for (const slot of edges) {
      const cols = slot.map((i) => state[i]);
      const k = edgeHomes.findIndex((h) => (h[0] === cols[0] && h[1] === cols[1]) || (h[0] === cols[1] && h[1] === cols[0]));
      if (k < 0) return fail(`The ${placeName(g, slot)} edge (${colours(cols)}) is not an edge of a real cube.`, slot);
      if (used.has(k))
        return fail(`The ${placeName(g, used.get(k))} and ${placeName(g, slot)} edges are the same piece (${colours(edgeHomes[k])}).`, used.get(k), slot);
      used.set(k, slot);
      edgePerm.push(k);
      if (cols[0] !== edgeHomes[k][0]) flipped.push(slot);
    }
    if (flipped.length % 2) {
      const alone = flipped.length === 1 && edgePerm.every((h, k) => h === k);
      return fail(
        alone
          ? `The ${placeName(g, flipped[0])} edge is flipped in place: a real cube cannot get like that by turning. Swap its two colours to fix it.`
          : 'The edges are flipped in a way turning cannot make: an odd number of them are the wrong way round. Swap the two colours of one edge to fix it.',
        ...(alone ? [flipped[0]] : []),
      );
    }
    if (parity(cornerPerm) !== parity(edgePerm)) {
      // Name the two pieces when they are the only ones out of place.
      const outOf = (perm, slots) => perm.flatMap((h, k) => (h !== k ? [slots[k]] : []));
      const corners = outOf(cornerPerm, g.pieces.corners);
      const es = outOf(edgePerm, edges);
      if (corners.length === 2 && !es.length)
        return fail(`The ${placeName(g, corners[0])} and ${placeName(g, corners[1])} corners are swapped: a real cube cannot get like that by turning. Swap them back.`, corners);
      if (es.length === 2 && !corners.length)
        return fail(`The ${placeName(g, es[0])} and ${placeName(g, es[1])} edges are swapped: a real cube cannot get like that by turning. Swap them back.`, es);
      return fail('Two pieces are swapped: the pieces are in an arrangement turning cannot make. Swap any two edges (or any two corners) to fix it.');
    }
  }

  if (N === 4) {
    // A 4×4 edge piece can move anywhere but can never be flipped in place,
    // so its colours, in the order the slot reads them, must match a home.
    const wings = g.pieces.edges.map((e) => e.stickers);
    const wingHomes = wings.map(home);
    const used = new Map();
    for (const slot of wings) {
      const cols = slot.map((i) => state[i]);
      const k = wingHomes.findIndex((h) => h[0] === cols[0] && h[1] === cols[1]);
      if (k < 0) {
        const flipped = wingHomes.some((h) => h[0] === cols[1] && h[1] === cols[0]);
        return fail(
          flipped
            ? `The ${placeName(g, slot)} edge piece (${colours(cols)}) is flipped; a 4×4 edge piece cannot flip in place.`
            : `The ${placeName(g, slot)} edge piece (${colours(cols)}) is not an edge of a real cube.`,
          slot,
        );
      }
      if (used.has(k))
        return fail(
          `${placeName(g, used.get(k)) === placeName(g, slot) ? `The two ${placeName(g, slot)}` : `The ${placeName(g, used.get(k))} and ${placeName(g, slot)}`} edge pieces are both ${colours(cols)} the same way round; one of them must be flipped.`,
          used.get(k),
          slot,
        );
      used.set(k, slot);
    }
  }
  return { ok: true };
}

export { validate, parity as permutationParityOf };
