// A QiYi smart timer in a real engine, with Web Bluetooth stood in for by a
// timer of the test's own that enciphers what it sends with the page's own
// framing: a timer whose address is nowhere advertised is asked for it once
// (remembered after), one whose key is not the usual one is told so, and the
// key set from the timer view greets it again and then records its solve once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage } from './harness.mjs';

// navigator.bluetooth with one timer, named without its address; what the page
// writes is kept as hex, __send(pieces) notifies.
function fakeTimer() {
  globalThis.__written = [];
  globalThis.__requests = 0;
  const notify = new EventTarget();
  notify.startNotifications = async () => notify;
  const writer = { writeValue: async (p) => globalThis.__written.push([...new Uint8Array(p.buffer, p.byteOffset, p.byteLength)]) };
  const service = { getCharacteristic: async (u) => (u.startsWith('00000001') ? writer : notify) };
  const device = new EventTarget();
  device.name = 'QY-Timer';
  device.id = 'fake';
  device.gatt = {
    connect: async () => device.gatt,
    getPrimaryService: async (u) => {
      if (!u.startsWith('0000fd50')) throw new DOMException('no such service', 'NotFoundError');
      return service;
    },
    disconnect: () => device.dispatchEvent(new Event('gattserverdisconnected')),
  };
  Object.defineProperty(navigator, 'bluetooth', {
    value: {
      requestDevice: async (options) => {
        globalThis.__requests++;
        globalThis.__options = JSON.stringify(options);
        return device;
      },
    },
  });
  globalThis.__send = (pieces) => {
    for (const p of pieces) {
      notify.value = new DataView(Uint8Array.from(p).buffer);
      notify.dispatchEvent(new Event('characteristicvaluechanged'));
    }
  };
}

// The timer's side, in the page: its messages under a key, and what it was written read back.
const timer = (page, what, keyByte, ...args) =>
  page.evaluate(async ([what, keyByte, args]) => {
    const { aes128 } = await import('/devices/aes128.js');
    const { qiyiPieces } = await import('/devices/qiyi-timer.js');
    const cipher = aes128(new Array(16).fill(keyByte));
    const be = (v) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];
    if (what === 'read') {
      // Each message's first piece starts 0x00 and the hello and an answer fit in two.
      const out = [];
      const w = globalThis.__written;
      for (let i = 0; i < w.length; i++) {
        if (w[i][0] !== 0) continue;
        const bytes = [...cipher.decrypt(Uint8Array.from(w[i].slice(4))), ...(w[i + 1]?.[0] === 1 ? cipher.decrypt(Uint8Array.from(w[i + 1].slice(1))) : [])];
        out.push({ command: (bytes[8] << 8) | bytes[9], ack: ((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]) >>> 0, data: bytes.slice(12, 12 + ((bytes[10] << 8) | bytes[11])) });
      }
      return out;
    }
    const [sn, x] = args;
    const data = what === 'state' ? [4, 4, 0, 5, x, 0, 0, 0, 0] : [1, 1, 0, 12, 0, 0, 0, 0, ...be(x), 0, 0, 0, 0];
    globalThis.__send(qiyiPieces(cipher, sn, 1, 0x1003, data).map((p) => [...p]));
    return null;
  }, [what, keyByte, args]);

const RUNNING = 3;
const state = (page) => page.evaluate(() => document.getElementById('tvMatState').textContent);
const times = (page) => page.evaluate(() => [...document.querySelectorAll('#tvTimes .tv-time .tv-t')].map((e) => e.textContent));
const waitForState = (page, re) =>
  page.waitForFunction((src) => new RegExp(src).test(document.getElementById('tvMatState').textContent), re.source, { timeout: 10000 });

test('a QiYi timer: its address asked once, another key told and set, its solve recorded once and acknowledged', async () => {
  const { page, errors, close } = await openPage({ init: `(${fakeTimer})()` });
  const asked = [];
  const answers = ['CC:A1:00:00:5E:71', '11'.repeat(16)];
  page.on('dialog', (d) => {
    asked.push(d.message());
    d.accept(answers[asked.length - 1]);
  });
  try {
    await page.focus('#practiceBtn');
    await page.keyboard.press('Enter');
    await page.locator('.ex', { hasText: 'Timer and sessions' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForSelector('#timerView');
    assert.equal(await page.isVisible('#tvQiyiKey'), false, 'no key button without a QiYi timer');

    await page.click('#tvBluetooth');
    await waitForState(page, /^QY-Timer: connected/);
    const options = JSON.parse(await page.evaluate(() => globalThis.__options));
    assert.ok(options.filters.some((f) => f.namePrefix === 'QY-Timer') && options.filters.some((f) => f.namePrefix === 'GAN'), 'both timers are looked for');
    assert.equal(asked.length, 1);
    assert.match(asked[0], /address/);
    // Greeted with the address typed, under the usual key.
    let hello = (await timer(page, 'read', 0x77))[0];
    assert.equal(hello.command, 1);
    assert.deepEqual(hello.data.slice(-6), [0x71, 0x5e, 0, 0, 0xa1, 0xcc]);

    // This timer has another key: nothing it says reads, and the page says why.
    await timer(page, 'state', 0x11, 2, RUNNING);
    await waitForState(page, /do not read with the key set/);
    assert.equal(await page.isVisible('#tvQiyiKey'), true);
    await page.click('#tvQiyiKey');
    await page.waitForFunction(() => globalThis.__written.length >= 4);
    hello = (await timer(page, 'read', 0x11)).at(-1);
    assert.equal(hello.command, 1, 'greeted again under the new key');

    await timer(page, 'state', 0x11, 3, RUNNING);
    await waitForState(page, /connected, running/);
    await timer(page, 'recorded', 0x11, 4, 3217);
    await timer(page, 'recorded', 0x11, 4, 3217);
    await waitForState(page, /stopped at 3\.217/);
    assert.deepEqual(await times(page), ['3.21'], 'one time, sent twice');
    await page.waitForFunction(() => globalThis.__written.length >= 6);
    const acks = (await timer(page, 'read', 0x11)).filter((m) => m.command === 0x1003);
    assert.ok(acks.length >= 1 && acks.every((m) => m.ack === 4 && m.data.join() === '0'), JSON.stringify(acks));

    // Let go and picked again: the address and the key are remembered.
    await page.click('#tvBluetooth');
    assert.equal(await page.isVisible('#tvQiyiKey'), false);
    const before = await page.evaluate(() => globalThis.__written.length);
    await page.click('#tvBluetooth');
    await waitForState(page, /^QY-Timer: connected/);
    assert.equal(asked.length, 2, 'nothing asked again');
    const again = await page.evaluate((n) => globalThis.__written.slice(n), before);
    await page.evaluate(() => (globalThis.__written = []));
    await page.evaluate((w) => (globalThis.__written = w), again);
    hello = (await timer(page, 'read', 0x11))[0];
    assert.deepEqual(hello?.data.slice(-6), [0x71, 0x5e, 0, 0, 0xa1, 0xcc], 'the same hello, under the kept key');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
