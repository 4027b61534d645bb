// The page: paint or scramble a cube, solve it stage by stage, play the
// solution back, and practise. Everything the buttons do happens at once in
// their click handlers, so the page state is always what it shows.
(function (ns) {
  'use strict';
  const { COLOR_HEX, COLOR_NAMES, applyMoves, geometry, isSolved, randomScramble, solvedState, splitMoves, drawCube, stickerAt, solve, stagesFor, validate, describeMove } = ns;

  const $ = (id) => document.getElementById(id);
  const el = (tag, props = {}, ...children) => {
    const e = Object.assign(document.createElement(tag), props);
    for (const c of children) if (c != null) e.append(c);
    return e;
  };

  const app = {
    N: 3,
    method: 'beginner',
    state: solvedState(3),
    scramble: null,
    paintColour: 2,
    rects: [],
    highlight: null,
    view: 'paint',
  };

  // --- Drawing ----------------------------------------------------------------

  const canvas = document.querySelector('.qp-canvas');

  function draw() {
    const fixed = app.view === 'paint' && app.N % 2 === 1 ? new Set(geometry(app.N).pieces.centres) : null;
    app.rects = drawCube(canvas, app.N, app.state, { highlight: app.highlight, fixed });
  }

  new ResizeObserver(draw).observe(canvas);

  // --- Size, method, views ---------------------------------------------------------

  function setSize(N) {
    stopPlay();
    app.N = N;
    app.state = solvedState(N);
    app.scramble = null;
    app.highlight = null;
    player.solution = null;
    showView('paint');
    showMessage('');
    $('scrambleText').textContent = '—';
    $('turnHelp').textContent =
      N === 4
        ? "Faces U R F D L B, wide turns Rw Uw…, inner slices r u f d l b, cube turns x y z; ' turns back, 2 twice."
        : N === 3
          ? "Faces U R F D L B, middle slices M E S, cube turns x y z; ' turns back, 2 twice."
          : "Faces U R F D L B, cube turns x y z; ' turns back, 2 twice.";
    markChoices();
    draw();
  }

  function setMethod(m) {
    app.method = m;
    markChoices();
    renderExercises();
  }

  function markChoices() {
    for (const b of document.querySelectorAll('[data-size]')) b.setAttribute('aria-pressed', String(Number(b.dataset.size) === app.N));
    for (const b of document.querySelectorAll('[data-method]')) b.setAttribute('aria-pressed', String(b.dataset.method === app.method));
    renderExercises();
  }

  function showView(v) {
    app.view = v;
    $('paint').hidden = v !== 'paint';
    $('solveView').hidden = v !== 'solve';
    $('canvasHint').textContent =
      v === 'paint' ? 'Pick a colour, then click stickers to paint your own cube.' : 'Follow the card: each step names its algorithm.';
    draw();
  }

  function showMessage(text) {
    const m = $('paintMsg');
    m.textContent = text;
    m.hidden = !text;
  }

  // --- Painting ----------------------------------------------------------------

  function buildPalette() {
    const pal = $('palette');
    COLOR_HEX.forEach((hex, c) => {
      const b = el('button', { type: 'button', className: 'swatch', title: COLOR_NAMES[c] });
      b.style.background = hex;
      b.setAttribute('role', 'radio');
      b.setAttribute('aria-label', COLOR_NAMES[c]);
      b.addEventListener('click', () => {
        app.paintColour = c;
        markPalette();
      });
      pal.append(b);
    });
    markPalette();
  }

  function markPalette() {
    [...$('palette').children].forEach((b, c) => b.setAttribute('aria-checked', String(c === app.paintColour)));
  }

  canvas.addEventListener('click', (ev) => {
    if (app.view !== 'paint') return;
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const i = stickerAt(app.rects, (ev.clientX - r.left) * dpr, (ev.clientY - r.top) * dpr);
    if (i < 0) return;
    if (app.N % 2 === 1 && geometry(app.N).pieces.centres.includes(i)) {
      showMessage('The centres never move: they say which colour each face gets. Hold your cube the same way.');
      return;
    }
    if (app.state[i] === app.paintColour) return;
    app.state = Uint8Array.from(app.state);
    app.state[i] = app.paintColour;
    app.scramble = null;
    $('scrambleText').textContent = 'Painted by hand';
    showMessage('');
    draw();
  });

  // --- Scramble, turns, solve ----------------------------------------------------

  function scramble() {
    stopPlay();
    const moves = randomScramble(app.N);
    app.state = applyMoves(app.N, solvedState(app.N), moves);
    app.scramble = moves;
    app.highlight = null;
    $('scrambleText').textContent = moves.join(' ');
    showMessage('');
    draw();
  }

  $('turnForm').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const moves = splitMoves($('turnInput').value.trim());
    try {
      const next = applyMoves(app.N, app.state, moves);
      app.state = next;
      $('turnInput').value = '';
      showMessage('');
    } catch (e) {
      showMessage(e.message);
    }
    draw();
  });

  function solveNow() {
    stopPlay();
    const check = validate(app.N, app.state);
    if (!check.ok) {
      showMessage(`This cube cannot be solved as painted. ${check.message}`);
      return;
    }
    let solution;
    try {
      solution = solve(app.N, app.state, app.method);
    } catch (e) {
      showMessage(`Sorry, the solver failed: ${e.message}`);
      return;
    }
    const methodName = `${app.N}×${app.N} ${app.method === 'speed' ? 'speed method' : 'beginner method'}${app.N === 4 ? ', by reduction' : ''}`;
    load(solution, { title: `Solution · ${methodName}` });
  }

  // --- Playback ------------------------------------------------------------------

  const player = {
    solution: null,
    timeline: [], // one entry per move: {stage, step, index}
    states: [], // states[p]: the cube after p moves
    pos: 0,
    timer: 0,
    onEnd: null,
  };

  function load(solution, { title, onEnd = null } = {}) {
    player.solution = solution;
    player.onEnd = onEnd;
    player.timeline = [];
    player.states = [app.state];
    let s = app.state;
    solution.stages.forEach((stage, si) =>
      stage.steps.forEach((step, sti) =>
        step.moves.forEach((mv, k) => {
          player.timeline.push({ stage: si, step: sti, index: k, move: mv });
          s = applyMoves(app.N, s, [mv]);
          player.states.push(s);
        }),
      ),
    );
    player.pos = 0;
    player.ended = false;
    $('solveTitle').textContent = title;
    $('solveSummary').textContent = solution.summary;
    renderStages();
    showView('solve');
    seek(0);
  }

  function seek(p) {
    const prev = player.pos;
    player.pos = Math.max(0, Math.min(p, player.timeline.length));
    app.state = player.states[player.pos];
    app.highlight = player.pos !== prev || player.pos > 0 ? changed(player.states[Math.max(0, player.pos - 1)], app.state) : null;
    const total = player.timeline.length;
    $('progressFill').style.width = `${total ? Math.round((player.pos / total) * 1000) / 10 : 100}%`;
    renderCard();
    markStages();
    draw();
    if (player.pos === total && !player.ended) {
      player.ended = true;
      stopPlay();
      if (player.onEnd) player.onEnd();
    }
  }

  function changed(a, b) {
    const set = new Set();
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) set.add(i);
    return set;
  }

  const speed = () => Math.max(10, Number($('speed').value) || 90);
  // A script may set the slider's value without an input event; the label follows at each step.
  const showSpeed = () => ($('speedLabel').textContent = `${speed()} moves/min`);

  function tick() {
    if (player.pos >= player.timeline.length) return stopPlay();
    showSpeed();
    seek(player.pos + 1);
    if (player.timer) player.timer = setTimeout(tick, 60000 / speed());
  }

  function play() {
    if (player.timer) return stopPlay();
    if (!player.solution) return;
    if (player.pos >= player.timeline.length) seek(0);
    $('playBtn').textContent = 'Pause';
    player.timer = setTimeout(tick, Math.min(400, 60000 / speed()));
  }

  function stopPlay() {
    clearTimeout(player.timer);
    player.timer = 0;
    $('playBtn').textContent = 'Play';
  }

  function stageStart(si) {
    return player.timeline.findIndex((t) => t.stage === si);
  }

  function renderStages() {
    const box = $('stages');
    box.replaceChildren();
    player.solution.stages.forEach((stage, si) => {
      const n = stage.steps.reduce((a, s) => a + s.moves.length, 0);
      const head = el(
        'button',
        { type: 'button', className: 'stage-head' },
        el('span', { className: 'stage-num', textContent: String(si + 1) }),
        el('span', { className: 'stage-name', textContent: stage.name }),
        el('span', { className: 'stage-count', textContent: n ? `${n} moves` : 'done' }),
      );
      head.addEventListener('click', () => {
        stopPlay();
        const start = stageStart(si);
        if (start >= 0) seek(start);
      });
      box.append(el('div', { className: 'stage' }, head));
    });
    if (!player.solution.stages.length) box.append(el('p', { className: 'muted', textContent: 'Nothing to do: the cube is solved.' }));
  }

  function markStages() {
    const cur = player.timeline[player.pos]?.stage ?? -1;
    [...$('stages').children].forEach((row, si) => {
      if (si === cur && !row.classList.contains('current')) row.scrollIntoView({ block: 'nearest' });
      row.classList.toggle('current', si === cur);
      const start = stageStart(si);
      row.classList.toggle('past', start >= 0 && (cur === -1 || si < cur) && player.pos > start);
    });
  }

  function renderCard() {
    const card = $('card');
    const p = player.pos;
    const sol = player.solution;
    const total = player.timeline.length;
    if (p >= total) {
      if (player.onEnd && player.ended) return; // the exercise owns the card now
      card.replaceChildren(
        el('div', { className: 'card-stage', textContent: total ? 'Done' : 'Already solved' }),
        el('div', { className: 'big whole solved', textContent: isSolved(app.state, app.N) ? 'Solved' : 'Done' }),
        el('p', { className: 'muted', textContent: total ? `${sol.summary}. Press Play to watch it again.` : 'There is nothing to turn.' }),
      );
      return;
    }
    // The step that the next move belongs to; once inside a step, the move
    // just made is shown on its own.
    const at = player.timeline[p];
    const inside = p > 0 && player.timeline[p - 1].stage === at.stage && player.timeline[p - 1].step === at.step;
    const cur = inside ? player.timeline[p - 1] : at;
    const stage = sol.stages[cur.stage];
    const step = stage.steps[cur.step];
    const movesRow = el('div', { className: 'alg mono' });
    step.moves.forEach((mv, k) => {
      const done = inside ? k <= cur.index : false;
      movesRow.append(el('span', { className: done ? 'mv done' : k === (inside ? cur.index + 1 : 0) ? 'mv next' : 'mv', textContent: mv }), ' ');
    });
    const big = inside
      ? el('div', { className: 'big', textContent: cur.move })
      : el('div', { className: 'big whole', textContent: step.moves.join(' ') });
    card.replaceChildren(
      el('div', { className: 'card-stage', textContent: `Stage ${cur.stage + 1} of ${sol.stages.length} · ${stage.name}` }),
      el('div', { className: 'alg-name', textContent: step.name }),
      big,
      movesRow,
      el('p', { className: 'explain', textContent: inside ? describeMove(cur.move) : stage.goal }),
    );
  }

  // --- Practice ------------------------------------------------------------------

  const TIMES_KEY = 'qprism.times';

  function loadTimes() {
    try {
      return JSON.parse(localStorage.getItem(TIMES_KEY)) || [];
    } catch {
      return [];
    }
  }

  function saveTime(t) {
    const list = [{ size: app.N, ms: t, at: Date.now() }, ...loadTimes()].slice(0, 50);
    try {
      localStorage.setItem(TIMES_KEY, JSON.stringify(list));
    } catch {
      // Storage can be unavailable (private sessions); the time still shows.
    }
    renderTimes();
  }

  const fmt = (ms) => (ms / 1000).toFixed(2);

  function renderTimes() {
    const mine = loadTimes().filter((t) => t.size === app.N);
    const box = $('timesList');
    if (!mine.length) {
      box.textContent = `No timed ${app.N}×${app.N} solves yet.`;
      return;
    }
    const best = Math.min(...mine.map((t) => t.ms));
    const last5 = mine.slice(0, 5);
    const avg = last5.reduce((a, t) => a + t.ms, 0) / last5.length;
    box.textContent = `Best ${fmt(best)} · mean of last ${last5.length} ${fmt(avg)} · last ${last5.map((t) => fmt(t.ms)).join(', ')}`;
  }

  function renderExercises() {
    const box = $('exercises');
    if (!box) return;
    box.replaceChildren();
    const sizeName = `${app.N}×${app.N}`;
    $('drawerTitle').textContent = `Practice · ${sizeName}${app.method === 'speed' ? ' speed' : ' beginner'}`;
    $('drawerIntro').textContent = 'Drill one stage on a cube set up just before it, or do a full timed solve.';
    const stages = stagesFor(app.N, app.method);
    stages.forEach((stage, si) => {
      const b = el(
        'button',
        { type: 'button', className: 'ex' },
        el('span', { className: 'ex-title', textContent: `Stage ${si + 1}: ${stage.name}` }),
        el('span', { className: 'ex-sub', textContent: stage.goal }),
      );
      b.addEventListener('click', () => startStageDrill(si));
      box.append(b);
    });
    const full = el(
      'button',
      { type: 'button', className: 'ex full' },
      el('span', { className: 'ex-title', textContent: 'Full solve' }),
      el('span', { className: 'ex-sub', textContent: 'Apply the scramble move by move, then solve it against the clock.' }),
    );
    full.addEventListener('click', startFullSolve);
    box.append(full);
    renderTimes();
  }

  function openDrawer() {
    stopPlay();
    renderExercises();
    $('drawer').hidden = false;
    $('drawer').classList.add('open');
  }

  function closeDrawer() {
    $('drawer').hidden = true;
    $('drawer').classList.remove('open');
  }

  // Sets up a random cube solved up to the chosen stage and plays that stage.
  function startStageDrill(si) {
    closeDrawer();
    stopTimer();
    for (;;) {
      const moves = randomScramble(app.N);
      const start = applyMoves(app.N, solvedState(app.N), moves);
      const full = solve(app.N, start, app.method);
      const before = full.stages.slice(0, si).flatMap((st) => st.steps.flatMap((step) => step.moves));
      const stage = full.stages[si];
      if (!stage.steps.length) continue; // already done by luck: pick another cube
      app.state = applyMoves(app.N, start, before);
      app.scramble = null;
      const n = stage.steps.reduce((a, s) => a + s.moves.length, 0);
      load(
        { N: app.N, stages: [stage], moveCount: n, summary: `${n} moves in 1 of ${full.stages.length} stages` },
        { title: `Practice · ${stage.name}` },
      );
      return;
    }
  }

  function startFullSolve() {
    closeDrawer();
    stopTimer();
    const moves = randomScramble(app.N);
    app.state = solvedState(app.N);
    app.scramble = moves;
    load(
      {
        N: app.N,
        stages: [{ name: 'Scramble', goal: 'Turn your cube along with these moves, then solve it against the clock.', steps: [{ name: 'Scramble', moves }] }],
        moveCount: moves.length,
        summary: `${moves.length} scramble moves, then a timed solve in your own stages`,
      },
      {
        title: `Practice · Full solve ${app.N}×${app.N}`,
        onEnd: showTimer,
      },
    );
  }

  const timer = { start: 0, raf: 0, running: false };

  function showTimer() {
    const digits = el('div', { id: 'timerDigits', className: 'timer-digits mono', textContent: '0.00' });
    const go = el('button', { type: 'button', className: 'btn primary', textContent: 'Start' });
    go.addEventListener('click', toggleTimer);
    $('card').replaceChildren(
      el('div', { className: 'card-stage', textContent: 'Timed solve' }),
      digits,
      el('p', { className: 'muted', textContent: 'Scrambled. Press Space or Start, solve, then press again to stop.' }),
      el('div', { className: 'row' }, go),
    );
  }

  function toggleTimer() {
    const digits = $('timerDigits');
    if (!digits) return;
    const btn = $('card').querySelector('.row .btn');
    if (!timer.running) {
      timer.running = true;
      timer.start = performance.now();
      btn.textContent = 'Stop';
      const frame = () => {
        digits.textContent = fmt(performance.now() - timer.start);
        if (timer.running) timer.raf = requestAnimationFrame(frame);
      };
      frame();
    } else {
      const t = performance.now() - timer.start;
      stopTimer();
      digits.textContent = fmt(t);
      btn.textContent = 'Start';
      saveTime(t);
    }
  }

  function stopTimer() {
    timer.running = false;
    cancelAnimationFrame(timer.raf);
  }

  // --- Wiring --------------------------------------------------------------------

  for (const b of document.querySelectorAll('[data-size]')) b.addEventListener('click', () => setSize(Number(b.dataset.size)));
  for (const b of document.querySelectorAll('[data-method]')) b.addEventListener('click', () => setMethod(b.dataset.method));
  $('scrambleBtn').addEventListener('click', scramble);
  $('solveBtn').addEventListener('click', solveNow);
  $('resetBtn').addEventListener('click', () => setSize(app.N));
  $('backToPaint').addEventListener('click', () => {
    stopPlay();
    stopTimer();
    closeDrawer();
    app.highlight = null;
    showView('paint');
  });
  $('playBtn').addEventListener('click', play);
  $('nextBtn').addEventListener('click', () => player.solution && seek(player.pos + 1));
  $('prevBtn').addEventListener('click', () => {
    stopPlay();
    if (player.solution) seek(player.pos - 1);
  });
  $('speed').addEventListener('input', showSpeed);
  $('practiceBtn').addEventListener('click', openDrawer);
  $('drawerClose').addEventListener('click', closeDrawer);
  $('drawer').addEventListener('click', (ev) => ev.target === $('drawer') && closeDrawer());
  document.addEventListener('keydown', (ev) => {
    if (ev.target instanceof HTMLInputElement) return;
    if (ev.code === 'Space' && $('timerDigits')) {
      ev.preventDefault();
      toggleTimer();
    } else if (ev.key === 'Escape') closeDrawer();
    else if (app.view === 'solve' && ev.key === 'ArrowRight') $('nextBtn').click();
    else if (app.view === 'solve' && ev.key === 'ArrowLeft') $('prevBtn').click();
  });

  buildPalette();
  showSpeed();
  setSize(3);
  // The moment the page answers input; the benchmark reads it to time the start.
  performance.mark('qp-ready');
})((globalThis.QPrism ??= {}));
