// The case drills in a real browser engine: five PLL cases chosen and
// drilled by keyboard alone, their times still there after a restart and
// in an export; a user's own algorithm refused with its reason, or kept.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { axeViolations, openPage } from './harness.mjs';

const CHOSEN = ['pll:T', 'pll:Ua', 'pll:Jb', 'pll:Y', 'pll:H'];

async function openSets(page) {
  await page.focus('#practiceBtn');
  await page.keyboard.press('Enter');
  await page.focus('#caseSetsBtn');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#cdList');
}

// The list is drawn for the chosen set a moment after the choice.
async function chooseSet(page, id) {
  await page.selectOption('#cdSet', id);
  await page.waitForSelector(`#cdList input[data-case^="${id}:"]`);
}

test('five PLL cases drilled by keyboard; times kept across a restart and in the export', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'qprism-cases-'));
  try {
    let { page, errors, close } = await openPage({ profile });
    await openSets(page);
    for (const id of CHOSEN) {
      await page.focus(`[id="cd-${id}"]`);
      await page.keyboard.press('Space');
    }
    assert.match(await page.textContent('#cdChosen'), /5 cases chosen/);
    assert.deepEqual(await axeViolations(page, { runOnly: ['wcag2a', 'wcag2aa'] }).then((v) => v.map((x) => x.id)), []);
    await page.focus('#cdStart');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#cdPad');
    const drawn = [];
    for (let i = 0; i < 6; i++) {
      // The solution stays hidden until the attempt or Reveal.
      assert.equal(await page.$('#cdName'), null);
      const setup = await page.textContent('#cdSetup');
      assert.ok(setup.trim().split(/\s+/).length <= 21, setup);
      if (i === 0) {
        // A tap starts nothing: the drill's clock holds before a start, as the timer's does.
        await page.keyboard.press('Space');
        await page.waitForTimeout(100);
        assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'idle');
        assert.equal(await page.$('#cdName'), null);
      }
      await page.keyboard.down('Space');
      await page.waitForTimeout(380);
      assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'ready');
      await page.keyboard.up('Space');
      await page.waitForTimeout(150);
      assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'running');
      await page.keyboard.press('Space');
      const name = await page.textContent('#cdName');
      // One time per case: Space now starts nothing until N deals the next.
      await page.keyboard.down('Space');
      await page.waitForTimeout(380);
      await page.keyboard.up('Space');
      assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'idle');
      drawn.push(name.split(' · ')[0]);
      await page.keyboard.press('n');
    }
    const names = ['T', 'Ua', 'Jb', 'Y', 'H'];
    assert.ok(drawn.every((n) => names.includes(n)), drawn.join(','));
    assert.ok(drawn.every((n, i) => i === 0 || n !== drawn[i - 1]), 'never the same case twice running');
    // R reveals without timing.
    await page.keyboard.press('r');
    assert.ok(await page.$('#cdName'));
    // A wrong own algorithm is refused with the reason; a right one kept.
    const current = (await page.textContent('#cdName')).split(' · ')[0];
    await page.focus('#cdOwn');
    await page.keyboard.type("R U R' U'");
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#cdOwnMsg'), /^Not kept: /);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#cdList');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('#caseView'), null);
    assert.deepEqual(errors, []);
    await close();

    ({ page, errors, close } = await openPage({ profile }));
    await openSets(page);
    const timed = await page.$$eval('.cd-case', (rows) => rows.filter((r) => /\d+ timed/.test(r.textContent)).map((r) => r.querySelector('strong').textContent));
    assert.deepEqual(timed.sort(), [...new Set(drawn)].sort());
    const exported = await page.evaluate(async () => {
      const m = await import('./practice/store/store.js');
      const { idbBackend } = await import('./practice/store/idb-backend.js');
      const st = m.openStore(await idbBackend());
      await st.ready;
      return JSON.parse(st.exportJSON());
    });
    const total = Object.values(exported.cases.times).reduce((n, l) => n + l.length, 0);
    assert.equal(total, 6);
    assert.ok(Object.keys(exported.cases.times).every((id) => CHOSEN.includes(id)));
    assert.ok(current);
    assert.deepEqual(errors, []);
    await close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test('recognition: answers timed and kept per case, after a restart and in the export', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'qprism-recog-'));
  try {
    let { page, errors, close } = await openPage({ profile });
    await openSets(page);
    await chooseSet(page, 'oll');
    await page.focus('#cdRecog');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#cdAnswer');
    const answered = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.type(i === 2 ? answered[0].name : 'Sune');
      await page.keyboard.press('Enter');
      const verdict = await page.textContent('#cdVerdict');
      assert.match(verdict, /^(Right|No: it is OLL \d+.*?) · \d+\.\d+ · Recognition: \d+ right of \d+/);
      const name = /^No: it is (.*?) · /.exec(verdict)?.[1] ?? 'OLL 27 / Sune';
      answered.push({ name, right: verdict.startsWith('Right') });
      await page.keyboard.press('Enter');
      assert.equal(await page.textContent('#cdVerdict'), '');
    }
    await page.keyboard.press('Escape');
    await page.waitForSelector('#cdList');
    assert.deepEqual(errors, []);
    await close();

    ({ page, errors, close } = await openPage({ profile }));
    await openSets(page);
    await chooseSet(page, 'oll');
    const shown = await page.$$eval('.cd-case', (rows) => rows.filter((r) => r.querySelector('.cd-recog-stats')).map((r) => [r.querySelector('strong').textContent, r.querySelector('.cd-recog-stats').textContent]));
    assert.deepEqual(shown.map((x) => x[0]).sort(), [...new Set(answered.map((a) => a.name))].sort());
    for (const [, text] of shown) assert.match(text, /^Recognition: \d+ right of \d+/);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    // The practice export carries them.
    await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
    });
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#tvExportJson')]);
    const file = join(profile, 'export.json');
    await download.saveAs(file);
    const data = JSON.parse(readFileSync(file, 'utf8'));
    const all = Object.values(data.cases.recognition).flat();
    assert.equal(all.length, 3);
    assert.deepEqual(all.map((a) => a.right).sort(), answered.map((a) => a.right).sort());
    assert.deepEqual(errors, []);
    await close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test("the user's own algorithm from the library's list: refused with the reason, kept, removed", async () => {
  const { page, errors, close } = await openPage();
  await openSets(page);
  const row = (id) => page.locator('.cd-case', { has: page.locator(`[id="cd-${id}"]`) });
  await page.focus('[id="cd-edit-pll:T"]');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#cdListOwn');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'cdListOwn');
  await page.keyboard.type("R U R' U' R' F R2 U' R' U' R U R' F' U R");
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#cdListOwnMsg'), /^Not kept: It does not keep the first two layers/);
  await page.fill('#cdListOwn', "R U2 R' U' R U2 L' U R' U' L");
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#cdListOwnMsg'), /^Not kept: It solves Jb, not T\./);
  // Escape closes the editor alone, the list stays.
  await page.keyboard.press('Escape');
  assert.equal(await page.$('#cdOwnEditor'), null);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'cd-edit-pll:T');
  await page.keyboard.press('Enter');
  await page.fill('#cdListOwn', "(R U R' U') R' F R2 U' R' U' (R U R') F'");
  await page.keyboard.press('Enter');
  await page.waitForSelector('#cdList .cd-own');
  assert.match(await row('pll:T').locator('.cd-own').textContent(), /^Yours: \(R U R' U'\) R' F R2/);
  assert.match(await page.textContent('#cdSay'), /Kept your algorithm for T/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'cd-edit-pll:T');
  assert.deepEqual(await page.evaluate(async () => (await import('./practice/practice-store.js')).store.ownAlgorithms()), { 'pll:T': "(R U R' U') R' F R2 U' R' U' (R U R') F'" });
  await page.keyboard.press('Enter');
  await page.click('#cdListOwnRemove');
  assert.equal(await row('pll:T').locator('.cd-own').count(), 0);
  assert.match(await page.textContent('#cdSay'), /Removed your algorithm for T/);
  assert.deepEqual(errors, []);
  await close();
});

