// The practice side in a real browser engine: the faults that lost or
// invented times, and what a cuber does with the timer, sessions and drills.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { axeViolations, eachOnPage, openPage } from './harness.mjs';
import { play, solvedCube, toEngine } from '../web/independent-cube.mjs';

// Every solve the page has stored: in its IndexedDB store, or still in the
// localStorage entries it moves from. Writes land a moment after the change,
// so this reads until two readings agree.
async function savedSolves(page) {
  const read = () => page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      let v;
      try {
        v = JSON.parse(localStorage.getItem(k));
      } catch {
        continue;
      }
      if (k === 'qprism.times' && Array.isArray(v)) for (const t of v) out.push({ puzzle: t.size, ms: t.ms, penalty: '', scramble: t.scramble ?? '' });
      if (k.startsWith('qprism.practice.session.') && v && Array.isArray(v.solves))
        for (const t of v.solves) out.push({ puzzle: v.puzzle, ms: t.ms, penalty: t.penalty, scramble: t.scramble });
    }
    // Opening a database that is not there would make an empty one.
    if (!(await indexedDB.databases()).some((d) => d.name === 'qprism-practice')) return out;
    const db = await new Promise((ok, no) => Object.assign(indexedDB.open('qprism-practice'), { onsuccess: (e) => ok(e.target.result), onerror: no }));
    if (!db.objectStoreNames.contains('chunks')) return out;
    const tx = db.transaction(['sessions', 'chunks']);
    const all = (name) => new Promise((ok) => (tx.objectStore(name).getAll().onsuccess = (e) => ok(e.target.result)));
    const [sessions, chunks] = await Promise.all([all('sessions'), all('chunks')]);
    db.close();
    const puzzle = new Map(sessions.map((x) => [x.id, x.puzzle]));
    const solves = chunks.flatMap((c) => c.solves.map((t) => ({ ...t, s: c.s })));
    for (const t of solves.sort((a, b) => a.at - b.at)) out.push({ puzzle: puzzle.get(t.s), ms: t.ms, penalty: t.penalty, scramble: t.scramble, comment: t.comment });
    return out;
  });
  let last = JSON.stringify(await read());
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(150);
    const now = JSON.stringify(await read());
    if (now === last) return JSON.parse(now);
    last = now;
  }
  return JSON.parse(last);
}

