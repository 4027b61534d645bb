// Choosing a cube's protocol from what a device offers, and the key
// settings laid over the built-in keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createCubeDecoder, CUBE_PROTOCOLS, cubeProtocolFor } from '../../web/devices/cubes/index.js';
import { aes128 } from '../../web/devices/aes128.js';
import { cubeKeys, DEFAULT_CUBE_KEYS, ganCipher } from '../../web/devices/cubes/keys.js';
import { faceletsToCubies, impossible, SOLVED_FACELETS } from '../../web/devices/cubes/state.js';
import { seededRandom } from '../../web/model/sticker-cube.js';

test('a device is matched by its services first, then by its name', () => {
  const rows = [
    [{ name: 'GAN12ui', services: ['6e400001-b5a3-f393-e0a9-e50e24dc4179'] }, 'gan2'],
    [{ name: 'GAN12uiM', services: ['00000010-0000-fff7-fff6-fff5fff4fff0'] }, 'gan4'],
    [{ name: 'GANicarry2', services: ['8653000A-43E6-47B7-9CB0-5FC21D4AE340'] }, 'gan3'],
    [{ name: 'GoCube_1234', services: ['6e400001-b5a3-f393-e0a9-e50e24dcca9e'] }, 'gocube'],
    [{ name: 'WCU_MY32_1A2B' }, 'moyu32'],
    [{ name: 'QY-QYSC-S-1A2B' }, 'qiyi'],
    [{ name: 'GiC12345' }, 'giiker'],
    [{ name: 'QY-QYSC-S-1A2B', services: ['0000fff0-0000-1000-8000-00805f9b34fb'] }, 'qiyi'],
    [{ name: 'Cube', services: ['0000fff0-0000-1000-8000-00805f9b34fb'] }, 'qiyi'],
    // GAN's timer offers the service of QiYi's cubes; QiYi's timer is no cube either.
    [{ name: 'GAN-9F2C', services: ['0000fff0-0000-1000-8000-00805f9b34fb'] }, null],
    [{ name: 'QY-Timer-1A2B', services: ['0000fd50-0000-1000-8000-00805f9b34fb'] }, null],
    [{}, null],
  ];
  for (const [device, id] of rows) assert.equal(cubeProtocolFor(device)?.id ?? null, id, JSON.stringify(device));
  for (const p of CUBE_PROTOCOLS) assert.ok(p.service && p.notify && p.covers.length, p.id);
  assert.throws(() => createCubeDecoder(cubeProtocolFor({ name: 'WCU_MY32_1A2B' }), {}), /needs its Bluetooth address/);
  // What each writes once subscribed, deciphered where it is enciphered.
  const address = '12:34:56:78:9A:BC';
  const firstBytes = (p, bytes) => {
    if (p.id.startsWith('gan')) return Array.from(ganCipher(cubeKeys().gan, address).decrypt(bytes).slice(0, 2));
    if (p.id === 'moyu32') return Array.from(ganCipher(cubeKeys().moyu32, address).decrypt(bytes).slice(0, 2));
    if (p.id === 'qiyi') return Array.from(aes128(cubeKeys().qiyi.key).decrypt(bytes.subarray(0, 16)).slice(0, 2));
    return Array.from(bytes.slice(0, 2));
  };
  const opening = Object.fromEntries(
    CUBE_PROTOCOLS.map((p) => [p.id, p.opening(createCubeDecoder(p, { address })).map((w) => [w.to === p.write || w.to === p.batteryWrite, ...firstBytes(p, w.bytes)])]),
  );
  assert.deepEqual(opening, {
    gan2: [[true, 0x04, 0], [true, 0x09, 0]],
    gan3: [[true, 0x68, 0x01], [true, 0x68, 0x07]],
    gan4: [[true, 0xdd, 0x04], [true, 0xdd, 0x04]],
    moyu32: [[true, 0xa1, 0], [true, 0xa3, 0], [true, 0xa4, 0]],
    qiyi: [[true, 0xfe, 21]],
    gocube: [[true, 0x33], [true, 0x32]],
    giiker: [[true, 0xb5]],
  });
});

test('key settings replace the built-in keys; a malformed one is refused, never half used', () => {
  assert.deepEqual(cubeKeys(), JSON.parse(JSON.stringify(DEFAULT_CUBE_KEYS)));
  const k = cubeKeys({ qiyi: { key: '00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff' } });
  assert.equal(k.qiyi.key[15], 0xff);
  assert.deepEqual(k.gan, DEFAULT_CUBE_KEYS.gan);
  for (const bad of ['00112233', 'zz'.repeat(16), '0'.repeat(33)]) assert.throws(() => cubeKeys({ gan: { iv: bad } }), /gan cube's iv is not 16 bytes/);
  // A decoder made from the settings deciphers with the key they give.
  const key = '000102030405060708090a0b0c0d0e0f';
  const d = createCubeDecoder(cubeProtocolFor({ name: 'GAN356' }), { settings: { gan: { key } }, address: '00:00:00:00:00:01' });
  const seal = ganCipher({ key: cubeKeys({ gan: { key } }).gan.key, iv: DEFAULT_CUBE_KEYS.gan.iv }, '00:00:00:00:00:01');
  const battery = new Uint8Array(20);
  battery[0] = 0x90;
  battery[1] = 42;
  assert.equal(d.feed(seal.encrypt(battery)).battery, 42);
});

test('a state is checked as a cube: the solved one passes, each impossible kind is named', () => {
  assert.deepEqual(faceletsToCubies(SOLVED_FACELETS).cube.cp, [0, 1, 2, 3, 4, 5, 6, 7]);
  const rows = [
    ['', /not 54 stickers/],
    [SOLVED_FACELETS.replace('U', 'X'), /not 54 stickers/],
    [SOLVED_FACELETS.slice(0, 8) + 'R' + SOLVED_FACELETS.slice(9), /corner no cube has/],
  ];
  for (const [f, why] of rows) assert.match(faceletsToCubies(f).error, why);
  const solved = { cp: [0, 1, 2, 3, 4, 5, 6, 7], co: [0, 0, 0, 0, 0, 0, 0, 0], ep: [...Array(12).keys()], eo: new Array(12).fill(0) };
  assert.equal(impossible(solved), '');
  assert.match(impossible({ ...solved, co: [1, 0, 0, 0, 0, 0, 0, 0] }), /twisted in place/);
  assert.match(impossible({ ...solved, eo: [1, ...new Array(11).fill(0)] }), /flipped in place/);
  assert.match(impossible({ ...solved, ep: [1, 0, ...solved.ep.slice(2)] }), /swapped/);
  assert.match(impossible({ ...solved, cp: [0, 0, 2, 3, 4, 5, 6, 7] }), /two places/);
});

test('noise of any length never throws, and every answer has its turns list', () => {
  const random = seededRandom(5);
  for (const p of CUBE_PROTOCOLS) {
    const d = createCubeDecoder(p, { address: '12:34:56:78:9A:BC' });
    for (let k = 0; k < 3000; k++) {
      const noise = Uint8Array.from({ length: Math.floor(random() * 130) }, () => Math.floor(random() * 256));
      const r = d.feed(noise);
      assert.ok(Array.isArray(r.moves), p.id);
      if (r.error) assert.deepEqual(r.moves, [], p.id);
    }
    assert.ok(d.refused > 0, p.id);
  }
});
