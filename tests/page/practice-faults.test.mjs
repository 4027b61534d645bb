// Faults a cuber met in the timer and the drills, each as it was met.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eachOnPage, openPage } from './harness.mjs';

// Practice → Timer and sessions on 3×3.
const openTimer = (page) =>
  page.evaluate(() => {
    document.querySelector('[data-size="3"]').click();
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
  });

async function timedSolve(page, ms = 200) {
  await page.focus('.tv-pad');
  await page.keyboard.down('Space');
  await page.waitForTimeout(380);
  await page.keyboard.up('Space');
  await page.waitForTimeout(ms);
  await page.keyboard.press('Space');
  await page.waitForTimeout(50);
}

const read = (page) =>
  page.evaluate(() => ({
    digits: document.getElementById('timerDigits').textContent,
    count: document.querySelectorAll('#tvTimes .tv-time').length,
    session: document.getElementById('tvSession').selectedOptions[0].textContent,
    sessions: [...document.querySelectorAll('#tvSession option')].map((o) => o.textContent),
    msg: document.getElementById('tvMsg').textContent,
    undo: document.getElementById('tvUndo').textContent,
    newest: document.querySelector('#tvTimes .tv-time .tv-t')?.textContent ?? null,
  }));

// A file of `n` 3×3 solves in one session "Many", every 53rd a DNF and
// now and then a ten-minute one; `extra` joins the file's top level.
async function importMany(page, n, extra = {}) {
  const solves = Array.from({ length: n }, (_, i) => ({ id: `t${i}`, ms: i % 997 === 5 ? 600000 : 9000 + ((i * 37) % 5000), penalty: i % 53 === 0 ? 'DNF' : '', scramble: "R U R' U'", date: new Date(1.7e12 + i * 60000).toISOString() }));
  const file = JSON.stringify({ format: 'q-prism-practice', version: 2, sessions: [{ id: 'many', puzzle: 3, name: 'Many', created: new Date(1.7e12).toISOString(), solves }], ...extra });
  await page.setInputFiles('#tvImportFile', { name: 'many.json', mimeType: 'application/json', buffer: Buffer.from(file) });
  await page.waitForFunction(() => /Imported/.test(document.getElementById('tvMsg').textContent));
  await page.selectOption('#tvSession', { label: `Many (${n})` });
}

