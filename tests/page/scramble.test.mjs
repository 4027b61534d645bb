import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

// What the Scramble button shows: the moves, and a line that says truly what
// kind of scramble they are, from the first click after the page opens, and
// how to hold a cube to copy it (the page's own hold, not the competition's).
const HOLD = ' Hold yellow on top, green in front, as the cube here\\.';
test('a scramble is there at the first click, and its label says what kind it is', async () => {
  const { page, errors, close } = await openPage();
  const click = (size) =>
    page.evaluate((n) => {
      document.querySelector(`[data-size="${n}"]`).click();
      document.getElementById('scrambleBtn').click();
      const kind = document.getElementById('scrambleKind');
      return { moves: document.getElementById('scrambleText').textContent.split(' '), kind: kind.hidden ? null : kind.textContent };
    }, size);
  try {
    const first = await click(3);
    if (/random turns/.test(first.kind)) {
      assert.equal(first.moves.length, 25);
      assert.match(first.kind, new RegExp(`^25 random turns: random positions are still being prepared\\.${HOLD}$`));
    } else {
      assert.match(first.kind, new RegExp(`every one equally likely, in ${first.moves.length} turns\\.${HOLD}$`));
    }

    let later = first;
    for (let i = 0; i < 200 && !/equally likely/.test(later.kind); i++) {
      await page.waitForTimeout(100);
      later = await click(3);
    }
    assert.match(later.kind, new RegExp(`^A random position, every one equally likely, in ${later.moves.length} turns\\.${HOLD}$`));
    assert.ok(later.moves.length <= 23, later.moves.join(' '));

    const two = await click(2);
    assert.match(two.kind, new RegExp(`every one equally likely, in 11 turns\\.${HOLD}$`));
    // The 4×4's random states come from the page's worker, seconds after
    // the page opens; until then random turns, and the label says so.
    const four = await click(4);
    if (/random turns/.test(four.kind)) {
      assert.deepEqual([four.moves.length, four.kind], [40, '40 random turns: random positions are still being prepared. Hold yellow on top, green in front, as the cube here.']);
    }
    let fourLater = four;
    for (let i = 0; i < 600 && !/equally likely/.test(fourLater.kind); i++) {
      await page.waitForTimeout(100);
      fourLater = await click(4);
    }
    assert.match(fourLater.kind, new RegExp(`^A random position, every one equally likely, in ${fourLater.moves.length} turns\\.${HOLD}$`));
    assert.ok(fourLater.moves.every((m) => /^(U|R|F|D|L|B|Uw|Rw|Fw)['2]?$/.test(m)), fourLater.moves.join(' '));

    // Reset leaves no label behind.
    const afterReset = await page.evaluate(() => {
      document.getElementById('resetBtn').click();
      return [document.getElementById('scrambleText').textContent, document.getElementById('scrambleKind').hidden];
    });
    assert.deepEqual(afterReset, ['Solved', true]);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
