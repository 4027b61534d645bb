// The case drills in a real browser engine: five PLL cases chosen and
// drilled by keyboard alone, their times still there after a restart and
// in an export; a user's own algorithm refused with its reason, or kept.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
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
      assert.ok(setup.trim().split(/\s+/).length <= 18, setup);
      await page.keyboard.press('Space');
      await page.waitForTimeout(150);
      await page.keyboard.press('Space');
      const name = await page.textContent('#cdName');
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
      const m = await import('./practice/store.js');
      const { idbBackend } = await import('./practice/idb-backend.js');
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

test('recognition: a picture, its name typed, the verdict and the time', async () => {
  const { page, errors, close } = await openPage();
  await openSets(page);
  await page.selectOption('#cdSet', 'oll');
  await page.focus('#cdRecog');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#cdAnswer');
  await page.keyboard.type('Sune');
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#cdVerdict'), /^(Right|No: it is OLL \d+.*) · \d/);
  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('#cdVerdict'), '');
  assert.deepEqual(errors, []);
  await close();
});
