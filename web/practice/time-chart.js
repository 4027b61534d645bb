// The chart of a session's times: solve number across (oldest left), time
// up, with the ao5 and ao12 lines and the session mean over the times, and
// beside it a histogram of the same times on the same time axis. DNFs are
// in neither and are counted below; so are times far slower than the rest,
// which would otherwise squash every other point to the floor.
//
// The layout (chartModel) is pure and drawn from a summary: with more solves
// than the plot has pixels across, each pixel column shows the fastest and
// slowest time in it and the mean of each average, so 100,000 solves draw
// as a few hundred marks.
import { DNF, effective, formatTime } from './stats.js';
import { el } from '../view/dom.js';

// Tick and bin steps in milliseconds: tenths, seconds, then whole minutes.
const STEPS = [10, 20, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 15000, 30000, 60000, 120000, 300000, 600000, 1800000, 3600000];
const niceStep = (rough) => STEPS.find((s) => s >= rough) ?? Math.ceil(rough / 3600000) * 3600000;

// A time axis label: seconds with as many decimals as the step needs, or
// m:ss from one minute on.
function tickLabel(ms, step) {
  const decimals = step % 1000 === 0 ? 0 : step % 100 === 0 ? 1 : 2;
  if (ms < 60000) return (ms / 1000).toFixed(decimals);
  const m = Math.floor(ms / 60000);
  const s = ((ms % 60000) / 1000).toFixed(decimals).padStart(decimals ? 3 + decimals : 2, '0');
  return `${m}:${s}`;
}

// About `count` ticks at round times covering lo..hi, and never fewer
// than two while a finer round step gives them.
function timeTicks(lo, hi, count = 4) {
  let step = niceStep(Math.max(1, hi - lo) / count);
  const at = (st) => {
    const out = [];
    for (let v = Math.ceil(lo / st) * st; v <= hi; v += st) out.push({ value: v, label: tickLabel(v, st) });
    return out;
  };
  let ticks = at(step);
  for (let i = STEPS.indexOf(step) - 1; ticks.length < 2 && i >= 0; i--) ticks = at((step = STEPS[i]));
  return { step, ticks };
}

// Solve numbers (1-based) at round steps, 1 always first.
function solveTicks(count, most = 5) {
  if (count < 1) return [];
  let step = 1;
  for (let p = 1; ; p *= 10) {
    step = [1, 2, 5].map((m) => m * p).find((s) => count / s <= most);
    if (step) break;
  }
  const out = [1];
  for (let v = step; v <= count; v += step) if (v - 1 >= step / 2) out.push(v);
  return out;
}

// The time range drawn: every finished time (DNFs in `times` are passed
// over), except that with enough of them the slow outliers (past the upper
// quartile by three times the spread between the quartiles) stay off the
// chart and are counted. The quartiles of a long session come from an even
// sample of its finished times: the bound needs no more, and sorting
// 100,000 times for every solve would.
let scratch = new Float64Array(0); // the sample, kept for the next chart
function timeRange(times) {
  let lo = Infinity;
  let hi = -Infinity;
  let count = 0;
  // Index loops: a for…of over a typed array takes about four times as long.
  for (let i = 0; i < times.length; i++) {
    const t = times[i];
    if (t === DNF) continue;
    count++;
    if (t < lo) lo = t;
    if (t > hi) hi = t;
  }
  if (!count) return null;
  if (count >= 20) {
    const every = Math.max(1, Math.floor(count / 20000));
    const size = Math.ceil(count / every);
    if (scratch.length < size) scratch = new Float64Array(size);
    for (let i = 0, k = 0, j = 0; i < times.length; i++) {
      if (times[i] === DNF) continue;
      if (k++ % every === 0) scratch[j++] = times[i];
    }
    // The two places the sorted sample would hold, without sorting it.
    const q3 = select(scratch, Math.floor(size * 0.75), 0, size - 1);
    const q1 = select(scratch, Math.floor(size * 0.25), 0, Math.floor(size * 0.75) - 1);
    hi = Math.min(hi, q3 + 3 * Math.max(q3 - q1, 100));
  }
  let above = 0;
  for (let i = 0; i < times.length; i++) if (times[i] > hi && times[i] !== DNF) above++;
  if (hi - lo < 100) hi = lo + 100;
  return { lo, hi, above, count };
}

