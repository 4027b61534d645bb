// A small chart of a session's times (oldest left), with ao5 and ao12 drawn
// over them. DNFs sit on the top edge as crosses.
import { DNF, effective, formatTime } from './stats.js';
import { el } from '../view/dom.js';

export function renderChart(box, solves, st) {
  const ns = 'http://www.w3.org/2000/svg';
  const W = 340;
  const H = 110;
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.setAttribute('role', 'img');
  // The statistics already hold each time as counted.
  const times = st.times ?? solves.map(effective);
  let finished = 0;
  // (A loop: spreading a long history into Math.min overflows the stack.)
  let lo = Infinity;
  let hi = -Infinity;
  for (const t of times) {
    if (t === DNF) continue;
    finished++;
    if (t < lo) lo = t;
    if (t > hi) hi = t;
  }
  svg.setAttribute('aria-label', finished ? `Chart of ${times.length} times with ao5 and ao12` : 'Chart: no times yet');
  box.replaceChildren(svg);
  if (finished < 2) {
    const t = document.createElementNS(ns, 'text');
    t.setAttribute('x', W / 2);
    t.setAttribute('y', H / 2);
    t.setAttribute('text-anchor', 'middle');
    t.setAttribute('class', 'tv-chart-empty');
    t.textContent = 'The chart appears after two times.';
    svg.append(t);
    return;
  }
  const span = Math.max(1, hi - lo);
  const x = (i) => 6 + (i * (W - 12)) / Math.max(1, times.length - 1);
  // A long history is drawn as the mean of each run of solves that share a
  // point of the chart: a few hundred points, whatever the count.
  const POINTS = 400;
  const thin = (values, offset) => {
    if (values.length <= POINTS) return values.map((v, k) => [k + offset, v]);
    const per = values.length / POINTS;
    const out = [];
    for (let b = 0; b < POINTS; b++) {
      let sum = 0;
      let n = 0;
      for (let k = Math.floor(b * per); k < Math.floor((b + 1) * per); k++)
        if (values[k] != null && values[k] !== DNF) {
          sum += values[k];
          n++;
        }
      if (n) out.push([offset + (b + 0.5) * per, sum / n]);
    }
    return out;
  };
  const y = (t) => (t === DNF ? 4 : H - 6 - ((t - lo) / span) * (H - 16));
  const line = (values, offset, cls) => {
    const pts = thin(values, offset).map(([i, v]) => (v == null || v === DNF ? null : `${x(i).toFixed(1)},${y(v).toFixed(1)}`)).filter(Boolean);
    if (pts.length < 2) return;
    const p = document.createElementNS(ns, 'polyline');
    p.setAttribute('points', pts.join(' '));
    p.setAttribute('class', cls);
    svg.append(p);
  };
  line(times, 0, 'tv-line-times');
  const row = (n) => st.rows.find((r) => r.name === n);
  line(row('ao5').series, 4, 'tv-line-ao5');
  line(row('ao12').series, 11, 'tv-line-ao12');
  times.forEach((t, i) => {
    if (t !== DNF || times.length > POINTS) return;
    const c = document.createElementNS(ns, 'text');
    c.setAttribute('x', x(i));
    c.setAttribute('y', 10);
    c.setAttribute('text-anchor', 'middle');
    c.setAttribute('class', 'tv-chart-dnf');
    c.textContent = '×';
    svg.append(c);
  });
  const legend = el('div', { className: 'tv-legend small' },
    el('span', { className: 'k-times', textContent: 'times' }), ' ',
    el('span', { className: 'k-ao5', textContent: 'ao5' }), ' ',
    el('span', { className: 'k-ao12', textContent: 'ao12' }), ' ',
    el('span', { className: 'muted', textContent: `${formatTime(lo)} – ${formatTime(hi)}` }));
  box.append(legend);
}
