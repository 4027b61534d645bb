#!/usr/bin/env node
// Writes web/scramble/tables3.bin: the 3×3 two-phase search's pruning tables
// (web/search/tables-3x3.js), built by that code, so that the page reads
// them at start instead of spending most of its first half second building
// them. Run it after changing how a table is built; the web tests fail
// while the shipped file differs from what the code builds.
import { writeFileSync } from 'node:fs';
import { buildShipped3 } from '../web/search/tables-3x3.js';

const out = new URL('../web/scramble/tables3.bin', import.meta.url);
const bytes = buildShipped3();
writeFileSync(out, bytes);
console.log(`wrote ${out.pathname}: ${bytes.length} bytes`);
