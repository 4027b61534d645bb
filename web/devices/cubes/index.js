// The smart cubes the page can follow, as a Bluetooth bridge needs them:
// which services to ask a device for, which characteristic to subscribe to
// and write to, whether the protocol needs the cube's address (and how to
// find it), and a decoder to feed each notification's bytes. Every decoder
// answers feed(bytes) with { moves: [{ move, cubeMs? }], state?, battery?,
// counter?, gap?, error? } (a state, where there is one, is the cube after
// that answer's turns, in the sticker model's layout; a gap says turns were
// lost, how many where the cube counts them, else true: the page takes the
// next state the cube sends or is asked for (request.state), or, where the
// decoder has request.history, asks for the lost turns) and counts what it
// refused in `refused`; QiYi's answers also carry `replies`, bytes to write
// back to `write` at once.
// opening(decoder) lists what to write once subscribed ({ to, bytes }), and
// readFirst says the notifying characteristic is read once for the state.
// None was checked on a real cube, only against the published protocols.

import { createGanDecoder, GAN_CUBES, ganAddressFromAdvert } from './gan.js';
import { createGiikerDecoder, GIIKER_CUBE } from './giiker.js';
import { createGoCubeDecoder, GOCUBE } from './gocube.js';
import { cubeKeys } from './keys.js';
import { createMoyu32Decoder, moyu32Address, MOYU32_CUBE } from './moyu32.js';
import { createQiyiCubeDecoder, QIYI_CUBE, qiyiCubeAddress } from './qiyi.js';

const gan = (generation, covers) => ({
  id: `gan${generation}`,
  covers,
  ...GAN_CUBES[generation],
  namePrefixes: GAN_CUBES.namePrefixes,
  needsAddress: true,
  address: ({ data }) => ganAddressFromAdvert(data),
  opening: (d) => [d.request.state(), d.request.battery()].map((bytes) => ({ to: GAN_CUBES[generation].write, bytes })),
  // The MoYu AI 2023 names itself AiCube and has a key of its own.
  decoder: ({ keys, address, name }) =>
    createGanDecoder({ generation, address, keys: generation === 2 && /^AiCube/.test(name ?? '') ? keys.moyuAi2023 : keys.gan }),
});

export const CUBE_PROTOCOLS = [
  gan(2, ['GAN 356 i series', 'GAN 356 i Carry', 'GAN 12 ui', 'Monster Go 3Ai', 'MoYu AI 2023']),
  gan(3, ['GAN 356 i Carry 2']),
  gan(4, ['GAN 12 ui Maglev', 'GAN 14 ui FreePlay']),
  {
    id: 'moyu32',
    covers: ['MoYu WeiLong V10 AI'],
    ...MOYU32_CUBE,
    needsAddress: true,
    address: moyu32Address,
    // The cube says nothing before it is asked for its info.
    opening: (d) => [d.request.info(), d.request.state(), d.request.battery()].map((bytes) => ({ to: MOYU32_CUBE.write, bytes })),
    decoder: ({ keys, address }) => createMoyu32Decoder({ keys: keys.moyu32, address }),
  },
  {
    id: 'qiyi',
    covers: ['QiYi AI smart cube', 'XMD Tornado V4 AI'],
    ...QIYI_CUBE,
    needsAddress: true,
    address: qiyiCubeAddress,
    // Nothing comes before the hello, which carries the address.
    opening: (d) => [{ to: QIYI_CUBE.write, bytes: d.hello() }],
    decoder: ({ keys, address }) => createQiyiCubeDecoder({ keys: keys.qiyi, address }),
  },
  {
    id: 'gocube',
    covers: ['GoCube', "Rubik's Connected"],
    ...GOCUBE,
    needsAddress: false,
    address: () => null,
    opening: (d) => [d.request.state(), d.request.battery()].map((bytes) => ({ to: GOCUBE.write, bytes })),
    decoder: () => createGoCubeDecoder(),
  },
  {
    id: 'giiker',
    covers: ['Giiker i3 family', 'Mi Smart Magic Cube'],
    ...GIIKER_CUBE,
    needsAddress: false,
    address: () => null,
    readFirst: true,
    opening: () => [{ to: GIIKER_CUBE.batteryWrite, bytes: Uint8Array.from(GIIKER_CUBE.batteryRequest) }],
    decoder: ({ keys }) => createGiikerDecoder({ keys: keys.giiker }),
  },
];

// The protocol of a device from the services it offers (which tells GAN's
// generations apart) and its advertised name; null when none fits. A
// service alone is not enough where the name says another maker's device:
// GAN's timer offers the service QiYi's cubes use.
export function cubeProtocolFor({ name = '', services = [] } = {}) {
  const offered = new Set(services.map((s) => String(s).toLowerCase()));
  const byService = CUBE_PROTOCOLS.filter((p) => offered.has(p.service));
  const byName = CUBE_PROTOCOLS.filter((p) => p.namePrefixes.some((x) => String(name).startsWith(x)));
  if (!byService.length) return byName[0] ?? null;
  if (!byName.length) return byService.length === 1 ? byService[0] : null;
  return byService.find((p) => byName.includes(p)) ?? null;
}

// A decoder for one device: `settings` are the key settings (cubeKeys), the
// address the one found or asked of the user.
export function createCubeDecoder(protocol, { settings, address, name } = {}) {
  if (protocol.needsAddress && !address) throw new Error(`The ${protocol.covers[0]} needs its Bluetooth address.`);
  return protocol.decoder({ keys: cubeKeys(settings), address, name });
}
