#!/usr/bin/env node
// Writes web/scramble/tables4.bin: the 4×4 random-state solver's distance
// tables (web/search/four/random-state-4x4.js), built by that code, so that the
// page's scramble worker fetches them instead of spending most of its first
// seconds building them. Run it after changing how a table is built; the web
// tests fail while the shipped file differs from what the code builds.
import { writeFileSync } from 'node:fs';
import { buildShipped4 } from '../web/search/four/random-state-4x4.js';

const out = new URL('../web/scramble/tables4.bin', import.meta.url);
const bytes = buildShipped4();
writeFileSync(out, bytes);
console.log(`wrote ${out.pathname}: ${bytes.length} bytes`);
