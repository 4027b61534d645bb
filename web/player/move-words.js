// Plain-language descriptions of moves for the step card.
import * as cube from '../model/sticker-cube.js';
const { readMove } = cube;

const FACE_WORDS = { U: 'top', D: 'bottom', R: 'right', L: 'left', F: 'front', B: 'back' };
const SLICE_WORDS = { M: 'middle slice (like L)', E: 'middle layer (like D)', S: 'middle slice (like F)' };
const CUBE_WORDS = { x: 'whole cube (like R)', y: 'whole cube (like U)', z: 'whole cube (like F)' };
const HOW = { 1: 'a quarter turn clockwise', 2: 'half a turn', 3: 'a quarter turn anticlockwise' };

function describeMove(text) {
  let mv;
  try {
    mv = readMove(text);
  } catch {
    return text;
  }
  const letter = mv.base[0];
  const what =
    mv.kind === 'face' || mv.kind === 'wide'
      ? `the ${FACE_WORDS[letter]} ${mv.kind === 'wide' ? 'two layers' : 'face'}`
      : mv.kind === 'inner'
        ? `the inner ${FACE_WORDS[letter.toUpperCase()]} slice`
        : mv.kind === 'slice'
          ? `the ${SLICE_WORDS[letter]}`
          : `the ${CUBE_WORDS[letter]}`;
  return `${text}: turn ${what} ${HOW[mv.amount]}, as seen looking at that side.`;
}

export { describeMove };
