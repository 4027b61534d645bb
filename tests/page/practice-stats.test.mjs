// The timer's statistics as a cuber reads them (which times each average
// drops, records as they happen, a chart with axes and a histogram), and
// the scramble shown as competitors hold the cube.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { axeViolations, openPage } from './harness.mjs';

// A stored 3×3 session "Seeded" with these solves (seconds; 'D' a DNF),
// made current, before the page's own scripts run.
const seeded = (list) => `(() => {
  if (localStorage.getItem('qprism.practice.session.seeded')) return;
  const solves = ${JSON.stringify(list)}.map((t, i) => ({ id: 's' + i, ms: t === 'D' ? 9990 : Math.round(t * 1000), penalty: t === 'D' ? 'DNF' : '', scramble: "R U R' U'", at: 1700000000000 + i * 60000 }));
  localStorage.setItem('qprism.practice.session.seeded', JSON.stringify({ v: 2, id: 'seeded', puzzle: 3, name: 'Seeded', created: 1, solves }));
  localStorage.setItem('qprism.practice', JSON.stringify({ v: 2, current: { 3: 'seeded' } }));
})()`;

// Opens the timer once the stored times have moved into the page's store
// and opened (the seeded session starts in the earlier localStorage layout).
const openTimer = async (page) => {
  await page.evaluate(() => {
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
  });
  await page.waitForFunction(() => !/Opening your times/.test(document.getElementById('tvSession').textContent));
};

const read = (page) =>
  page.evaluate(() => ({
    detail: document.querySelector('.tv-avg-detail').textContent,
    marks: [...document.querySelectorAll('#tvTimes .tv-time')].map((li) => [li.querySelector('.tv-n').textContent, li.querySelector('.tv-record')?.textContent ?? '']).filter(([, m]) => m),
    starred: [...document.querySelectorAll('#tvStats .tv-new-best')].map((c) => c.closest('tr').cells[0].textContent),
    msg: document.getElementById('tvMsg').textContent,
  }));