// The value at place k of `a` (from..to) sorted: `a` is reordered so that
// everything before k is no larger and everything after no smaller, which
// leaves a later call for a smaller place to look only before k.
function select(a, k, from, to) {
  let lo = from;
  let hi = to;
  while (hi > lo) {
    // The middle of three as the pivot: a sorted sample costs no more.
    const mid = (lo + hi) >> 1;
    const [x, y, z] = [a[lo], a[mid], a[hi]];
    const pivot = x < y ? (y < z ? y : x < z ? z : x) : x < z ? x : y < z ? z : y;
    let i = lo;
    let j = hi;
    while (i <= j) {
      while (a[i] < pivot) i++;
      while (a[j] > pivot) j--;
      if (i <= j) {
        const t = a[i];
        a[i++] = a[j];
        a[j--] = t;
      }
    }
    if (k <= j) hi = j;
    else if (k >= i) lo = i;
    else return a[k];
  }
  return a[k];
}

// Counts of the times in lo..hi (a DNF is in none), in bins of a round
// width, about `target` of them.
function histogram(times, lo, hi, target = 12) {
  const width = niceStep((hi - lo) / target);
  const start = Math.floor(lo / width) * width;
  const n = Math.max(1, Math.ceil((hi - start) / width + 1e-9));
  const counts = new Array(n).fill(0);
  for (let i = 0; i < times.length; i++) {
    const t = times[i];
    if (t < lo || t > hi) continue;
    counts[Math.min(n - 1, Math.floor((t - start) / width))]++;
  }
  return { width, start, counts };
}

// Per pixel column: the solves it covers (first..last), with the lowest and
// highest value and the mean of the values drawn: every one but a DNF, and
// none above `hi`; one column per solve when there are fewer solves than
// columns. Indices are into `values` (numbers; a typed array at its fastest).
function summarize(values, columns, hi = Infinity) {
  const out = [];
  const n = values.length;
  const per = Math.max(1, n / columns);
  for (let c = 0; c * per < n; c++) {
    const first = Math.floor(c * per);
    const last = Math.min(n, Math.floor((c + 1) * per)) - 1;
    let min = Infinity;
    let max = -Infinity;
    let sum = 0;
    let k = 0;
    for (let i = first; i <= last; i++) {
      const v = values[i];
      if (v > hi || v === DNF) continue;
      if (v < min) min = v;
      if (v > max) max = v;
      sum += v;
      k++;
    }
    if (k) out.push({ first, last, min, max, mean: sum / k });
  }
  return out;
}