// Practice → Full solve on the given puzzle, stepped with ▶ to its end, the
// way the tour does it. Returns the scramble the player walked through.
function fullSolve(page, size = 3) {
  return page.evaluate((N) => {
    document.querySelector(`[data-size="${N}"]`).click();
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click();
    const scramble = document.querySelector('#card .big.whole').textContent.trim();
    for (let i = 0; i < 60 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
    return scramble;
  }, size);
}

// Hold Space past the hold time, let go, solve for `ms`, press `stopKey`.
async function timedSolve(page, ms = 300, stopKey = 'Space') {
  await page.keyboard.down('Space');
  await page.waitForTimeout(380);
  await page.keyboard.up('Space');
  await page.waitForTimeout(ms);
  await page.keyboard.press(stopKey);
  await page.waitForTimeout(50);
}

const visibleDigits = (page) => page.evaluate(() => {
  const d = document.getElementById('timerDigits');
  return d && d.offsetParent !== null ? d.textContent : null;
});

test('faults that invented or lost times', async (t) => {
  const cases = [
    ['Space in the paint view after ← Paint times nothing', async (page) => {
      await fullSolve(page);
      await page.evaluate(() => document.getElementById('backToPaint').click());
      await timedSolve(page);
      assert.deepEqual(await savedSolves(page), []);
      assert.equal(await visibleDigits(page), null);
    }],
    ['Space while the Practice drawer is open times nothing', async (page) => {
      await fullSolve(page);
      await page.evaluate(() => document.getElementById('practiceBtn').click());
      await timedSolve(page);
      assert.deepEqual(await savedSolves(page), []);
    }],
    ['switching to 2×2 never saves the 3×3 attempt as a 2×2 time', async (page) => {
      await fullSolve(page, 3);
      await page.evaluate(() => document.querySelector('[data-size="2"]').click());
      await timedSolve(page);
      assert.deepEqual((await savedSolves(page)).filter((s) => s.puzzle === 2), []);
    }],
    ['← while the timer runs stops it and keeps the time', async (page) => {
      const scramble = await fullSolve(page);
      await timedSolve(page, 600, 'ArrowLeft');
      const saved = await savedSolves(page);
      assert.equal(saved.length, 1);
      assert.equal(saved[0].puzzle, 3);
      assert.ok(saved[0].ms >= 550 && saved[0].ms < 5000, `${saved[0].ms} ms`);
      assert.equal(saved[0].scramble, scramble);
      assert.match(await visibleDigits(page), /^\d+\.\d\d$/);
    }],
    ['← then → leaves the timer in place', async (page) => {
      await fullSolve(page);
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowRight');
      assert.equal(await visibleDigits(page), '0.00');
    }],
    ['each solve gets its own scramble, saved with its time', async (page) => {
      const first = await fullSolve(page);
      await timedSolve(page);
      const second = await page.evaluate(() => document.getElementById('tvScramble')?.textContent ?? '');
      await timedSolve(page);
      const saved = await savedSolves(page);
      assert.equal(saved.length, 2);
      assert.equal(saved[0].scramble, first);
      assert.equal(saved[1].scramble, second);
      assert.notEqual(saved[0].scramble, saved[1].scramble);
    }],
    ['nothing is capped: 60 earlier times of two sizes and one more are all kept', async (page) => {
      await page.evaluate(() => {
        const list = [];
        for (let i = 0; i < 60; i++) list.push({ size: i % 2 ? 2 : 3, ms: 10000 + i, at: 1700000000000 - i * 1000 });
        localStorage.setItem('qprism.times', JSON.stringify(list));
      });
      await page.reload();
      await fullSolve(page, 3);
      await timedSolve(page);
      const saved = await savedSolves(page);
      assert.equal(saved.filter((s) => s.puzzle === 3).length, 31);
      assert.equal(saved.filter((s) => s.puzzle === 2).length, 30);
      // The list draws the rows in view; every time is in it and reached by keys.
      assert.equal(await page.evaluate(() => document.querySelector('#tvTimes .tv-time').getAttribute('aria-setsize')), '31', 'every time is listed');
      await page.focus('#tvTimes .tv-time');
      await page.keyboard.press('End');
      assert.equal(await page.evaluate(() => document.activeElement.querySelector('.tv-n').textContent), '1.', 'End reaches the oldest');
      await page.keyboard.press('ArrowUp');
      assert.equal(await page.evaluate(() => document.activeElement.querySelector('.tv-n').textContent), '2.');
    }],
  ];
  await eachOnPage(t, cases);
});

test('a keyboard-only session with inspection: twelve solves, ao5 and ao12, +2 and DNF, kept after a restart', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'qprism-practice-'));
  try {
    let { page, errors, close } = await openPage({ profile });
    await page.focus('#practiceBtn');
    await page.keyboard.press('Enter');
    const tabTo = async (test, limit = 40) => {
      for (let i = 0; i < limit; i++) {
        if (await page.evaluate(test)) return;
        await page.keyboard.press('Tab');
      }
      assert.fail(`no control found with ${test}`);
    };
    await tabTo(() => document.activeElement.matches('.ex') && document.activeElement.textContent.includes('Timer and sessions'));
    await page.keyboard.press('Enter');
    await tabTo(() => document.activeElement.id === 'tvInspection');
    // off, 8 s, 12 s, 15 s: the arrow keys go along the list.
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#tvInspection'), '15000');
    await tabTo(() => document.activeElement.classList.contains('tv-pad'));
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press('Space'); // inspection begins
      assert.match(await visibleDigits(page), /^1[45]$/);
      await timedSolve(page, 100 + 20 * i, 'Enter');
    }
    const stats = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#tvStats tr')].map((r) => [r.cells[0].textContent, [...r.cells].slice(1).map((c) => c.textContent)])));
    assert.match(stats.ao5[0], /^\d\.\d\d$/);
    assert.match(stats.ao12[0], /^\d\.\d\d$/);
    assert.equal(stats.ao50[0], '—');

    // +2 on the newest, DNF on the one before, by Tab and Enter.
    await tabTo(() => document.activeElement.getAttribute('aria-label') === '+2 for solve 12');
    await page.keyboard.press('Enter');
    await tabTo(() => document.activeElement.getAttribute('aria-label') === 'DNF for solve 11');
    await page.keyboard.press('Enter');
    const before = await savedSolves(page);
    assert.equal(before.length, 12);
    assert.deepEqual(before.slice(-2).map((s) => s.penalty), ['DNF', '+2']);
    const shown = await page.evaluate(() => document.getElementById('tvStats').textContent);
    assert.deepEqual(errors, []);
    await close();

    ({ page, errors, close } = await openPage({ profile }));
    await fullSolve(page, 3);
    assert.deepEqual(await savedSolves(page), before);
    assert.equal(await page.evaluate(() => document.getElementById('tvStats').textContent), shown);
    assert.match(await page.textContent('#tvCount'), /^12 times/);
    assert.equal(await page.inputValue('#tvInspection'), '15000', 'the setting is kept too');
    assert.deepEqual(errors, []);
    await close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test('inspection: a late start gets +2, warnings colour the digits', async () => {
  const { page, errors, close } = await openPage();
  try {
    // A clock the test moves, so that 15 s of inspection take no time.
    await page.evaluate(() => {
      const real = performance.now.bind(performance);
      window.__skew = 0;
      performance.now = () => real() + window.__skew;
    });
    await fullSolve(page);
    await page.selectOption('#tvInspection', '15000');
    await page.focus('.tv-pad');
    await page.keyboard.press('Space');
    await page.evaluate(() => (window.__t0 = performance.now()));
    // Moves the clock to `ms` after the inspection began, whatever time the
    // test itself took.
    const inspectionAt = (ms) => page.evaluate((at) => (window.__skew += at - (performance.now() - window.__t0)), ms);
    await inspectionAt(8500);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').className.includes('warn8')), true);
    await inspectionAt(15200);
    await page.waitForTimeout(100);
    assert.equal(await visibleDigits(page), '+2');
    await timedSolve(page, 200, 'x');
    const [solve] = await savedSolves(page);
    assert.equal(solve.penalty, '+2');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('while the clock runs the rest of the page steps back and ignores input; a click stops it', async () => {
  const { page, errors, close } = await openPage();
  try {
    await fullSolve(page);
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'ready');
    await page.keyboard.up('Space');
    await page.waitForTimeout(100);
    const hidden = await page.evaluate(() => ['tvScramble', 'tvStats', 'tvBack'].map((id) => getComputedStyle(document.getElementById(id).closest('.tv-aside')).opacity));
    assert.deepEqual(hidden, ['0', '0', '0']);
    await page.mouse.click(100, 100);
    assert.equal((await savedSolves(page)).length, 1);
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'idle');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('keys typed into a field never reach the timer', async () => {
  const { page, errors, close } = await openPage();
  try {
    await fullSolve(page);
    await page.focus('#tvName');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Evening session');
    await page.keyboard.down('Space');
    await page.waitForTimeout(380);
    await page.keyboard.up('Space');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'idle');
    assert.deepEqual(await savedSolves(page), []);
    assert.match(await page.evaluate(() => document.getElementById('tvSession').selectedOptions[0].textContent), /^Evening session /);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('undo brings back a deleted time; damaged stored data neither stops the page nor takes the rest', async () => {
  const { page, errors, close } = await openPage();
  try {
    await page.evaluate(() => {
      const good = { v: 2, id: 'good', puzzle: 3, name: 'Good', created: 1, solves: [{ id: 'a', ms: 9000, penalty: '', scramble: 'R', at: 2 }, { id: 'b', ms: 'x' }] };
      localStorage.setItem('qprism.practice.session.good', JSON.stringify(good));
      localStorage.setItem('qprism.practice.session.bad', '{"v":2,');
      localStorage.setItem('qprism.practice', '][');
    });
    await page.reload();
    await fullSolve(page);
    // The stored times load (and move from localStorage) while the page is already in use.
    await page.waitForFunction(() => !/Opening your times/.test(document.getElementById('tvSession').textContent));
    assert.equal(await page.evaluate(() => document.querySelectorAll('#tvTimes .tv-time').length), 1);
    assert.match(await page.evaluate(() => document.getElementById('tvMsg').textContent), /could not be read/);
    await page.click('[aria-label="Delete solve 1"]');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#tvTimes .tv-time').length), 0);
    await page.keyboard.press('z');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#tvTimes .tv-time').length), 1);
    assert.equal(await page.evaluate(() => localStorage.getItem('qprism.practice.session.bad')), '{"v":2,');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('export as JSON and CSV, import into a fresh profile, twice without duplicates', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'qprism-export-'));
  const src = await openPage();
  try {
    await fullSolve(src.page);
    for (let i = 0; i < 3; i++) await timedSolve(src.page, 100);
    const files = {};
    for (const kind of ['Json', 'Csv']) {
      const [download] = await Promise.all([src.page.waitForEvent('download'), src.page.click(`#tvExport${kind}`)]);
      files[kind] = join(dir, download.suggestedFilename());
      await download.saveAs(files[kind]);
    }
    assert.match(readFileSync(files.Csv, 'utf8'), /^session_id,session_name,puzzle,session_created,solve_id,time_ms,penalty,scramble,date,comment,moves,phases_ms,inspection_ms\r\n/);
    const want = await savedSolves(src.page);
    for (const kind of ['Json', 'Csv']) {
      const dst = await openPage();
      try {
        await fullSolve(dst.page);
        for (let i = 0; i < 2; i++) {
          await dst.page.evaluate(() => (document.getElementById('tvMsg').textContent = ''));
          await dst.page.setInputFiles('#tvImportFile', files[kind]);
          await dst.page.waitForFunction(() => /Imported|Nothing new/.test(document.getElementById('tvMsg').textContent));
        }
        assert.match(await dst.page.evaluate(() => document.getElementById('tvMsg').textContent), /Nothing new in this Q-Prism export.*every time in it is here already/);
        const got = (await savedSolves(dst.page)).filter((s) => s.scramble);
        assert.deepEqual(got, want, kind);
        assert.deepEqual(dst.errors, []);
      } finally {
        await dst.close();
      }
    }
    writeFileSync(join(dir, 'bad.json'), '{"format":"something else"}');
    await src.page.setInputFiles('#tvImportFile', join(dir, 'bad.json'));
    await src.page.waitForFunction(() => /Nothing imported/.test(document.getElementById('tvMsg').textContent));
    assert.equal((await savedSolves(src.page)).length, 3);
  } finally {
    await src.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a stage drill: set-up, hidden solution until Reveal, optional timing, next case, by keyboard', async () => {
  const { page, errors, close } = await openPage();
  try {
    await page.evaluate(() => {
      document.querySelector('[data-size="3"]').click();
      document.querySelector('[data-method="speed"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Permute last layer')).click();
    });
    const read = () => page.evaluate(() => ({ setup: document.getElementById('drSetup').textContent, solution: document.getElementById('drSolution').textContent }));
    const first = await read();
    assert.ok(first.setup.split(' ').length > 3);
    assert.match(first.solution, /reveal/i);
    await page.keyboard.press('r');
    const shown = await read();
    assert.match(shown.solution, /PLL [A-Z][a-z]? \(/);
    await page.keyboard.press('ArrowRight'); // nothing behind the drill moves
    assert.equal(await page.evaluate(() => document.getElementById('drillView') !== null), true);

    await page.focus('#drTimeIt');
    await page.keyboard.press('Space');
    await page.focus('#drillView .tv-pad');
    await page.keyboard.press('n');
    assert.match((await read()).solution, /reveal/i);
    await timedSolve(page, 200, 'z');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#drTimes li').length), 1);
    assert.match((await read()).solution, /PLL [A-Z][a-z]? \(/, 'the case is named after the attempt');
    assert.deepEqual(await savedSolves(page), [], 'drill times stay out of the sessions');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('drillView')), null);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a 4×4 stage drill: a set-up of at most 60 turns, in the worker or without one, and a picture naming the faces it leaves', async (t) => {
  for (const noWorker of [false, true]) await t.test(noWorker ? 'where no worker can run' : 'in the scramble worker', () => stageDrill4(noWorker));
});

async function stageDrill4(noWorker) {
  const init = (noWorker) => {
    if (noWorker) delete globalThis.Worker;
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    globalThis.qpLabels = [];
    CanvasRenderingContext2D.prototype.fillText = function (t, ...rest) {
      if (this.canvas.id === 'drCube' && /^(Up|Right|Front|Down|Left|Back) · /.test(t)) globalThis.qpLabels.push(t);
      return fillText.call(this, t, ...rest);
    };
  };
  const { page, errors, close } = await openPage({ init: { content: `(${init})(${noWorker})` } });
  try {
    assert.equal(await page.evaluate(() => typeof Worker), noWorker ? 'undefined' : 'function');
    await page.evaluate(() => {
      document.querySelector('[data-size="4"]').click();
      document.querySelector('[data-method="beginner"]').click();
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('White cross')).click();
    });
    const COLOURS = ['yellow', 'orange', 'green', 'white', 'red', 'blue'];
    let mark = 0;
    for (let i = 0; i < 3; i++) {
      await page.waitForFunction(() => document.getElementById('drSetup').getAttribute('aria-busy') === 'false', null, { timeout: 60000 });
      const setup = (await page.evaluate(() => document.getElementById('drSetup').textContent)).split(' ');
      assert.ok(setup.filter((m) => !/^[xyz]/.test(m)).length <= 60, setup.join(' '));
      // The cross comes after the centres: each face is named by its centre,
      // as the set-up leaves it on the independent model.
      const left = toEngine(play(solvedCube(4), setup));
      const names = ['Up', 'Right', 'Front', 'Down', 'Left', 'Back'].map((f, k) => `${f} · ${COLOURS[left[k * 16 + 5]]}`);
      // A small picture leaves out the names that do not fit; those it
      // writes, since this case came up, must be these.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const drawn = [...new Set(await page.evaluate((from) => globalThis.qpLabels.slice(from), mark))];
      assert.ok(drawn.length >= 1, "the picture names some face");
      for (const name of drawn) assert.ok(names.includes(name), `${name} is not one of ${names} (set-up ${setup.join(' ')})`);
      mark = await page.evaluate(() => globalThis.qpLabels.length);
      await page.keyboard.press('n');
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
}

test('the timer view, the drawer and a drill pass the accessibility checks', async () => {
  const { page, errors, close } = await openPage();
  try {
    const check = async (where) => {
      // What is checked is what a user reads: the drawer's entrance (its
      // opacity rises over 0.28 s) over, not a frame in the middle of it.
      await page.evaluate(() => Promise.all(document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity).map((a) => a.finished)));
      const found = (await axeViolations(page)).map((v) => `${v.id}: ${v.nodes[0].html}`);
      assert.deepEqual(found, [], where);
    };
    await fullSolve(page);
    await timedSolve(page);
    await timedSolve(page);
    await check('timer');
    await page.keyboard.press('Escape');
    await page.evaluate(() => document.getElementById('practiceBtn').click());
    await check('drawer');
    await page.evaluate(() => [...document.querySelectorAll('.ex')].find((b) => b.textContent.startsWith('Stage')).click());
    await page.keyboard.press('r');
    await check('drill');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('the card a full solve leaves under the timer stays through stepping; a drill closed at once leaves no error', async () => {
  const { page, errors, close } = await openPage();
  try {
    const scramble = await fullSolve(page, 2);
    assert.notEqual(await visibleDigits(page), null, 'the timer opened at the end of the scramble');
    await page.keyboard.press('Escape');
    const card = () => page.evaluate(() => document.getElementById('card').innerText);
    const left = await card();
    assert.match(left, /Scrambled/);
    assert.ok(left.includes(scramble) && left.includes('Open the timer'), left);
    // Back to the start and to the end again: the same card, not the first step's.
    await page.focus('#nextBtn');
    await page.keyboard.press('Home');
    assert.doesNotMatch(await card(), /Scrambled/);
    await page.keyboard.press('End');
    assert.equal(await card(), left);
    await page.evaluate(() => [...document.querySelectorAll('#card button')].find((b) => b.textContent === 'Open the timer').click());
    assert.equal(await page.evaluate(() => document.getElementById('tvScramble').textContent), scramble);
    await page.keyboard.press('Escape');

    // A drill looks for more cases a moment after it opens; closed before
    // then, it has nothing to look in.
    await page.evaluate(() => {
      document.getElementById('backToPaint').click();
      document.querySelector('[data-size="3"]').click();
      document.getElementById('practiceBtn').click();
      document.querySelector('.ex').click();
    });
    await page.keyboard.press('Escape');
    await page.waitForTimeout(450);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
test('the export for another timer is chosen by name, and what its layout cannot hold is said before the save dialog opens', async () => {
  // The save bridge records what was under the timer when the page asked for the dialog.
  const init = () => {
    globalThis.qprismSent = [];
    const post = async (m) => {
      qprismSent.push({ ...m, shown: document.getElementById('tvMsg').textContent });
      return { saved: `/home/cuber/${m.name}`, bytes: m.length };
    };
    globalThis.webkit = { messageHandlers: { qprismSaveText: { postMessage: post } } };
  };
  const { page, errors, close } = await openPage({ init });
  try {
    await fullSolve(page);
    await timedSolve(page, 100);
    // A second, empty session: the Android timer's backup lists solves only.
    await page.click('#tvNew');
    const options = await page.$$eval('#tvExportAs option', (l) => l.map((o) => [o.value, o.textContent]));
    assert.deepEqual(options.slice(1), [['webTimer', 'Web timer JSON'], ['android', 'Android timer backup']]);
    const rows = [
      ['webTimer', 'web-timer-export.txt', /^Saved every session as Web timer JSON to \/home\/cuber\/web-timer-export\.txt\.( Not kept in that layout: .*kept to the second.*)?$/, null],
      ['android', 'android-timer-backup.txt', /^Saved every session as Android timer backup to \/home\/cuber\/android-timer-backup\.txt\. Not kept in that layout: 1 empty session is left out/, /^Before you save, not kept in Android timer backup: 1 empty session is left out/],
    ];
    for (const [kind, name, said, before] of rows) {
      await page.evaluate(() => (document.getElementById('tvMsg').textContent = ''));
      await page.selectOption('#tvExportAs', kind);
      await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('tvMsg').textContent), said.source);
      const sent = await page.evaluate(() => qprismSent.at(-1));
      assert.equal(sent.name, name);
      if (before) assert.match(sent.shown, before, kind);
      assert.equal(await page.$eval('#tvExportAs', (e) => e.value), '', 'the menu goes back to its title');
    }
    const [web, android] = await page.evaluate(() => qprismSent.map((m) => m.text));
    assert.equal(Object.keys(JSON.parse(web)).filter((k) => /^session\d+$/.test(k)).length, 2, 'the web timer keeps the empty session');
    assert.equal(android.trim().split('\n').length, 2, 'a header and the one solve');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('in the desktop window an export goes to the window\'s save dialog and says where it went, or that it did not', async () => {
  // The window's save bridge, as the desktop window offers it: it records what the page sent and
  // gives the answers queued in `qprismAnswers`.
  const init = () => {
    globalThis.qprismSent = [];
    globalThis.qprismAnswers = [];
    // A save answers the bytes it wrote: all of them unless the queued answer says otherwise.
    const post = async (m) => {
      qprismSent.push(m);
      const a = qprismAnswers.shift();
      return a && 'saved' in a && !('bytes' in a) ? { ...a, bytes: m.length } : a;
    };
    globalThis.webkit = { messageHandlers: { qprismSaveText: { postMessage: post } } };
  };
  const { page, errors, close } = await openPage({ init });
  try {
    await fullSolve(page);
    await timedSolve(page, 100);
    const rows = [
      ['Json', { saved: '/home/cuber/q-prism-sessions.json' }, 'Saved every session as JSON to /home/cuber/q-prism-sessions.json.'],
      ['Csv', { cancelled: true }, 'Export cancelled: nothing was saved.'],
      ['Json', { error: 'No space left on device' }, 'Could not save every session as JSON: No space left on device.'],
      ['Csv', { saved: '/home/cuber/short.csv', bytes: 6 }, /^Could not save every session as CSV: the window wrote 6 of \d+ bytes\.$/],
    ];
    for (const [kind, answer, said] of rows) {
      await page.evaluate((a) => qprismAnswers.push(a), answer);
      await page.click(`#tvExport${kind}`);
      if (typeof said === 'string') await page.waitForFunction((s) => document.getElementById('tvMsg').textContent === s, said);
      else await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('tvMsg').textContent), said.source);
    }
    const sent = await page.evaluate(() => qprismSent);
    assert.deepEqual(sent.map((m) => m.name), ['q-prism-sessions.json', 'q-prism-sessions.csv', 'q-prism-sessions.json', 'q-prism-sessions.csv']);
    for (const m of sent) assert.equal(m.length, Buffer.byteLength(m.text, 'utf8'));
    const json = JSON.parse(sent[0].text);
    assert.equal(json.sessions.flatMap((s) => s.solves).length, 1);
    assert.match(sent[1].text, /^session_id,session_name,puzzle,/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
