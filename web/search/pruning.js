// Pruning tables: the exact distance of every pair of coordinates (a, b)
// from (0, 0) when each turn acts on both at once, by a breadth-first walk
// in slices (a generator that yields between them; see slices.js).

// One slice i0..i1-1 of one layer of a breadth-first walk: entries at
// distance d give their neighbours d + 1 (forward), or entries still unknown
// take d + 1 when a neighbour is at d (backward, cheaper once most are known).
function layerSlice(dist, d, backward, i0, i1, nB, moveA, moveB, nMoves) {
  let found = 0;
  for (let i = i0; i < i1; i++) {
    if (backward ? dist[i] !== -1 : dist[i] !== d) continue;
    const a = (i / nB) | 0;
    const b = i - a * nB;
    const ra = a * nMoves;
    const rb = b * nMoves;
    for (let m = 0; m < nMoves; m++) {
      const j = moveA[ra + m] * nB + moveB[rb + m];
      if (backward) {
        if (dist[j] === d) {
          dist[i] = d + 1;
          found++;
          break;
        }
      } else if (dist[j] === -1) {
        dist[j] = d + 1;
        found++;
      }
    }
  }
  return found;
}

// Distance of every pair (a, b) from (0, 0) when turns act on both at once.
function* pruneTable(nA, nB, moveA, moveB, nMoves) {
  const size = nA * nB;
  const dist = new Int8Array(size).fill(-1);
  dist[0] = 0;
  let filled = 1;
  for (let d = 0; filled < size; d++) {
    const backward = filled > size / 2;
    let found = 0;
    for (let i = 0; i < size; i += 16384) {
      found += layerSlice(dist, d, backward, i, Math.min(size, i + 16384), nB, moveA, moveB, nMoves);
      yield;
    }
    if (!found) throw new Error('pruning table: unreachable entries');
    filled += found;
  }
  return dist;
}

export { pruneTable };
