// The page is plain scripts (they run while the page is parsed, so the page is
// fully wired before it reports that it has loaded), but each file still names
// what it needs and hands back what it gives: `QPrism.define(name, needs, make)`.
// A file loaded before something it needs fails at once with a message that
// says which, instead of reading an undefined name later.
(function (global) {
  'use strict';
  const modules = new Map();

  function use(name) {
    if (!modules.has(name)) throw new Error(`Q-Prism: "${name}" is not loaded yet`);
    return modules.get(name);
  }

  function define(name, needs, make) {
    if (modules.has(name)) throw new Error(`Q-Prism: "${name}" is defined twice`);
    const given = make(...needs.map((n) => {
      if (!modules.has(n)) throw new Error(`Q-Prism: "${name}" needs "${n}", which is not loaded before it`);
      return modules.get(n);
    }));
    modules.set(name, Object.freeze({ ...(given || {}) }));
  }

  global.QPrism = { define, use };
})(globalThis);
