// Draws the cube on a canvas: the unfolded net (where painting happens) and
// a small three-quarter view of the top, front and right faces. Every fill is
// opaque, so what is read back from the canvas is exactly the sticker colours.
QPrism.define('render', ['cube'], function (cube) {
  'use strict';
  const { COLOR_HEX } = cube;

  const BG = '#14161c';
  const GAP = '#05060a';
  // Net position (column, row) of each face U R F D L B.
  const NET = [[1, 0], [2, 1], [1, 1], [1, 2], [0, 1], [3, 1]];

  function drawCube(canvas, N, state, { highlight = null, fixed = null } = {}) {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = BG;
    ctx.fillRect(0, 0, w, h);

    const cell = Math.floor(Math.min(w / 4, h / 3) * 0.97);
    const ox = Math.floor((w - cell * 4) / 2);
    const oy = Math.floor((h - cell * 3) / 2);
    const s = cell / N;
    const pad = Math.max(1, Math.round(s * 0.06));
    const rects = [];
    for (let f = 0; f < 6; f++) {
      const fx = ox + NET[f][0] * cell;
      const fy = oy + NET[f][1] * cell;
      ctx.fillStyle = GAP;
      ctx.fillRect(fx + 2, fy + 2, cell - 4, cell - 4);
      for (let r = 0; r < N; r++)
        for (let c = 0; c < N; c++) {
          const i = f * N * N + r * N + c;
          const x = Math.round(fx + c * s + pad + 2);
          const y = Math.round(fy + r * s + pad + 2);
          const size = Math.round(s - 2 * pad - 2);
          ctx.fillStyle = COLOR_HEX[state[i]];
          ctx.fillRect(x, y, size, size);
          if (highlight && highlight.has(i)) {
            ctx.strokeStyle = '#ffffff';
            ctx.lineWidth = Math.max(2, Math.round(s * 0.07));
            ctx.strokeRect(x + ctx.lineWidth / 2, y + ctx.lineWidth / 2, size - ctx.lineWidth, size - ctx.lineWidth);
          }
          if (fixed && fixed.has(i)) {
            ctx.fillStyle = 'rgba(0,0,0,0.35)';
            ctx.beginPath();
            ctx.arc(x + size / 2, y + size / 2, size * 0.12, 0, Math.PI * 2);
            ctx.fill();
          }
          rects.push({ i, x, y, size });
        }
      ctx.fillStyle = '#8b93a7';
      ctx.font = `${Math.round(cell * 0.08)}px system-ui, sans-serif`;
      ctx.textBaseline = 'top';
    }
    drawLabels(ctx, ox, oy, cell);
    drawIso(ctx, N, state, ox + cell * 2.55, oy + cell * 0.08, cell * 0.84);
    return rects;
  }

  function drawLabels(ctx, ox, oy, cell) {
    const names = ['Up', 'Right', 'Front', 'Down', 'Left', 'Back'];
    ctx.fillStyle = '#8b93a7';
    ctx.font = `600 ${Math.max(10, Math.round(cell * 0.075))}px system-ui, sans-serif`;
    ctx.textBaseline = 'bottom';
    for (const f of [0, 3]) {
      const [cx, cy] = NET[f];
      ctx.fillText(names[f], ox + cx * cell - cell * 0.32, oy + cy * cell + cell * 0.55);
    }
  }

  // A three-quarter view of U, F and R, inside a square of side `size`.
  function drawIso(ctx, N, state, x0, y0, size) {
    const k = size / 2.1;
    const cx = x0 + size / 2;
    const cy = y0 + size / 2;
    const c30 = Math.cos(Math.PI / 6);
    const proj = (x, y, z) => [cx + (x - z) * c30 * k * 0.5, cy - y * k * 0.5 + (x + z) * 0.25 * k];
    // Each face: origin corner and the two axes along its columns and rows.
    const faces = [
      { f: 0, o: [-1, 1, -1], u: [2, 0, 0], v: [0, 0, 2] },
      { f: 2, o: [-1, 1, 1], u: [2, 0, 0], v: [0, -2, 0] },
      { f: 1, o: [1, 1, 1], u: [0, 0, -2], v: [0, -2, 0] },
    ];
    for (const { f, o, u, v } of faces) {
      for (let r = 0; r < N; r++)
        for (let c = 0; c < N; c++) {
          const at = (a, b) => proj(o[0] + u[0] * a + v[0] * b, o[1] + u[1] * a + v[1] * b, o[2] + u[2] * a + v[2] * b);
          const m = 0.06 / N;
          const a0 = c / N + m;
          const a1 = (c + 1) / N - m;
          const b0 = r / N + m;
          const b1 = (r + 1) / N - m;
          const pts = [at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1)];
          ctx.fillStyle = GAP;
          ctx.beginPath();
          const q = [at(c / N, r / N), at((c + 1) / N, r / N), at((c + 1) / N, (r + 1) / N), at(c / N, (r + 1) / N)];
          q.forEach(([px, py], j) => (j ? ctx.lineTo(px, py) : ctx.moveTo(px, py)));
          ctx.closePath();
          ctx.fill();
          ctx.fillStyle = COLOR_HEX[state[f * N * N + r * N + c]];
          ctx.beginPath();
          pts.forEach(([px, py], j) => (j ? ctx.lineTo(px, py) : ctx.moveTo(px, py)));
          ctx.closePath();
          ctx.fill();
        }
    }
  }

  function stickerAt(rects, x, y) {
    const hit = rects.find((r) => x >= r.x && x < r.x + r.size && y >= r.y && y < r.y + r.size);
    return hit ? hit.i : -1;
  }

  return { drawCube, stickerAt };
});
