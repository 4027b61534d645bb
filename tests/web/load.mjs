// Loads the page's scripts in the order the page does and hands back the
// namespace they fill.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
for (const f of ['cube', 'search', 'pieces', 'validate', 'solve2', 'solve3', 'solve4', 'solver']) require(`../../web/${f}.js`);

export default globalThis.QPrism;
