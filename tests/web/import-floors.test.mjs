// The page's modules stand on floors, and a module imports only from its own
// floor or those below: model and devices (what a timer or a cube sends, read
// without the page) < search < engine and scramble < view < player < page <
// practice < entry (main.js and the workers). The loose files beside
// main.js (the shell's contract, saving a text, error words) stand below
// everything and import only each other. The page's counterpart of the
// include check in src/.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, normalize, relative } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../../web/', import.meta.url));

const FLOORS = { model: 1, devices: 1, search: 2, engine: 3, scramble: 3, view: 4, player: 5, page: 6, practice: 7 };
const LOOSE = 0;
const ENTRY = 8;

// The floor of a file named relative to web/, or undefined for a folder no floor names.
function floorOf(file) {
  const parts = file.split('/');
  if (parts.length === 1) return file === 'main.js' ? ENTRY : LOOSE;
  if (/-worker\.js$/.test(file)) return ENTRY;
  return FLOORS[parts[0]];
}

// Every module a source names: static imports and re-exports, and dynamic
// import() of a fixed text. A worker started by URL is an entry of its own,
// not an import.
const IMPORT = /(?:\bimport\s*(?:[\w*{}\s,$]+\s*from\s*)?|\bexport\s*[\w*{}\s,$]*\s*from\s*|\bimport\s*\(\s*)(['"])(\.{1,2}\/[^'"]+)\1/g;
function importsOf(file, source) {
  const code = source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  return [...code.matchAll(IMPORT)].map((m) => normalize(join(dirname(file), m[2])).split('\\').join('/'));
}

// The arrows that point up: "from -> to" for each import of a higher floor,
// or of a folder that has no floor.
function upArrows(files) {
  const out = [];
  for (const [file, source] of Object.entries(files)) {
    const mine = floorOf(file);
    for (const to of importsOf(file, source)) {
      const theirs = floorOf(to);
      if (mine === undefined || theirs === undefined || theirs > mine) out.push(`${file} -> ${to}`);
    }
  }
  return out;
}

function webFiles(dir = web) {
  const files = {};
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) Object.assign(files, webFiles(path));
    else if (entry.name.endsWith('.js')) files[relative(web, path).split('\\').join('/')] = readFileSync(path, 'utf8');
  }
  return files;
}


test('the checker finds an arrow up, in each way a module can name another', () => {
  const cases = [
    // [files, arrows it must find]
    [{ 'view/a.js': "import { app } from '../page/page-state.js';" }, ['view/a.js -> page/page-state.js']],
    [{ 'model/a.js': "export { x } from '../engine/solver.js';" }, ['model/a.js -> engine/solver.js']],
    [{ 'player/a.js': "const m = await import('../practice/practice.js');" }, ['player/a.js -> practice/practice.js']],
    [{ 'dom-help.js': "import './view/dom.js';" }, ['dom-help.js -> view/dom.js']],
    [{ 'newroom/a.js': "import '../model/notation.js';" }, ['newroom/a.js -> model/notation.js']],
    // Down, sideways on one floor, into an entry by URL, and in a comment: none.
    [{ 'page/a.js': "import { x } from '../view/dom.js';\nimport { y } from './b.js';" }, []],
    [{ 'engine/a.js': "import { x } from '../scramble/hold.js';" }, []],
    [{ 'page/a.js': "new Worker(new URL('../engine/shortest-worker.js', import.meta.url));" }, []],
    [{ 'model/a.js': "// once: import { x } from '../page/page-state.js';" }, []],
    [{ 'main.js': "import './practice/practice.js';", 'engine/x-worker.js': "import '../practice/store.js';" }, []],
  ];
  for (const [files, arrows] of cases) assert.deepEqual(upArrows(files), arrows, JSON.stringify(files));
});

test('no module of web/ imports from a floor above its own', () => {
  const files = webFiles();
  assert.ok(Object.keys(files).length > 50, 'the web folder was read');
  const found = upArrows(files);
  assert.deepEqual(found, [], 'arrows pointing up');
});