// Everything the chart draws, in pixels of a W×H box, from the effective
// times and the statistics (sessionStats).
function chartModel(times, st, W, H) {
  // No list of the finished times: a fresh block of 800 KB per solve at
  // 100,000 costs more than the passes over them (DNFs fall outside every
  // range the passes below count).
  const range = timeRange(times);
  const dnf = times.length - (range ? range.count : 0);
  if (!range || range.count < 2) return { empty: true, dnf, count: times.length };
  const { lo, hi, above } = range;
  const left = 36;
  const top = 8;
  const bottom = H - 16;
  const histW = Math.min(70, Math.round(W * 0.2));
  const right = W - histW - 8;
  const plotW = right - left;
  const y = (t) => bottom - ((Math.min(t, hi) - lo) / (hi - lo)) * (bottom - top);
  const x = (i) => left + (times.length < 2 ? 0 : (i / (times.length - 1)) * plotW);
  // However wide the chart, at most 400 columns: each is a mark of the
  // drawing, and a history of any length costs no more than that to draw.
  const columns = Math.max(1, Math.min(400, Math.floor(plotW)));
  const round = (v) => Math.round(v * 10) / 10;
  // The times: one point each while they fit, else each column's span.
  const summed = summarize(times, columns, hi);
  const dense = times.length > columns;
  const timesMarks = summed.map((s) => (dense ? { x: round(x((s.first + s.last) / 2)), y1: round(y(s.max)), y2: round(y(s.min)) } : { x: round(x(s.first)), y: round(y(s.min)) }));
  const line = (row) => {
    if (!row || row.series.length < 2) return null;
    const pts = summarize(row.series, columns, hi);
    return pts.length < 2 ? null : pts.map((s) => [round(x((s.first + s.last) / 2 + row.n - 1)), round(y(s.mean))]);
  };
  const row = (name) => st.rows.find((r) => r.name === name);
  // Bins of at least about 5 px, at most about 16 of them.
  const hist = histogram(times, lo, hi, Math.max(4, Math.min(16, Math.floor((bottom - top) / 5))));
  const most = Math.max(...hist.counts);
  const barH = (bottom - top) * (hist.width / (hi - lo));
  const bars = hist.counts.map((c, i) => {
    const from = hist.start + i * hist.width;
    const y1 = y(Math.min(hi, from + hist.width));
    const y2 = y(Math.max(lo, from));
    return { count: c, from, to: from + hist.width, x: right + 6, y: round(y1), w: round((c / most) * (histW - 2)), h: round(Math.max(1, Math.min(barH, y2 - y1) - 1)) };
  });
  const tt = timeTicks(lo, hi, Math.max(2, Math.floor((bottom - top) / 22)));
  return {
    empty: false,
    count: times.length,
    dnf,
    above,
    lo,
    hi,
    dense,
    plot: { left, right, top, bottom },
    timeTicks: tt.ticks.map((t) => ({ ...t, y: round(y(t.value)) })),
    solveTicks: solveTicks(times.length).map((n) => ({ n, x: round(x(n - 1)) })),
    times: timesMarks,
    ao5: line(row('ao5')),
    ao12: line(row('ao12')),
    mean: st.mean != null && st.mean !== DNF ? round(y(st.mean)) : null,
    bars: bars.filter((b) => b.count),
    binWidth: hist.width,
  };
}

const SVG = 'http://www.w3.org/2000/svg';
function svgEl(tag, attrs, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (text != null) e.textContent = text;
  return e;
}

// The size the style gives a chart's drawing, per chart box: read once, and
// again only when the box changes size (then the chart is drawn anew).
// Reading it at every redraw would lay the page out in the middle of the
// change, once more than the frame does.
const sizes = new WeakMap();
const sizeOf = (svg) => {
  const r = svg.getBoundingClientRect();
  return { W: Math.round(r.width) || 356, H: Math.round(r.height) || 150 };
};
function chartSize(box, svg, args) {
  let b = sizes.get(box);
  if (!b) {
    b = { size: null, args };
    sizes.set(box, b);
    new ResizeObserver(() => {
      const now = box.firstChild ? sizeOf(box.firstChild) : null;
      if (!now || !b.size || (now.W === b.size.W && now.H === b.size.H)) return;
      b.size = now;
      renderChart(box, ...b.args);
    }).observe(box);
  }
  b.args = args;
  b.size ??= sizeOf(svg);
  return b.size;
}

