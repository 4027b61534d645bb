// The practice views at the window's page size and at the smallest window:
// no text cut off, no control covered or pushed against the window's edge.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

const T_PERM = "(R U R' U') R' F R2 U' R' U' (R U R') F'";

async function openSets(page) {
  await page.evaluate(() => {
    document.getElementById('practiceBtn').click();
    document.getElementById('caseSetsBtn').click();
  });
  await page.waitForSelector('#cdList');
}

async function openTimerWithTimes(page, times) {
  await page.evaluate(() => {
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
  });
  await page.waitForSelector('#timerView');
  await page.waitForFunction(() => !/Opening your times/.test(document.getElementById('tvSession').textContent));
  await page.focus('#tvTyped');
  for (const t of times) {
    await page.keyboard.type(t);
    await page.keyboard.press('Enter');
  }
}

for (const [width, height] of [[1180, 780], [880, 600]]) {
  test(`at ${width}×${height} the practice views show their text whole`, async (t) => {
    const { page, errors, close } = await openPage({ width, height });
    try {
      await t.test('the algorithm set chosen reads whole in its list', async () => {
        await openSets(page);
        for (const id of ['pll', 'oll', 'f2l', 'cll', 'beginner']) {
          await page.selectOption('#cdSet', id);
          // The closed list shows the chosen option's text beside its arrow.
          const [text, room] = await page.$eval('#cdSet', (s) => {
            const c = document.createElement('canvas').getContext('2d');
            const cs = getComputedStyle(s);
            c.font = `${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
            return [c.measureText(s.selectedOptions[0].textContent).width, s.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) - 24];
          });
          assert.ok(text <= room, `${id}: ${Math.round(text)} px of text in ${Math.round(room)} px`);
          assert.match(await page.textContent('#cdSetTitle'), /\(\d×\d\)/);
        }
        await page.selectOption('#cdSet', 'pll');
      });
      await t.test("the drill's own algorithm field shows a whole PLL", async () => {
        await page.click('#cdStart');
        await page.waitForSelector('#cdPad');
        await page.keyboard.press('r');
        await page.fill('#cdOwn', T_PERM);
        const [scroll, client] = await page.$eval('#cdOwn', (e) => [e.scrollWidth, e.clientWidth]);
        assert.ok(scroll <= client, `${scroll} px in ${client} px`);
        await page.keyboard.press('Escape');
        await page.keyboard.press('Escape');
        await page.waitForSelector('#cdList');
      });
      await t.test('the names suggested in recognition open below its instruction, not over it', async () => {
        await page.click('#cdRecog');
        await page.waitForSelector('#cdAnswer');
        const [how, field] = await page.evaluate(() => ['cdRecogHow', 'cdAnswer'].map((id) => document.getElementById(id).getBoundingClientRect()));
        assert.ok(how.bottom <= field.top, 'the instruction is above the field');
        await page.keyboard.press('Escape');
        await page.keyboard.press('Escape');
      });
      await t.test('the timer: rows clear of the scrollbar, a wide comment field, the typed time off the edge', async () => {
        await openTimerWithTimes(page, ['12.34', '13.01', '11.50', '14.20', '12.90', '13.33']);
        const m = await page.evaluate(() => {
          const list = document.getElementById('tvTimes');
          const box = list.getBoundingClientRect();
          const rows = [...list.querySelectorAll('.tv-time')].map((r) => r.getBoundingClientRect());
          const whole = rows.filter((r) => r.top >= box.top && r.bottom <= Math.min(box.bottom, innerHeight)).length;
          const x = [...list.querySelectorAll('button[aria-label^="Delete solve"]')].map((b) => b.getBoundingClientRect().right);
          const pad = document.querySelector('#timerView .tv-pad');
          const spare = pad.getBoundingClientRect().height - parseFloat(getComputedStyle(pad).minHeight);
          return { whole, xRight: Math.max(...x), listRight: box.left + list.clientWidth, typedBottom: document.getElementById('tvTyped').getBoundingClientRect().bottom, innerHeight, spare };
        });
        // The small window packs its figures closer to keep three times in view.
        assert.ok(m.whole >= (height < 660 ? 3 : 2), `${m.whole} whole times in view`);
        // An overlay scrollbar (the desktop window's) is drawn over the last 12 px or so.
        assert.ok(m.xRight <= m.listRight - 12, `✕ ends at ${m.xRight}, the list at ${m.listRight}`);
        assert.ok(m.typedBottom <= m.innerHeight - 12, `the typed time ends ${m.innerHeight - m.typedBottom} px above the edge`);
        // The clock's pad gives way before the typed time is pushed to the edge, with room to
        // spare for the desktop window's slightly taller text.
        assert.ok(m.spare >= 30, `the pad has ${m.spare} px to give`);
        await page.focus('[data-solve]');
        await page.keyboard.press('Enter');
        const comment = await page.$eval('#tvComment', (e) => e.clientWidth);
        assert.ok(comment >= 240, `the comment field is ${comment} px wide`);
      });
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });
}

test('the session list heads only the puzzles that have sessions', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimerWithTimes(page, ['12.34']);
    assert.deepEqual(await page.$$eval('#tvSession optgroup', (g) => g.map((x) => [x.label, x.children.length])), [['3×3', 1]]);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("a group's button chooses that group alone; the set chosen comes back on the next visit", async () => {
  const { page, errors, close } = await openPage();
  try {
    await openSets(page);
    await page.click('#cdAll');
    await page.locator('.cd-group', { hasText: 'Corners only' }).click();
    assert.match(await page.textContent('#cdChosen'), /^3 cases chosen/);
    // From the keyboard too: Space on a focused button in the list presses it.
    await page.locator('.cd-group', { hasText: 'Edges only' }).focus();
    await page.keyboard.press('Space');
    assert.match(await page.textContent('#cdChosen'), /^4 cases chosen/);
    const ticked = await page.$$eval('#cdList input:checked', (b) => b.map((x) => x.dataset.case));
    assert.deepEqual(ticked.sort(), ['pll:H', 'pll:Ua', 'pll:Ub', 'pll:Z']);
    await page.selectOption('#cdSet', 'oll');
    await page.keyboard.press('Escape');
    await openSets(page);
    assert.equal(await page.inputValue('#cdSet'), 'oll', 'the same visit');
    assert.deepEqual(errors, []);
    await page.reload();
    await page.waitForFunction(() => document.getElementById('solveBtn') !== null);
    await openSets(page);
    assert.equal(await page.inputValue('#cdSet'), 'oll', 'after a restart');
    // Each puzzle keeps its own: the 2×2 still opens on its set.
    await page.keyboard.press('Escape');
    await page.click('[data-size="2"]');
    await openSets(page);
    assert.equal(await page.inputValue('#cdSet'), 'cll');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
