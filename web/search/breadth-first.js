// Exact distances over `size` numbered arrangements, by a breadth-first walk
// from the goals: `next(code, visit)` calls visit with each arrangement one
// move away. Every move set used with it holds each move's inverse too, so
// a walk outwards from the goals gives the distance back to them. -1 marks
// an arrangement the moves cannot reach.
function distances(size, goals, next) {
  const dist = new Int8Array(size).fill(-1);
  let frontier = [];
  for (const g of goals) if (dist[g] < 0) (dist[g] = 0), frontier.push(g);
  for (let d = 1; frontier.length; d++) {
    const out = [];
    const visit = (n) => {
      if (dist[n] < 0) {
        dist[n] = d;
        out.push(n);
      }
    };
    for (const code of frontier) next(code, visit);
    frontier = out;
  }
  return dist;
}

export { distances };