const cases = [
  ['undoing an import takes back the case drill times it brought, in memory and stored', async (page) => {
    await openTimer(page);
    await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
    const date = new Date(1.7e12).toISOString();
    await importMany(page, 3, { cases: { times: { 'pll:T': [{ ms: 1500, date }], 'oll:27': [{ ms: 2100, date }] }, own: { 'pll:T': "R U R' U'" }, recognition: { 'pll:Y': [{ ms: 800, date, right: true }] } } });
    const held = () =>
      page.evaluate(async () => {
        const { store } = await import('./practice/practice-store.js');
        await store.flush();
        const { idbBackend } = await import('./practice/store/idb-backend.js');
        const stored = (await (await idbBackend()).load()).cases;
        const ids = (c) => [...Object.keys(c.times ?? {}), ...Object.keys(c.recognition ?? {}), ...Object.keys(c.own ?? {})].sort();
        return { shown: ids({ times: store.caseTimes(), recognition: store.recognitionTimes(), own: store.ownAlgorithms() }), stored: ids(stored ?? {}) };
      });
    assert.deepEqual(await held(), { shown: ['oll:27', 'pll:T', 'pll:T', 'pll:Y'], stored: ['oll:27', 'pll:T', 'pll:T', 'pll:Y'] });
    assert.match((await read(page)).undo, /Undo import/);
    await page.click('#tvUndo');
    assert.deepEqual(await held(), { shown: [], stored: [] }, 'nothing the import brought is left');
    assert.doesNotMatch((await read(page)).sessions.join(), /Many/);
  }],
  ['Tab from a solve\'s comment moves within its detail, and the comment is kept', async (page) => {
    await openTimer(page);
    await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
    for (const t of ['12.34', '13.45']) {
      await page.focus('#tvTyped');
      await page.keyboard.type(t);
      await page.keyboard.press('Enter');
    }
    await page.click('#tvTimes .tv-time .tv-t');
    const at = () => page.evaluate(() => (document.activeElement.closest('#tvDetail') ? document.activeElement.id || document.activeElement.tagName : `outside: ${document.activeElement.tagName}`));
    for (const [keys, words] of [[['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab'], 'fast'], [['Shift+Tab', 'Shift+Tab', 'Shift+Tab'], 'fast, then slow']]) {
      await page.focus('#tvComment');
      await page.fill('#tvComment', words);
      const went = [];
      for (const k of keys) {
        await page.keyboard.press(k);
        went.push(await at());
      }
      assert.ok(went.every((w) => !w.startsWith('outside')), `${keys[0]}: ${went.join(' → ')}`);
      assert.equal(await page.evaluate(() => document.querySelector('#tvTimes .tv-meta').textContent.split(' · ')[0]), `“${words}”`);
    }
  }],
  ['solve numbers of five digits stay clear of their times', async (page) => {
    await openTimer(page);
    await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
    await importMany(page, 10_012);
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll('#tvTimes .tv-time')].slice(0, 6).map((li) => {
        // The text itself, wherever its box ends.
        const box = (e) => {
          const r = document.createRange();
          r.selectNodeContents(e);
          return r.getBoundingClientRect();
        };
        const [n, t] = [box(li.querySelector('.tv-n')), box(li.querySelector('.tv-t'))];
        return { n: li.querySelector('.tv-n').textContent, clear: n.right <= t.left, tLeft: Math.round(t.left) };
      }));
    assert.deepEqual(rows.map((r) => r.n), ['10012.', '10011.', '10010.', '10009.', '10008.', '10007.']);
    assert.deepEqual(rows.filter((r) => !r.clear), []);
    assert.equal(new Set(rows.map((r) => r.tLeft)).size, 1, 'the times line up');
  }],
  ['at 880×600 the chart\'s legend, with what it does not draw, is one line', async (page) => {
    await page.setViewportSize({ width: 880, height: 600 });
    await openTimer(page);
    await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
    await importMany(page, 12_000);
    const legend = await page.evaluate(() => {
      const spans = [...document.querySelectorAll('.tv-legend span')];
      const note = spans.find((x) => /not drawn/.test(x.textContent));
      return { tops: new Set(spans.map((x) => Math.round(x.getBoundingClientRect().top))).size, note: note?.textContent, title: note?.title, lines: Math.round(note.getBoundingClientRect().height / parseFloat(getComputedStyle(note).lineHeight)) };
    });
    assert.equal(legend.tops, 1, 'keys and note on one line');
    assert.equal(legend.lines, 1, 'the note itself on one line');
    assert.match(legend.note, /^not drawn: 227 DNF, 13 over /);
    assert.equal(legend.title, legend.note, 'the whole note in its title');
  }],
  ['a full solve stepped past its end keeps its card, its way back to the timer and its scramble', async (page) => {
    const scramble = await page.evaluate(() => {
      document.querySelector('[data-size="3"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
      const moves = document.querySelector('#card .big.whole').textContent.trim();
      for (let i = 0; i < 60 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
      return moves;
    });
    await page.waitForSelector('#timerDigits');
    await page.keyboard.press('Escape');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowRight');
    const at = await page.evaluate(() => ({ count: document.getElementById('moveCount').textContent, card: document.getElementById('card').textContent }));
    const n = scramble.split(' ').length;
    assert.match(at.count, new RegExp(`${n} of ${n}`));
    assert.match(at.card, /Scrambled/);
    assert.ok(at.card.includes(scramble), 'the card shows the scramble, not the move before the end');
    await page.click('#card button');
    assert.equal(await page.evaluate(() => document.getElementById('tvScramble').textContent), scramble, 'Open the timer: this scramble');
    await page.keyboard.press('Escape');
    await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
    });
    assert.equal(await page.evaluate(() => document.getElementById('tvScramble').textContent), scramble, 'Practice → Timer: the same scramble');
  }],
  ['undo acts in the session shown and says what it undid', async (page) => {
    await openTimer(page);
    await timedSolve(page);
    await page.click('#tvNew');
    await page.keyboard.type('Morning practice');
    await page.keyboard.press('Enter');
    // Back to the first session: the last change anywhere was in the other.
    await page.selectOption('#tvSession', { index: 0 });
    assert.match((await read(page)).undo, /new time/);
    await page.focus('.tv-pad');
    await page.keyboard.press('z');
    const r = await read(page);
    assert.equal(r.count, 0, 'the time of the session shown is undone');
    assert.match(r.msg, /Undid new time in "Session 1"/);
    assert.ok(r.sessions.some((x) => x.startsWith('Morning practice')), 'the session out of sight is untouched');
  }],
  ['the big timer shows the newest solve of the session shown, with its penalty', async (page) => {
    await openTimer(page);
    await timedSolve(page);
    const plain = (await read(page)).digits;
    assert.match(plain, /^\d+\.\d\d$/);
    await page.click('[aria-label="+2 for solve 1"]');
    assert.equal((await read(page)).digits, (await read(page)).newest);
    assert.match((await read(page)).digits, /^\d+\.\d\d\+$/);
    await page.click('[aria-label="DNF for solve 1"]');
    assert.equal((await read(page)).digits, `DNF(${plain})`);
    await page.click('#tvNew');
    assert.equal((await read(page)).digits, '0.00', 'a new session has no last time');
    await page.selectOption('#tvSession', { index: 0 });
    assert.equal((await read(page)).digits, `DNF(${plain})`, 'switching back shows that session\'s');
    await page.click('[aria-label="Delete solve 1"]');
    assert.equal((await read(page)).digits, '0.00');
  }],
  ['after a click on "Time each case", Space times and R and N still work', async (page) => {
    await page.evaluate(() => {
      document.querySelector('[data-size="3"]').click();
      document.querySelector('[data-method="speed"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Permute last layer')).click();
    });
    const sol = () => page.evaluate(() => document.getElementById('drSolution').textContent);
    const setup = () => page.evaluate(() => document.getElementById('drSetup').textContent);
    await page.click('#drTimeIt');
    assert.equal(await page.evaluate(() => document.getElementById('drTimeIt').checked), true);
    await page.keyboard.press('r');
    assert.doesNotMatch(await sol(), /reveal the solution/, 'R reveals'); // a case's name, or "Align the top" for none
    const first = await setup();
    await page.keyboard.press('n');
    assert.match(await sol(), /reveal/i, 'N draws the next case');
    let other = await setup();
    for (let i = 0; i < 5 && other === first; i++) {
      await page.keyboard.press('n');
      other = await setup();
    }
    assert.notEqual(other, first);
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'ready', 'Space holds the timer');
    await page.keyboard.up('Space');
    await page.waitForTimeout(100);
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#drTimes li').length), 1);
    assert.equal(await page.evaluate(() => document.getElementById('drTimeIt').checked), true, 'Space never toggled the box');
  }],
];