test('averages list their times with the dropped ones in parentheses, and a new best is marked when it happens', async () => {
  const { page, errors, close } = await openPage({ init: seeded([12.34, 10.11, 13.0, 'D', 12.8]) });
  try {
    await openTimer(page);
    let seen = await read(page);
    assert.equal(seen.detail, 'current ao5 12.71 · solves 1–5: 12.34, (10.11), 13.00, (DNF(9.99)), 12.80');
    // Newest first: the end of the only ao5, the best mo3's end, the best single.
    assert.deepEqual(seen.marks, [['5.', '★ best ao5'], ['3.', '★ best mo3'], ['2.', '★ best single']]);
    assert.deepEqual(seen.starred, [], 'nothing new before a solve');

    // Any average opens its own times, by click or by keyboard.
    await page.click('[data-focus="avg:mo3:best"]');
    assert.equal((await read(page)).detail, 'best mo3 11.82 · solves 1–3: 12.34, 10.11, 13.00');
    await page.focus('[data-focus="avg:ao5:current"]');
    await page.keyboard.press('Enter');
    assert.match((await read(page)).detail, /^current ao5 12\.71/);

    // A solve of well under a second beats 10.11, and the ao5 it ends
    // (dropping it and the DNF) beats 12.71: said, starred, marked.
    await page.focus('.tv-pad');
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    await page.keyboard.up('Space');
    await page.waitForTimeout(200);
    await page.keyboard.press('Space');
    await page.waitForTimeout(50);
    seen = await read(page);
    assert.match(seen.msg, /^Solve 6: 0\.\d\d\. New best single and ao5!$/);
    assert.deepEqual(seen.starred, ['single', 'ao5']);
    assert.deepEqual(seen.marks.map((m) => m.join(' ')), ['6. ★ best single, ao5', '3. ★ best mo3']);
    // The chosen average follows the session: now solves 2–6, the new one dropped as the best.
    assert.match(seen.detail, /^current ao5 11\.97 · solves 2–6: 10\.11, 13\.00, \(DNF\(9\.99\)\), 12\.80, \(0\.\d\d\)$/);

    // The Practice panel's summary lists the current ao5 the same way.
    await page.keyboard.press('Escape');
    const summary = await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      return document.getElementById('timesList').textContent;
    });
    assert.match(summary, / · ao5 11\.97 \(10\.11, 13\.00, \(DNF\(9\.99\)\), 12\.80, \(0\.\d\d\)\) · ao12 —$/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the chart has a time axis, a solve-number axis and a histogram, and counts the DNFs it leaves out', async () => {
  const list = Array.from({ length: 60 }, (_, i) => (i % 15 === 7 ? 'D' : 10 + ((i * 37) % 40) / 10));
  for (const [width, height] of [[1180, 780], [880, 600]]) {
    const { page, errors, close } = await openPage({ width, height, init: seeded(list) });
    try {
      await openTimer(page);
      const chart = await page.evaluate(() => {
        const svg = document.querySelector('#tvChart svg');
        const box = svg.getBoundingClientRect();
        const panel = document.querySelector('.tv-right').getBoundingClientRect();
        return {
          ticks: [...svg.querySelectorAll('.tv-tick')].map((t) => t.textContent),
          bars: [...svg.querySelectorAll('.tv-hist rect')].map((r) => Number(r.querySelector('title').textContent.match(/: (\d+) time/)[1])),
          legend: document.querySelector('.tv-legend').textContent,
          inPanel: box.left >= panel.left && box.right <= panel.right && box.bottom <= window.innerHeight,
          viewBox: svg.getAttribute('viewBox'),
          size: `0 0 ${Math.round(box.width)} ${Math.round(box.height)}`,
        };
      });
      const where = `${width}×${height}`;
      assert.ok(chart.ticks.includes('1') && chart.ticks.includes('60'), `${where}: solve numbers ${chart.ticks}`);
      assert.ok(chart.ticks.some((t) => /^1[0-3]$/.test(t)), `${where}: times in seconds ${chart.ticks}`);
      assert.ok(chart.ticks.some((t) => /^per /.test(t)), `${where}: the bin width`);
      assert.equal(chart.bars.reduce((a, b) => a + b, 0), 56, `${where}: every finished time in the histogram`);
      assert.match(chart.legend, /not drawn: 4 DNF/, where);
      assert.ok(chart.inPanel, `${where}: the chart is in view`);
      assert.equal(chart.viewBox, chart.size, `${where}: drawn at its own size, text unstretched`);
      // The longest list of times an average has here, scrolled in its lines.
      await page.click('[data-focus="avg:ao50:best"]');
      assert.match(await page.evaluate(() => document.querySelector('.tv-avg-detail').textContent), /^best ao50 \d+\.\d\d · solves \d+–\d+: (\(?[\dDNF().]+\)?, ){49}\(?[\dDNF().]+\)?$/);
      assert.deepEqual((await axeViolations(page)).map((v) => `${v.id}: ${v.nodes[0].html}`), [], `${where}: accessibility`);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  }
});

test('the timer says how to hold the cube, and its picture is the scramble applied that way', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await page.waitForTimeout(100); // the picture is drawn in the next frame
    const seen = await page.evaluate(() => {
      const canvas = document.getElementById('tvCube');
      // The net's layout (four faces across, three rows each with a band
      // for the names): the centres of Up and Front, which no face turn moves.
      const w = canvas.width;
      const h = canvas.height;
      const cell = Math.floor(Math.min(w / 4, h / (3 * 1.16)) * 0.97);
      const band = Math.round(cell * 0.16);
      const ox = Math.floor((w - cell * 4) / 2);
      const oy = Math.floor((h - (cell + band) * 3) / 2);
      const px = (x, y) => [...canvas.getContext('2d').getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)];
      return {
        hold: document.getElementById('tvHold').textContent,
        up: px(ox + cell * 1.5, oy + band + cell / 2),
        front: px(ox + cell * 1.5, oy + cell + band * 2 + cell / 2),
      };
    });
    assert.equal(seen.hold, 'Hold white on top, green in front.');
    assert.deepEqual(seen.up, [0xf4, 0xf4, 0xf4], 'white on top');
    assert.deepEqual(seen.front, [0x00, 0xa6, 0x51], 'green in front');
    // Full solve walks its scramble from the same hold, and says so.
    const walk = await page.evaluate(() => {
      document.getElementById('tvBack').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
      return document.getElementById('card').textContent;
    });
    assert.match(walk, /Hold white on top, green in front, turn your cube along with these moves/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the spread line: median, deviation, where the ao5 and ao12 can still end, and the share under a target kept across a restart', async () => {
  // 10, 12, 11, 15: the median 11.50; σ over the four 1.87; the next ao5 between 11.00 (the next
  // the fastest) and 12.67 (a DNF); no ao12 in progress yet.
  const profile = mkdtempSync(join(tmpdir(), 'qprism-target-'));
  const { page, errors, close } = await openPage({ profile, init: seeded([10, 12, 11, 15]) });
  let again = null;
  try {
    await openTimer(page);
    const sigma = Math.sqrt((2.0 ** 2 + 0 + 1.0 ** 2 + 3.0 ** 2) / 4);
    assert.equal(await page.textContent('#tvSpread'), `median 11.50 · σ ${sigma.toFixed(2)} · next ao5 11.00 to 12.67`);
    await page.fill('#tvTarget', 'fast');
    await page.press('#tvTarget', 'Enter');
    await page.waitForFunction(() => /"fast" is not a target time/.test(document.getElementById('tvMsg').textContent));
    assert.equal(await page.inputValue('#tvTarget'), '');
    await page.fill('#tvTarget', '11.00');
    await page.press('#tvTarget', 'Enter');
    await page.waitForFunction(() => document.getElementById('tvMsg').textContent === 'Target: 11.00 for "Seeded".');
    assert.match(await page.textContent('#tvSpread'), / · 2 of 4 \(50%\) at or under 11\.00$/);
    await page.waitForTimeout(300);
    await close();
    again = await openPage({ profile });
    await openTimer(again.page);
    assert.equal(await again.page.inputValue('#tvTarget'), '11.00');
    assert.match(await again.page.textContent('#tvSpread'), /2 of 4 \(50%\) at or under 11\.00$/);
    assert.deepEqual([...errors, ...again.errors], []);
  } finally {
    await close().catch(() => {});
    if (again) await again.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a competition session runs rounds with inspection, and shows the round as its result sheet', async () => {
  // Four solves already in the session; as a round of five with a time limit of 14.00 the fourth
  // (15.00) is a DNF; the fifth completes it.
  const { page, errors, close } = await openPage({ init: seeded([10, 12, 11, 15]) });
  try {
    await openTimer(page);
    await page.selectOption('#tvKind', 'ao5');
    await page.waitForFunction(() => /runs as rounds: average of 5, with 15 s inspection/.test(document.getElementById('tvMsg').textContent));
    assert.equal(await page.$eval('#tvInspection', (e) => e.disabled), true);
    assert.equal(await page.textContent('#tvSpread'), 'Round 1: Average of 5 · 1. 10.00 · 2. 12.00 · 3. 11.00 · 4. 15.00 · Best: 10.00 · Average: —');
    await page.fill('#tvLimit', '14.00');
    await page.press('#tvLimit', 'Enter');
    await page.waitForFunction(() => document.getElementById('tvMsg').textContent === 'Time limit: 14.00 for "Seeded".');
    await page.fill('#tvTyped', '13.00');
    await page.press('#tvTyped', 'Enter');
    // 10.00 and the DNF dropped: (11.00 + 12.00 + 13.00) / 3 = 12.00.
    await page.waitForFunction(() => /Average: 12\.00/.test(document.getElementById('tvSpread').textContent));
    assert.equal(await page.textContent('#tvSpread'), 'Round 1: Average of 5, time limit 14.00 · 1. (10.00) · 2. 12.00 · 3. 11.00 · 4. (DNF) — over the time limit · 5. 13.00 · Best: 10.00 · Average: 12.00 · the next solve starts round 2.');
    await page.selectOption('#tvKind', '');
    await page.waitForFunction(() => /^median /.test(document.getElementById('tvSpread').textContent));
    assert.equal(await page.$eval('#tvInspection', (e) => e.disabled), false);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