export function renderChart(box, solves, st) {
  const svg = svgEl('svg', { role: 'img' });
  const legend = el('div', { className: 'tv-legend small' });
  box.replaceChildren(svg, legend);
  // Drawn at the size the style gives it, so that text is never stretched.
  const { W, H } = chartSize(box, svg, [solves, st]);
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  const times = st.times ?? solves.map(effective);
  const m = chartModel(times, st, W, H);
  if (m.empty) {
    svg.setAttribute('aria-label', 'Chart: not enough times yet');
    svg.append(svgEl('text', { x: W / 2, y: H / 2, 'text-anchor': 'middle', class: 'tv-chart-empty' }, 'The chart appears after two finished times.'));
    if (m.dnf) legend.append(el('span', { className: 'muted', textContent: `${m.dnf} DNF` }));
    return;
  }
  const { left, right, top, bottom } = m.plot;
  svg.setAttribute('aria-label', `Chart of ${m.count} times from ${formatTime(m.lo)} to ${formatTime(m.hi)}, with ao5, ao12 and the mean, and a histogram of the times beside it`);
  for (const t of m.timeTicks) {
    svg.append(svgEl('line', { x1: left, x2: right, y1: t.y, y2: t.y, class: 'tv-grid' }));
    svg.append(svgEl('text', { x: left - 4, y: t.y + 3.5, 'text-anchor': 'end', class: 'tv-tick' }, t.label));
  }
  svg.append(svgEl('line', { x1: left, x2: right, y1: bottom, y2: bottom, class: 'tv-axis' }));
  svg.append(svgEl('line', { x1: left, x2: left, y1: top, y2: bottom, class: 'tv-axis' }));
  m.solveTicks.forEach((s, i) => {
    const anchor = i === 0 ? 'start' : s.x > right - 12 ? 'end' : 'middle';
    svg.append(svgEl('line', { x1: s.x, x2: s.x, y1: bottom, y2: bottom + 3, class: 'tv-axis' }));
    svg.append(svgEl('text', { x: s.x, y: bottom + 13, 'text-anchor': anchor, class: 'tv-tick' }, String(s.n)));
  });
  if (m.dense) {
    svg.append(svgEl('path', { d: m.times.map((p) => `M${p.x} ${p.y1}V${Math.max(p.y2, p.y1 + 1)}`).join(''), class: 'tv-line-times' }));
  } else {
    svg.append(svgEl('polyline', { points: m.times.map((p) => `${p.x},${p.y}`).join(' '), class: 'tv-line-times' }));
    if (m.times.length <= 120) for (const p of m.times) svg.append(svgEl('circle', { cx: p.x, cy: p.y, r: 1.8, class: 'tv-dot' }));
  }
  if (m.mean != null) svg.append(svgEl('line', { x1: left, x2: right, y1: m.mean, y2: m.mean, class: 'tv-line-mean' }));
  for (const [name, pts] of [['ao5', m.ao5], ['ao12', m.ao12]]) if (pts) svg.append(svgEl('polyline', { points: pts.map((p) => p.join(',')).join(' '), class: `tv-line-${name}` }));
  const bars = svgEl('g', { class: 'tv-hist' });
  for (const b of m.bars) {
    const r = svgEl('rect', { x: b.x, y: b.y, width: Math.max(1, b.w), height: b.h });
    r.append(svgEl('title', {}, `${formatTime(b.from)}–${formatTime(b.to)}: ${b.count} ${b.count === 1 ? 'time' : 'times'}`));
    bars.append(r);
  }
  svg.append(bars);
  svg.append(svgEl('text', { x: W - 2, y: bottom + 13, 'text-anchor': 'end', class: 'tv-tick' }, `per ${m.binWidth < 60000 ? `${tickLabel(m.binWidth, m.binWidth)} s` : `${m.binWidth / 60000} min`}`));
  legend.append(
    el('span', { className: 'k-times', textContent: 'times' }),
    el('span', { className: 'k-ao5', textContent: 'ao5' }),
    el('span', { className: 'k-ao12', textContent: 'ao12' }),
    el('span', { className: 'k-mean', textContent: 'mean' }),
  );
  const notDrawn = [m.dnf ? `${m.dnf} DNF` : '', m.above ? `${m.above} over ${formatTime(m.hi)}` : ''].filter(Boolean);
  if (notDrawn.length) {
    const text = `not drawn: ${notDrawn.join(', ')}`;
    legend.append(el('span', { className: 'muted tv-not-drawn', textContent: text, title: text }));
  }
}

export { niceStep, tickLabel, timeTicks, solveTicks, timeRange, histogram, summarize, chartModel };