test('at 880×600 every practice control is in the window without scrolling past the list', async () => {
  const { page, errors, close } = await openPage({ width: 880, height: 600 });
  try {
    // Out of the window, or hidden below it in a box that must be scrolled first.
    const offscreen = (ids) =>
      page.evaluate((list) => list.filter((sel) => {
        const e = document.querySelector(sel);
        if (!e) return true;
        const r = e.getBoundingClientRect();
        return r.width === 0 || r.top < 0 || r.bottom > innerHeight || r.right > innerWidth || r.left < 0;
      }), ids);
    await page.evaluate(() => document.getElementById('practiceBtn').click());
    await page.waitForTimeout(400);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.ex')].filter((b) => /Timer and sessions|Full solve/.test(b.textContent)).map((b) => b.getBoundingClientRect().bottom <= innerHeight)), [true, true], 'the drawer shows the timer and the full solve first');
    await openTimer(page);
    const solves = Array.from({ length: 64 }, (_, i) => ({ id: `t${i}`, ms: 9000 + i * 10, penalty: '', scramble: "R U R' U' F2 B2 L2 D' R2 U F' L D2 B R' U2 F L' D2 B'", date: new Date(1.7e12 + i * 60000).toISOString() }));
    const file = JSON.stringify({ format: 'q-prism-practice', version: 2, sessions: [{ id: 'many', puzzle: 3, name: 'Many', created: new Date(1.7e12).toISOString(), solves }] });
    await page.setInputFiles('#tvImportFile', { name: 'many.json', mimeType: 'application/json', buffer: Buffer.from(file) });
    await page.waitForFunction(() => /Imported/.test(document.getElementById('tvMsg').textContent));
    await page.selectOption('#tvSession', { label: 'Many (64)' });
    assert.deepEqual(await offscreen(['#tvBack', '#tvSession', '#tvName', '#tvNew', '#tvDelete', '#tvInspection', '#tvSound', '#tvStep', '#tvNewScramble', '#tvUndo', '#tvExportJson', '#tvExportCsv', '#tvExportAs', '#tvImport', '#tvStats', '#timerDigits']), []);
    await page.keyboard.press('Escape');
    await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
    });
    await page.waitForTimeout(300);
    assert.deepEqual(await offscreen(['#playBtn', '#prevBtn', '#nextBtn', '#timeline', '#card']), [], 'the full solve\'s controls');
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('timer and drill faults', async (t) => {
  await eachOnPage(t, cases);
});
