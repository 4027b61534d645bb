// The timer's Stackmat switch in a real engine, with the sound input stood in
// for by generated signals: nothing is opened without the user's own press,
// the mat's solve is recorded once with its exact time, a reset or noise
// records nothing, and the state line says what the input carries.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';
import { noiseSamples, solvePackets, stackmatSamples } from '../web/stackmat-signal.mjs';

const RATE = 48000;
const b64 = (samples) => Buffer.from(Int16Array.from(samples, (v) => Math.round(v * 32767)).buffer).toString('base64');

// Each getUserMedia call plays the next signal of the list once, as a sound input would carry it.
function fakeInput(signals, rate) {
  globalThis.__asked = [];
  navigator.mediaDevices.getUserMedia = async (constraints) => {
    globalThis.__asked.push(JSON.stringify(constraints));
    const next = signals[globalThis.__asked.length - 1];
    if (!next) throw new DOMException('no more signals', 'NotFoundError');
    const bytes = Uint8Array.from(atob(next), (c) => c.charCodeAt(0));
    const pcm = new Int16Array(bytes.buffer);
    const ctx = new AudioContext({ sampleRate: rate });
    const buffer = ctx.createBuffer(1, pcm.length, rate);
    buffer.getChannelData(0).set(Float32Array.from(pcm, (v) => v / 32767));
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    const out = ctx.createMediaStreamDestination();
    source.connect(out);
    source.start();
    return out.stream;
  };
}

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
    state: document.getElementById('tvMatState').textContent,
    msg: document.getElementById('tvMsg').textContent,
    asked: globalThis.__asked.length,
    on: document.getElementById('tvStackmat').checked,
  }));

async function waitForState(page, re) {
  await page.waitForFunction((src) => new RegExp(src).test(document.getElementById('tvMatState').textContent), re.source, { timeout: 15000 });
}

test('the mat starts, runs and stops the clock; one time, exactly its own; a reset and noise keep nothing', async () => {
  const signals = [
    stackmatSamples(solvePackets(3217, { digits: 6 }), { sampleRate: RATE }),
    stackmatSamples(solvePackets(4000, { digits: 5, resetAt: 1500 }), { sampleRate: RATE, digits: 5, polarity: -1 }),
    noiseSamples(3, { sampleRate: RATE }),
  ].map(b64);
  const { page, errors, close } = await openPage({ init: `(${fakeInput})(${JSON.stringify(signals)}, ${RATE})` });
  try {
    await openTimer(page);
    let r = await read(page);
    assert.equal(r.on, false, 'off when the page opens');
    assert.equal(r.asked, 0, 'nothing asked for before the switch');

    // A script's click is no press of the user's.
    await page.evaluate(() => document.getElementById('tvStackmat').click());
    r = await read(page);
    assert.equal(r.asked, 0, 'a script-made click opens nothing');
    assert.equal(r.on, false);

    await page.click('#tvStackmat');
    await waitForState(page, /connected/);
    await page.waitForFunction(() => document.getElementById('timerDigits').dataset.phase === 'running', null, { timeout: 10000 });
    // A key while the mat times stops nothing.
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'running');
    await waitForState(page, /stopped at 3\.217/);
    r = await read(page);
    assert.deepEqual(r.times, ['3.21'], 'one time, from the mat');
    assert.match(r.msg, /Solve 1: 3\.21/);
    assert.deepEqual(JSON.parse((await page.evaluate(() => globalThis.__asked))[0]).video, false, 'sound alone is asked for');
    // The stopped packets go on for a while: still one time.
    await page.waitForTimeout(800);
    assert.deepEqual((await read(page)).times, ['3.21']);

    // Off releases the input; on again listens afresh (the next signal: a reset mid-solve).
    await page.click('#tvStackmat');
    assert.equal((await read(page)).on, false);
    await page.click('#tvStackmat');
    await waitForState(page, /Reset on the mat: that solve is not kept/);
    await page.waitForTimeout(300);
    r = await read(page);
    assert.deepEqual(r.times, ['3.21'], 'a reset keeps nothing');
    assert.notEqual(await page.evaluate(() => document.getElementById('timerDigits').dataset.phase), 'running');

    await page.click('#tvStackmat');
    await page.click('#tvStackmat');
    await waitForState(page, /signal unreadable/);
    assert.deepEqual((await read(page)).times, ['3.21'], 'noise keeps nothing');

    // No input left: the switch says why and stays off.
    await page.click('#tvStackmat');
    await page.click('#tvStackmat');
    await waitForState(page, /not listening: there is no sound input/);
    assert.equal((await read(page)).on, false);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
