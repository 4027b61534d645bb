// The automatic backups as the page runs them, against a stand-in for the
// desktop window's backup folder (a map of name to text, with a switch that
// makes the next writes fail): the first solve backs up, 100 more back up
// again, a failure is said once and tried again, and the Backups panel lists
// them and restores a deleted session after a confirmation, refusing a
// damaged backup by name.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

const init = () => {
  globalThis.qprismFolder = new Map();
  globalThis.qprismFailWrites = 0;
  const post = async (m) => {
    if (m.op === 'list') return { folder: '/home/cuber/.local/share/q-prism/backups', names: [...qprismFolder.keys()].sort() };
    if (m.op === 'write') {
      if (qprismFailWrites > 0) {
        qprismFailWrites--;
        return { error: 'cannot write the backup: No space left on device' };
      }
      qprismFolder.set(m.name, m.text);
      return { written: `/home/cuber/.local/share/q-prism/backups/${m.name}`, bytes: m.length };
    }
    if (m.op === 'read') return qprismFolder.has(m.name) ? { text: qprismFolder.get(m.name) } : { error: 'no such file' };
    if (m.op === 'remove') return qprismFolder.delete(m.name), { removed: true };
    return { error: 'no such backup request' };
  };
  globalThis.webkit = { messageHandlers: { qprismBackup: { postMessage: post } } };
};

async function openTimer(page) {
  await page.click('#practiceBtn');
  await page.locator('.ex', { hasText: 'Timer and sessions' }).click();
  await page.waitForSelector('#timerView');
  await page.waitForFunction(() => !/Opening your times/.test(document.getElementById('tvSession').textContent));
}

// Types `n` times into the typed-time field, each waiting for its "Solve k" line.
async function typeTimes(page, n, from = 1) {
  for (let i = 0; i < n; i++) {
    await page.fill('#tvTyped', `${10 + ((from + i) % 7)}.${String((from + i) % 100).padStart(2, '0')}`);
    await page.press('#tvTyped', 'Enter');
  }
  await page.waitForFunction(() => /^Solve \d+/.test(document.getElementById('tvMsg').textContent));
}

// Practice → Backups: the timer with its Backups panel shown, listed afresh.
async function openBackups(page) {
  if (await page.$('#tvBack')) await page.click('#tvBack');
  await page.click('#practiceBtn');
  await page.click('#drBackups');
  await page.waitForSelector('#tvBackupPanel:not([hidden]) p');
}

const names = (page) => page.evaluate(() => [...qprismFolder.keys()].sort());
const settle = (page) => page.waitForTimeout(300);

test('backups are made when due, a failure is said once, and a backup restores a deleted session', async () => {
  const { page, errors, close } = await openPage({ init });
  try {
    await openTimer(page);
    await typeTimes(page, 1);
    await settle(page);
    assert.deepEqual((await names(page)).map((n) => n.replace(/\d{8}-\d{6}/, 'D')), ['q-prism-backup-D-1.json'], 'the first solve');
    await typeTimes(page, 99, 2);
    await settle(page);
    assert.equal((await names(page)).length, 1, '99 new solves are not yet 100');
    // The next write fails: said once (beside the solve's own line), tried again on the next solve.
    await page.evaluate(() => (qprismFailWrites = 2));
    await typeTimes(page, 1, 101);
    await page.waitForFunction(() => /automatic backup could not be written \(cannot write the backup: No space left on device\)/.test(document.getElementById('tvMsg').textContent));
    assert.match(await page.textContent('#tvMsg'), /^Solve 101: .* The automatic backup could not be written/);
    await typeTimes(page, 1, 102);
    await settle(page);
    assert.doesNotMatch(await page.textContent('#tvMsg'), /could not be written/, 'said once, not again');
    assert.equal((await names(page)).length, 1);
    await typeTimes(page, 1, 103);
    await settle(page);
    assert.deepEqual((await names(page)).map((n) => n.replace(/\d{8}-\d{6}/, 'D')), ['q-prism-backup-D-1.json', 'q-prism-backup-D-103.json'], 'tried again and written');

    // The panel lists both, newest first, and says where.
    await openBackups(page);
    await page.waitForSelector('#tvBackupList li');
    assert.match(await page.textContent('#tvBackupLast'), /^Last backup: .*, 103 solves, in \/home\/cuber\/\.local\/share\/q-prism\/backups\.$/);
    assert.deepEqual(await page.$$eval('#tvBackupList li span.mono', (l) => l.map((s) => s.textContent.replace(/^.* · /, '').trim())), ['103 solves', '1 solve']);

    // Delete the session, then restore the newest backup after the confirmation.
    await page.click('#tvDelete');
    await page.waitForFunction(() => /^Deleted the session/.test(document.getElementById('tvMsg').textContent));
    await page.click('#tvBackupList li:first-child .tv-restore');
    assert.match(await page.textContent('#tvBackupList li:first-child'), /Restore this backup\? Your present history is backed up first\./);
    assert.equal(await page.$$eval('#tvTimes .tv-time', (l) => l.length), 0, 'nothing restored before the confirmation');
    await page.click('#tvBackupList li:first-child .tv-restore-yes');
    await page.waitForFunction(() => /^Restored the backup of .*: 103 times and 1 session brought back; your present history was backed up first\.$/.test(document.getElementById('tvMsg').textContent));
    await page.waitForFunction(() => document.getElementById('tvCount').textContent.includes('103'));

    // A damaged backup is refused by name, and nothing changes.
    const damaged = 'q-prism-backup-20270101-000000-5.json';
    await page.evaluate((n) => qprismFolder.set(n, '{"backup": {"version": 1, "solves": 5}, "format": "q-prism-pr'), damaged);
    await openBackups(page);
    await page.waitForSelector('#tvBackupList li:last-child .tv-restore');
    await page.click('#tvBackupList li:last-child .tv-restore');
    await page.click('#tvBackupList li:last-child .tv-restore-yes');
    await page.waitForFunction((n) => document.getElementById('tvMsg').textContent === `The backup ${n} is damaged or cut short; nothing was restored.`, damaged);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('in a browser the panel says backups are made in the desktop window', async () => {
  const { page, errors, close } = await openPage();
  try {
    await openTimer(page);
    await openBackups(page);
    assert.match(await page.textContent('#tvBackupPanel'), /made in the desktop window/);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
