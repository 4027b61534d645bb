// Plain-language descriptions of moves for the step card.
QPrism.define('words', [], function () {
  'use strict';

  const FACE_WORDS = { U: 'top', D: 'bottom', R: 'right', L: 'left', F: 'front', B: 'back' };
  const SLICE_WORDS = { M: 'middle slice (like L)', E: 'middle layer (like D)', S: 'middle slice (like F)' };
  const CUBE_WORDS = { x: 'whole cube (like R)', y: 'whole cube (like U)', z: 'whole cube (like F)' };

  function describeMove(mv) {
    const m = /^([URFDLB])(w?)|^([urfdlb])|^([MES])|^([xyz])/.exec(mv);
    if (!m) return mv;
    const what = m[1]
      ? `the ${FACE_WORDS[m[1]]} ${m[2] ? 'two layers' : 'face'}`
      : m[3]
        ? `the inner ${FACE_WORDS[m[3].toUpperCase()]} slice`
        : m[4]
          ? `the ${SLICE_WORDS[m[4]]}`
          : `the ${CUBE_WORDS[m[5]]}`;
    const how = mv.includes('2') ? 'half a turn' : mv.endsWith("'") ? 'a quarter turn anticlockwise' : 'a quarter turn clockwise';
    return `${mv}: turn ${what} ${how}, as seen looking at that side.`;
  }

  return { describeMove };
});
