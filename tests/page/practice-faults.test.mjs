// Faults a cuber met in the timer and the drills, each as it was met.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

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

const cases = [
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
    assert.deepEqual(await offscreen(['#tvBack', '#tvSession', '#tvName', '#tvNew', '#tvDelete', '#tvInspection', '#tvSound', '#tvStep', '#tvNewScramble', '#tvUndo', '#tvExportJson', '#tvExportCsv', '#tvImport', '#tvStats', '#timerDigits']), []);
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
  for (const [name, run] of cases)
    await t.test(name, async () => {
      const { page, errors, close } = await openPage();
      try {
        await run(page);
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
});
