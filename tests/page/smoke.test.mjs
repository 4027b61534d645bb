import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

test('the page wires itself while it loads and solves a scramble in one click each', async () => {
  const { page, errors, close } = await openPage();
  try {
    const summary = await page.evaluate(() => {
      document.querySelector('[data-size="2"]').click();
      document.getElementById('scrambleBtn').click();
      document.getElementById('solveBtn').click();
      return document.getElementById('solveSummary').textContent;
    });
    assert.match(summary, /stages/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
