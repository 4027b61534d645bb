#!/usr/bin/env node
// Writes web/tables.js: the distance tables the 4×4 centre stages walk,
// built by the engine's own code, so that the page need not build them on
// its first 4×4 solve. Run it after changing how centres are built; the web
// tests fail while the shipped tables differ from what the code builds.
import { writeFileSync } from 'node:fs';

const { default: Q } = await import('../tests/web/load.mjs');
const centres = Q.centreTablesPacked();
const body = centres.map((t) => `      '${t}',`).join('\n');
const text = `// Made by scripts/make-tables.mjs from the engine's own code: do not edit.
// Distance tables for building the 4×4 centres, one base-36 digit per
// arrangement of four centre pieces, in the order the centres are built.
QPrism.define('tables', [], function () {
  'use strict';
  return {
    centres4: [
${body}
    ],
  };
});
`;
writeFileSync(new URL('../web/tables.js', import.meta.url), text);
console.log(`web/tables.js: ${centres.length} centre tables, ${centres.reduce((n, t) => n + t.length, 0)} entries`);