// The three views that take a time, opened the way a user does, with the
// button a Space might wrongly press.
const TIMED_VIEWS = [
  ['the timer', '#timerView', '#tvNewScramble', async (page) => {
    await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
    });
  }],
  ['a stage drill', '#drillView', '#drNext', async (page) => {
    await page.evaluate(() => {
      document.getElementById('practiceBtn').click();
      [...document.querySelectorAll('.ex')].find((b) => b.textContent.startsWith('Stage 1')).click();
    });
    await page.click('#drTimeIt');
  }],
  ['a case drill', '#caseView', '#cdNext', async (page) => {
    await openSets(page);
    await page.click('#cdStart');
  }],
];

test('Space and Tab work alike in the timer, a stage drill and a case drill', async (t) => {
  for (const [name, root, button, open] of TIMED_VIEWS) {
    await t.test(name, async () => {
      const { page, errors, close } = await openPage();
      try {
        await open(page);
        await page.waitForSelector(`${root} #timerDigits`);
        // Space held on a focused button holds the clock and leaves the button unpressed.
        await page.focus(button);
        const before = await page.textContent(`${root} .tv-scramble`);
        await page.keyboard.down('Space');
        await page.waitForTimeout(380);
        assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'ready');
        await page.keyboard.up('Space');
        await page.waitForTimeout(120);
        assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'running');
        await page.keyboard.press('Space');
        await page.waitForTimeout(50);
        assert.equal(await page.$eval('#timerDigits', (d) => d.dataset.phase), 'idle');
        if (name !== 'the timer') assert.equal(await page.textContent(`${root} .tv-scramble`), before, 'the button was not pressed');
        // Tab and Shift+Tab go round the view and never leave it.
        for (const key of ['Tab', 'Shift+Tab']) {
          for (let i = 0; i < 40; i++) {
            await page.keyboard.press(key);
            assert.ok(await page.evaluate((r) => document.querySelector(r).contains(document.activeElement), root), `${key} ${i + 1} left the view`);
          }
        }
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});

// WebKitGTK's web process dies when a select is taken out of the page while
// the change its popup made is being dispatched: the list is drawn anew only
// after that, with the focus on the new set field.
test('choosing a set keeps its field in the page until the change is told, then shows the set', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openSets(page);
    for (const id of ['oll', 'pll', 'f2l', 'pll']) {
      const keptDuringChange = await page.evaluate((value) => {
        const select = document.getElementById('cdSet');
        let connected = null;
        select.addEventListener('change', () => { connected = select.isConnected; });
        select.value = value;
        select.dispatchEvent(new Event('change', { bubbles: true }));
        return connected === true && select.isConnected;
      }, id);
      assert.ok(keptDuringChange, `${id}: the field left the page during its change`);
      await page.waitForSelector(`#cdList input[data-case^="${id}:"]`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'cdSet');
      assert.equal(await page.$eval('#cdSet', (s) => s.value), id);
      assert.equal(await page.$$eval('#cdList input[data-case]', (boxes) => boxes.filter((b) => b.checked).length), 0);
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
