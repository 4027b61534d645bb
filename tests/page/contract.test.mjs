// The page keeps its contract with the desktop shell: every element, text and
// name in web/shell-contract.js is there in the state where the self-test and
// the tour use it, reached the way they reach it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, withPage } from './harness.mjs';
import { EDIT_HOOK, NOTICE_HOOK, SHELL_SELECTORS, SHELL_TEXTS, WHOLE_STEP_CLASS, WIRED_FLAG } from '../../web/shell-contract.js';

// Which listed selectors are missing on the page as it stands; a visible
// control must also be shown (a script tag is only present).
const missing = (page, state) =>
  page.evaluate((wanted) => wanted.filter((s) => {
    const e = document.querySelector(s);
    if (!e) return true;
    return e.tagName !== 'SCRIPT' && e.getClientRects().length === 0;
  }), SHELL_SELECTORS.filter((c) => c.state === state).map((c) => c.selector));

const hasText = (page, { selector, text }) =>
  page.evaluate(([s, t]) => [...document.querySelectorAll(s)].some((e) => e.textContent.includes(t)), [selector, text]);

const click = (page, selector) => page.evaluate((s) => document.querySelector(s).click(), selector);

test('every id, class, text and name the shell uses is on the page where it uses it', async () => {
  await withPage(async ({ page }) => {
    assert.equal(await page.evaluate((n) => globalThis[n], WIRED_FLAG), true);
    assert.equal(await page.evaluate((n) => typeof globalThis[n], EDIT_HOOK), 'function');
    assert.deepEqual(await missing(page, 'start'), [], 'start');

    for (const size of [3, 4]) {
      await click(page, `[data-size="${size}"]`);
      await click(page, '[data-method="beginner"]');
      await click(page, '#scrambleBtn');
      await click(page, '#solveBtn');
      assert.deepEqual(await missing(page, 'solve'), [], `solve ${size}`);
      for (const t of SHELL_TEXTS.filter((x) => x.size === size)) assert.ok(await hasText(page, t), `${t.text} on the ${size}`);
      // At the start of a step the card shows the step whole.
      assert.ok(await page.evaluate((c) => document.querySelector('#card .big').classList.contains(c), WHOLE_STEP_CLASS));
      await click(page, '#backToPaint');
    }

    // Inside a step, as the tour walks to it with the ▶ button.
    await click(page, '[data-size="3"]');
    await click(page, '#scrambleBtn');
    await click(page, '#solveBtn');
    const inside = await page.evaluate((c) => {
      for (let i = 0; i < 30; i++) {
        const big = document.querySelector('#card .big');
        if (document.querySelector('#card .alg-name') && big && !big.classList.contains(c)) return true;
        document.getElementById('nextBtn').click();
      }
      return false;
    }, WHOLE_STEP_CLASS);
    assert.ok(inside, 'a step with its name and one move');
    assert.deepEqual(await missing(page, 'step'), [], 'step');

    await click(page, '#backToPaint');
    await click(page, '#practiceBtn');
    assert.deepEqual(await missing(page, 'drawer'), [], 'drawer');
    for (const t of SHELL_TEXTS.filter((x) => x.state === 'drawer')) assert.ok(await hasText(page, t), t.text);

    await page.evaluate(() => [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click());
    await page.evaluate(() => {
      for (let i = 0; i < 60 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();
    });
    assert.deepEqual(await missing(page, 'timer'), [], 'timer');
  });
});

test('every state the contract names is one the test reaches', () => {
  const states = new Set(['start', 'solve', 'step', 'drawer', 'timer']);
  for (const c of [...SHELL_SELECTORS, ...SHELL_TEXTS]) assert.ok(states.has(c.state), `${c.selector}: ${c.state}`);
});

// After the page's process died the shell reopens the page and says so
// through the notice hook: on top of whatever view is open, without taking
// the focus, one line however often it is called, closed by its button.
test("the shell's notice shows over an open view, once, keeps the focus and closes", async () => {
  const { page, errors, close } = await openPage();
  try {
    await page.focus('#practiceBtn');
    await page.keyboard.press('Enter');
    await page.focus('#caseSetsBtn');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#cdList');
    const focused = await page.evaluate(() => document.activeElement.id);
    const text = 'The trainer stopped unexpectedly and was reopened.';
    await page.evaluate(([n, t]) => { globalThis[n](t); globalThis[n](t); }, [NOTICE_HOOK, text]);
    const shown = await page.evaluate(() => {
      const boxes = document.querySelectorAll('[role="status"].shell-notice');
      const r = boxes[0]?.getBoundingClientRect();
      const top = r && document.elementFromPoint(r.left + 8, r.top + r.height / 2);
      return { count: boxes.length, text: boxes[0]?.textContent, onTop: Boolean(top && boxes[0].contains(top)), focus: document.activeElement.id };
    });
    assert.deepEqual(shown, { count: 1, text: `${text}✕`, onTop: true, focus: focused });
    await page.click('.shell-notice button');
    assert.equal(await page.$('.shell-notice'), null);
    assert.equal(await page.evaluate(() => document.activeElement.id), focused);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
