// Each solve in full, by keyboard: times typed in from a hardware timer,
// the keys for the last solve (+2, DNF, delete, undo), a solve's detail
// with its comment, and the comment through export and import.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

// Practice → Timer and sessions, from the keyboard.
async function openTimer(page) {
  await page.focus('#practiceBtn');
  await page.keyboard.press('Enter');
  await page.locator('.ex', { hasText: 'Timer and sessions' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#timerView');
  await page.waitForFunction(() => !/Opening your times/.test(document.getElementById('tvSession').textContent));
}

const read = (page) =>
  page.evaluate(() => ({
    times: [...document.querySelectorAll('#tvTimes .tv-time .tv-t')].map((e) => e.textContent),
    digits: document.getElementById('timerDigits').textContent,
    msg: document.getElementById('tvMsg').textContent,
    single: document.querySelector('#tvStats tr:nth-of-type(2) td')?.textContent,
    mo3: [...document.querySelectorAll('#tvStats tr')].find((r) => r.cells[0].textContent === 'mo3')?.cells[1].textContent,
    detail: document.getElementById('tvDetail').hidden ? null : document.getElementById('tvDetail').textContent,
    focus: document.activeElement.id || document.activeElement.dataset.solve || document.activeElement.className,
  }));

// Tab until the focus is on `selector` (at most 60 presses).
async function tabTo(page, selector) {
  for (let i = 0; i < 60; i++) {
    if (await page.evaluate((s) => document.activeElement.matches(s), selector)) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached ${selector}`);
}

test('typed times, the last solve\'s keys, a solve in full and its comment through export and import', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'qprism-solves-'));
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await page.keyboard.press('t');
    assert.equal((await read(page)).focus, 'tvTyped', 'T goes to the typed time');
    for (const t of ['12.34', '1:02.50', 'DNF', '12.34+']) {
      await page.keyboard.type(t);
      await page.keyboard.press('Enter');
    }
    let r = await read(page);
    assert.deepEqual(r.times, ['12.34+', 'DNF', '1:02.50', '12.34'], 'newest first, each as typed');
    assert.equal(r.single, '12.34+');
    assert.equal(r.mo3, 'DNF', 'a DNF in three is a DNF mean');
    await page.keyboard.type('12:3');
    await page.keyboard.press('Enter');
    r = await read(page);
    assert.match(r.msg, /"12:3" is not a time/);
    assert.equal(r.times.length, 4, 'nothing added for text that is not a time');

    // Out of the field, the keys act on the newest solve.
    await page.keyboard.press('Escape');
    await page.keyboard.press('d');
    r = await read(page);
    assert.deepEqual([r.times[0], r.digits], ['DNF(10.34)', 'DNF(10.34)']);
    assert.match(r.msg, /Solve 4: DNF given/);
    await page.keyboard.press('2');
    assert.equal((await read(page)).times[0], '12.34+', '2 gives the +2 instead');
    await page.keyboard.press('2');
    assert.equal((await read(page)).times[0], '10.34', '2 again takes it back');
    await page.keyboard.press('Delete');
    r = await read(page);
    assert.deepEqual(r.times, ['DNF', '1:02.50', '12.34']);
    assert.match(r.msg, /Deleted solve 4/);
    await page.keyboard.press('z');
    assert.equal((await read(page)).times[0], '10.34', 'Z brings it back');
    // Space still times: the keys above did not take it.
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    await page.keyboard.up('Space');
    await page.waitForTimeout(150);
    await page.keyboard.press('Space');
    assert.equal((await read(page)).times.length, 5);

    // A solve in full: Enter on its row.
    await tabTo(page, '[data-solve]');
    const id = await page.evaluate(() => document.activeElement.dataset.solve);
    await page.keyboard.press('Enter');
    r = await read(page);
    assert.ok(r.detail, 'the detail opens');
    assert.match(r.detail, /Solve 5 of 5/);
    assert.match(r.detail, /Penalty\s*none/);
    const scramble = await page.evaluate(() => [...document.querySelectorAll('#tvDetail dd')][3].textContent);
    assert.match(scramble, /^([RLUDFB]['2]? ?)+$/, 'the scramble it was timed with');
    assert.ok(await page.$('#tvDetailCube'), 'the scrambled cube is drawn');
    assert.match(r.detail, new RegExp(new Date().getFullYear()), 'the date');
    await tabTo(page, '#tvComment');
    await page.keyboard.type('lucky PLL skip');
    await page.keyboard.press('Enter');
    assert.match((await read(page)).msg, /Comment kept for solve 5/);
    // In the detail, D acts on the solve shown.
    await tabTo(page, '#tvDetailBack');
    await page.keyboard.press('d');
    r = await read(page);
    assert.match(r.detail, /Penalty\s*DNF/);
    await page.keyboard.press('Escape');
    r = await read(page);
    assert.equal(r.detail, null, 'Escape closes the detail, not the timer');
    assert.equal(r.focus, id, 'and goes back to the row');
    assert.match(await page.evaluate(() => document.activeElement.textContent), /lucky PLL skip/);
    await page.keyboard.press('z');
    await page.keyboard.press('Enter');
    assert.match((await read(page)).detail, /Penalty\s*none/, 'Z undid the DNF given in the detail');
    await page.keyboard.press('Escape');

    // The comment goes into both exports and back through an import.
    const session = await page.inputValue('#tvSession');
    const files = {};
    for (const kind of ['Json', 'Csv']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#tvExport${kind}`)]);
      files[kind] = join(dir, download.suggestedFilename());
      await download.saveAs(files[kind]);
      assert.match(readFileSync(files[kind], 'utf8'), /lucky PLL skip/, kind);
    }
    for (const kind of ['Json', 'Csv']) {
      const dst = await openPage();
      try {
        await openTimer(dst.page);
        await dst.page.setInputFiles('#tvImportFile', files[kind]);
        await dst.page.waitForFunction(() => /Imported/.test(document.getElementById('tvMsg').textContent));
        await dst.page.selectOption('#tvSession', session);
        await dst.page.focus(`[data-solve="${id}"]`);
        await dst.page.keyboard.press('Enter');
        assert.equal(await dst.page.inputValue('#tvComment'), 'lucky PLL skip', kind);
        assert.deepEqual(dst.errors, []);
      } finally {
        await dst.close();
      }
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a typed time with a clock field out of range is refused by name; a decimal comma is read', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await page.focus('#tvTyped');
    const cases = [
      ['1:75.00', /^"1:75\.00" is not kept: the seconds \(75\) must be under 60 when minutes are given\.$/, []],
      ['1:60.00', /the seconds \(60\)/, []],
      ['99:99.99', /the seconds \(99\)/, []],
      ['12,34', /^Solve 1: 12\.34\./, ['12.34']],
    ];
    for (const [typed, said, times] of cases) {
      await page.keyboard.type(typed);
      await page.keyboard.press('Enter');
      const r = await read(page);
      assert.match(r.msg, said, typed);
      assert.deepEqual(r.times, times, typed);
      // A refused time stays in the field to be mended; a kept one leaves it.
      assert.equal(await page.inputValue('#tvTyped'), times.length ? '' : typed, typed);
      await page.fill('#tvTyped', '');
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the line under the timer belongs to the session shown', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    const first = await page.inputValue('#tvSession');
    await page.click('#tvNew');
    await page.focus('#tvTyped');
    await page.keyboard.type('20.50');
    await page.keyboard.press('Enter');
    assert.match((await read(page)).msg, /Solve 1: 20\.50/);
    await page.selectOption('#tvSession', first);
    assert.doesNotMatch((await read(page)).msg, /20\.50/, 'switched to the empty session');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('inspection length and the hold before a start belong to each session and survive a restart', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'qprism-timing-'));
  const phase = (page) => page.$eval('#timerDigits', (d) => d.dataset.phase);
  // A quick tap: starts the clock only where the hold is 0 s.
  const tap = async (page) => {
    await page.focus('#timerView .tv-pad');
    await page.keyboard.down('Space');
    await page.waitForTimeout(30);
    await page.keyboard.up('Space');
    await page.waitForTimeout(60);
  };
  try {
    let { page, errors, close } = await openPage({ profile });
    await openTimer(page);
    const first = await page.inputValue('#tvSession');
    assert.deepEqual([await page.inputValue('#tvInspection'), await page.inputValue('#tvHoldTime')], ['0', '300'], 'no inspection, 0.3 s hold at first');
    await page.selectOption('#tvInspection', '8000');
    await page.selectOption('#tvHoldTime', '0');
    assert.match((await read(page)).msg, /^Hold before a start: 0 s for "Session 1"\./);
    await page.click('#tvNew');
    const second = await page.inputValue('#tvSession');
    assert.deepEqual([await page.inputValue('#tvInspection'), await page.inputValue('#tvHoldTime')], ['0', '300'], 'a new session has its own');
    await tap(page);
    assert.equal(await phase(page), 'idle', 'a tap starts nothing with a 0.3 s hold');
    assert.deepEqual(errors, []);
    await close();

    ({ page, errors, close } = await openPage({ profile }));
    await openTimer(page);
    await page.selectOption('#tvSession', first);
    assert.deepEqual([await page.inputValue('#tvInspection'), await page.inputValue('#tvHoldTime')], ['8000', '0'], 'kept after a restart');
    await tap(page);
    assert.equal(await phase(page), 'inspecting');
    assert.equal(await page.textContent('#timerDigits'), '8', 'an 8 s inspection counts down from 8');
    await tap(page);
    assert.equal(await phase(page), 'running', 'with no hold a tap starts the solve');
    await page.keyboard.press('Space');
    assert.equal((await read(page)).times.length, 1);
    await page.selectOption('#tvSession', second);
    assert.deepEqual([await page.inputValue('#tvInspection'), await page.inputValue('#tvHoldTime')], ['0', '300']);
    assert.deepEqual(errors, []);
    await close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test('timed in phases by keyboard alone: a press per phase, shown, kept with the session and the solve, exported', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await tabTo(page, '#tvPhases');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#tvPhases'), '4');
    await page.keyboard.press('Escape'); // back to the clock
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    await page.keyboard.up('Space');
    const shown = [];
    for (const key of ['a', 'Space', 'k']) {
      await page.waitForTimeout(120);
      await page.keyboard.press(key);
      shown.push(await page.evaluate(() => [document.getElementById('tvHint').textContent, document.getElementById('tvPenalty').textContent]));
    }
    assert.match(shown[0][0], /Phase 2 of 4/);
    assert.equal(shown[1][1].split(' + ').length, 2, 'the phases done so far under the clock');
    assert.match(shown[2][0], /Last phase/);
    await page.waitForTimeout(120);
    await page.keyboard.press('Enter');
    const solve = await page.evaluate(async () => {
      const { store } = await import('./practice/practice-store.js');
      const s = store.currentSession(3);
      return { x: s.solves.at(-1), count: s.solves.length, timing: s.timing };
    });
    assert.equal(solve.count, 1);
    assert.equal(solve.x.phases.length, 3);
    assert.ok(solve.x.phases.every((t, i) => t >= 100 && t > (solve.x.phases[i - 1] ?? 0) && t < solve.x.ms), JSON.stringify(solve.x));
    assert.equal(solve.timing.phases, 4, 'the number of phases is the session\'s');
    await page.focus(`[data-solve="${solve.x.id}"]`);
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#tvDetail'), /Phases\s*\d+\.\d\d \+ \d+\.\d\d \+ \d+\.\d\d \+ \d+\.\d\d \(4 phases\)/);
    // The phases in the statistics by stage, and their shares of the time.
    const stages = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('#tvStageStats tr')].slice(1).map((r) => r.cells[0].textContent),
      bar: document.getElementById('tvStageBar').getAttribute('aria-label'),
    }));
    assert.deepEqual(stages.rows, ['Phase 1', 'Phase 2', 'Phase 3', 'Phase 4']);
    assert.match(stages.bar, /^Where the time goes: Phase 1 \d+%, Phase 2 \d+%, Phase 3 \d+%, Phase 4 \d+%$/);
    const json = await page.evaluate(async () => (await import('./practice/practice-store.js')).store.exportJSON());
    assert.deepEqual(JSON.parse(json).sessions.at(-1).solves.at(-1).phases, solve.x.phases);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the cube on screen by keyboard: the scramble on it, a solve typed at speed, the clock stopped on solved, the moves kept', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await tabTo(page, '#tvOnScreen');
    await page.keyboard.press('Space');
    assert.equal(await page.isChecked('#tvOnScreen'), true);
    const scramble = (await page.textContent('#tvScramble')).split(' ');
    // The keys that undo the scramble (a half turn is two quarter turns).
    const KEY = { R: 'KeyI', "R'": 'KeyK', U: 'KeyJ', "U'": 'KeyF', F: 'KeyH', "F'": 'KeyG', D: 'KeyS', "D'": 'KeyL', L: 'KeyD', "L'": 'KeyE', B: 'KeyW', "B'": 'KeyO' };
    const inverse = (m) => (m.endsWith("'") ? m[0] : `${m[0]}'`);
    const keys = [...scramble].reverse().flatMap((m) => (m.endsWith('2') ? [KEY[m[0]], KEY[m[0]]] : [KEY[inverse(m)]]));
    await page.keyboard.press('Semicolon'); // a whole-cube turn first: the clock waits
    assert.equal(await page.textContent('#timerDigits'), '0.00');
    await page.keyboard.press('KeyA');
    // One turn the wrong way and back, then the solve, all as fast as keys come.
    for (const k of ['KeyI', 'KeyK', ...keys]) await page.keyboard.press(k);
    await page.waitForFunction(() => /^Solve 1:/.test(document.getElementById('tvMsg').textContent));
    const got = await page.evaluate(async () => {
      const { store } = await import('./practice/practice-store.js');
      const s = store.currentSession(3);
      await new Promise((r) => requestAnimationFrame(() => r()));
      return { solves: s.solves.length, x: s.solves.at(-1), digits: document.getElementById('timerDigits').textContent };
    });
    assert.equal(got.solves, 1);
    const moves = got.x.moves.split(' ');
    assert.equal(moves.length, keys.length + 4);
    assert.deepEqual(moves.slice(0, 2).map((m) => m.split('@')[1]), ['0', '0'], 'whole-cube turns before the start are at 0');
    const times = moves.map((m) => Number(m.split('@')[1]));
    assert.equal(times[2], 0, 'the first other turn starts the clock');
    assert.equal(times.at(-1), got.x.ms, 'the last turn, the one that solved it, stopped the clock');
    assert.equal(got.x.scramble, scramble.join(' '));
    assert.notEqual(await page.textContent('#tvScramble'), scramble.join(' '), 'a new scramble for the next solve');
    // The new scramble is on the cube, drawn, and waiting for its first turn.
    await page.waitForFunction(() => document.getElementById('tvLive').dataset.turns === '0');
    // Z is a turn here, never an undo: the solve stays.
    await page.keyboard.press('KeyZ');
    assert.equal(await page.evaluate(async () => (await import('./practice/practice-store.js')).store.currentSession(3).solves.length), 1);
    // Escape gives a running solve up: a DNF that keeps its moves.
    await page.keyboard.press('Escape');
    const given = await page.evaluate(async () => (await import('./practice/practice-store.js')).store.currentSession(3).solves.at(-1));
    assert.deepEqual([given.penalty, given.moves.split(' ')[0].split('@')[0]], ['DNF', 'Dw']);
    // Its detail splits it by stage beside the trainer's, and the player replays it.
    await page.focus(`[data-solve="${got.x.id}"]`);
    await page.keyboard.press('Enter');
    const detail = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('#tvDetailSplits tr')].slice(1).map((r) => [...r.cells].map((c) => c.textContent)),
      recon: document.getElementById('tvDetailRecon').textContent,
      said: document.getElementById('tvDetailSolved').textContent,
    }));
    assert.ok(detail.rows.length >= 4, JSON.stringify(detail));
    assert.equal(detail.rows.reduce((n, r) => n + Number(r[2]), 0), keys.length + 2, 'the turns, the wrong one and its way back included');
    assert.ok(detail.rows.every((r) => /^\d+$/.test(r[5])), 'the trainer\'s moves beside each stage');
    assert.equal(detail.recon.split('\n').length, detail.rows.length);
    assert.match(detail.said, /^Split by the/);
    await page.focus('#tvDetailReplay');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('timerView'));
    const played = await page.evaluate(async () => (await import('./page/page-state.js')).app.view);
    assert.equal(played, 'solve');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the cube on screen with inspection: Space starts it, Escape calls it off and keeps the timer open, a turn after it is timed with the inspection used', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await page.selectOption('#tvInspection', '8000');
    await page.click('#tvOnScreen');
    await page.focus('.tv-pad');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /^[78]$/.test(document.getElementById('timerDigits').textContent));
    await page.keyboard.press('Escape');
    assert.ok(await page.$('#timerView'), 'the timer stays open');
    assert.match(await page.textContent('#tvHint'), /Space starts the inspection/);
    await page.keyboard.press('Space');
    await page.waitForTimeout(300);
    await page.keyboard.press('KeyI');
    await page.waitForTimeout(150);
    await page.keyboard.press('Escape');
    const x = await page.evaluate(async () => (await import('./practice/practice-store.js')).store.currentSession(3).solves.at(-1));
    assert.equal(x.penalty, 'DNF');
    assert.ok(x.inspection >= 250 && x.inspection < 2000, JSON.stringify(x));
    assert.equal(x.moves.split(' ')[0], 'R@0');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
