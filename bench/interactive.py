"""The interactive measurements: start, playback and long use. Called by measure.py.

Each program is started with the engine's remote inspector on a private port (inspector.py) and
driven through its page; the inspector is disconnected before anything is measured.
"""
import json
import os
import signal
import statistics
import subprocess
import tempfile
import threading
import time

import inspector
from processes import descendants, memory_kib, private_env, process_table

# The page's background colour, which a window must show before the page itself.
PAGE_BG = '11,12,15'
# A picture shows the page when this share of its pixels equals the settled picture's.
PAGE_SHARE = 0.9

READY_JS = '''JSON.stringify((() => {
  const m = performance.getEntriesByName('qp-ready')[0], n = performance.getEntriesByType('navigation')[0];
  return { origin: performance.timeOrigin, ready: m ? m.startTime : null, state: document.readyState,
           responseEnd: n ? n.responseEnd : null, interactive: n ? n.domInteractive : null,
           loaded: n ? n.loadEventEnd : null, hidden: document.visibilityState, href: location.href };
})())'''


def launch(argv, display, workdir, port, env_dir=None):
    """env_dir: the program's HOME and XDG folders, kept from run to run (a fresh one when None)."""
    if env_dir and os.path.isdir(env_dir):
        env = private_env(env_dir, display, create=False)
    else:
        env = private_env(env_dir or tempfile.mkdtemp(dir=workdir, prefix='env-'), display)
    env['WEBKIT_INSPECTOR_HTTP_SERVER'] = f'127.0.0.1:{port}'
    err = open(os.path.join(workdir, 'stderr'), 'ab')
    return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)


def end(proc):
    """Ends a program and waits until its WebKit helpers are gone, so the next run starts clean."""
    tree = descendants(proc.pid, process_table())
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(os.path.exists(f'/proc/{p}') for p in tree if p != proc.pid):
        time.sleep(0.02)
    for p in tree:
        if p != proc.pid and os.path.exists(f'/proc/{p}'):
            try:
                os.kill(p, signal.SIGKILL)
            except OSError:
                pass


def run_js(port, expression, timeout=30):
    page = inspector.Page(port, timeout)
    try:
        return page.evaluate(expression)
    finally:
        page.close()


def page_info(port, timeout=30):
    return json.loads(run_js(port, READY_JS, timeout))


def tree_ticks(pid):
    table = process_table()
    return sum(table[p][1] for p in descendants(pid, table) if p in table)


def tree_pss_kib(pid):
    table = process_table()
    foreign = any(name.startswith('WebKit') and p not in descendants(pid, table) for p, (_, _, name) in table.items())
    return sum(memory_kib(p)[0] for p in descendants(pid, table)), foreign


def cores_used(pid, seconds):
    """Share of one core used by the whole process tree over `seconds` (CPU ticks / wall time)."""
    t0, c0 = time.monotonic(), tree_ticks(pid)
    time.sleep(seconds)
    t1, c1 = time.monotonic(), tree_ticks(pid)
    return (c1 - c0) / os.sysconf('SC_CLK_TCK') / (t1 - t0)


def loaded(info):
    # The view shows about:blank before the page; that one is complete at once. The page itself
    # comes from whichever address its program serves it at (q-prism's own scheme, the reference
    # programs' scheme).
    return info and info['state'] == 'complete' and not info['href'].startswith('about:')


def wait_ready(port, proc, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and proc.poll() is None:
        time.sleep(1.0)  # seldom: a connection while the page replaces about:blank is a risk
        try:
            info = page_info(port, timeout=2)
            if loaded(info):
                return info
        except (inspector.InspectorError, OSError, ValueError):
            pass
    raise inspector.InspectorError('the page never became ready' if proc.poll() is None else
                                   f'the program ended with status {proc.returncode} while the page loaded')


# --- Start --------------------------------------------------------------------------------------

def start_once(argv, display, workdir, frames_bin, save_dir=None, env_dir=None):
    port = inspector.free_port()
    tsv = os.path.join(workdir, f'frames-{port}.tsv')
    cmd = [frames_bin, tsv, '--period', '8', '--bg', PAGE_BG] + (['--save', save_dir] if save_dir else [])
    if save_dir:
        os.makedirs(save_dir, exist_ok=True)
    watcher = subprocess.Popen(cmd, env={'DISPLAY': display, 'PATH': os.environ.get('PATH', '')},
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seen = []  # (time, share of the picture in one colour)
    threading.Thread(target=lambda: [seen.append(tuple(map(float, line.split()))) for line in watcher.stdout],
                     daemon=True).start()
    time.sleep(0.3)  # the watcher is looking before the program starts

    start, start_real = time.monotonic(), time.time()
    proc = launch(argv, display, workdir, port, env_dir)
    info, deadline = None, start + 90
    # The inspector is attached only once the screen shows a drawn page (not one colour) and has
    # been still for a while, so that it takes no part in the start; then the page says when it
    # was ready. A page that is not ready yet is asked again after the next still second.
    while time.monotonic() < deadline and proc.poll() is None:
        time.sleep(0.1)
        if not seen or seen[-1][1] > 0.97 or time.monotonic() - seen[-1][0] < 1.0:
            continue
        try:
            info = page_info(port, timeout=5)
        except (inspector.InspectorError, OSError, ValueError):
            info = None
        if loaded(info):
            break
    # Two more still seconds after the page was ready: the last picture is the settled page.
    while time.monotonic() < deadline and seen and time.monotonic() - seen[-1][0] < 2.0:
        time.sleep(0.1)
    watcher.send_signal(signal.SIGTERM)
    watcher.wait(30)
    end(proc)

    frames = []
    with open(tsv) as f:
        for line in f:
            t, x, y, w, h, same, bg, light = line.split()
            frames.append({'t': float(t) - start, 'same': float(same), 'bg': float(bg), 'light': float(light)})
    result = {'frames': frames, 'first_window': frames[0]['t'] if frames else None, 'page_frame': None,
              'bad_frames': [], 'ready': None, 'interactive': None, 'navigation': None, 'page_to_ready': None}
    for fr in frames:
        if fr['same'] >= PAGE_SHARE:
            result['page_frame'] = fr['t']
            break
        # Neither the page's colour nor the page: blank (what lay under the window), white, or the
        # toolkit's own background.
        if fr['bg'] < 0.5 and fr['same'] < 0.5:
            result['bad_frames'].append('white' if fr['light'] > 0.5 else 'blank')
    if info:
        spawn_ms = start_real * 1000
        # Where the time to ready goes: up to the page's navigation (the program, the toolkit and
        # the engine's processes starting) and from there on (the page's own files and scripts).
        result['navigation'] = (info['origin'] - spawn_ms) / 1000
        if info.get('ready') is not None:
            result['ready'] = (info['origin'] + info['ready'] - spawn_ms) / 1000
            result['page_to_ready'] = info['ready'] / 1000
        if info.get('interactive'):
            result['interactive'] = (info['origin'] + info['interactive'] - spawn_ms) / 1000
        if info.get('interactive') and info.get('responseEnd') is not None:
            result['page_scripts'] = (info['interactive'] - info['responseEnd']) / 1000
    return result


def measure_start(programs, display, workdir, frames_bin, rounds, series_dir=None):
    """programs: name -> argv. Alternating rounds after one warm-up; medians."""
    results = {name: [] for name in programs}
    names = list(programs)
    # Each program keeps its HOME and caches from run to run, as a user's would: the warm-up is
    # the first start ever (shader and font caches are built), the counted ones are the usual.
    homes = {name: os.path.join(workdir, f'home-{name}') for name in names}
    for rnd in range(rounds + 1):
        order = names if rnd % 2 else names[::-1]
        for name in order:
            save = os.path.join(series_dir, name) if series_dir and rnd == 1 else None
            r = start_once(programs[name], display, workdir, frames_bin, save, homes[name])
            tag = 'warm-up' if rnd == 0 else f'round {rnd}'
            fmt = lambda v: f'{v:6.3f}' if v is not None else '   -  '
            print(f'start    {tag:8} {name:7} window {fmt(r["first_window"])} s  page {fmt(r["page_frame"])} s'
                  f'  ready {fmt(r["ready"] if r["ready"] is not None else r["interactive"])} s'
                  f'  pictures {len(r["frames"]):3}  before the page: {",".join(r["bad_frames"]) or "page colour only"}',
                  flush=True)
            if rnd:
                results[name].append(r)
    return results


def report_start(results, target):
    med = lambda runs, key: statistics.median(r[key] for r in runs if r[key] is not None) \
        if any(r[key] is not None for r in runs) else None
    print(f'\n== start: {len(results["q-prism"])} rounds, medians (from spawn) ==')
    print(f'  {"":8}{"window s":>10}{"page s":>9}{"ready s":>9}{"= navigation":>14}{"+ to ready":>12}'
          f'{"page scripts s":>16}  frames not page-coloured')
    summary = {}
    for name, runs in results.items():
        ready = med(runs, 'ready') or med(runs, 'interactive')
        scripts = [r['page_scripts'] for r in runs if r.get('page_scripts') is not None]
        bad = sum(1 for r in runs if r['bad_frames'])
        kinds = sorted({k for r in runs for k in r['bad_frames']})
        fmt = lambda v, w: f'{v:{w}.3f}' if v is not None else ' ' * (w - 1) + '-'
        print(f'  {name:8}{fmt(med(runs, "first_window"), 10)}{fmt(med(runs, "page_frame"), 9)}{fmt(ready, 9)}'
              f'{fmt(med(runs, "navigation"), 14)}{fmt(med(runs, "page_to_ready"), 12)}'
              f'{fmt(statistics.median(scripts) if scripts else None, 16)}  in {bad} of {len(runs)} runs'
              f'{" (" + ", ".join(kinds) + ")" if kinds else ""}')
        summary[name] = {'page': med(runs, 'page_frame'), 'ready': ready, 'runs_with_bad_frames': bad,
                         'navigation': med(runs, 'navigation'), 'page_to_ready': med(runs, 'page_to_ready')}
    ours, plain = summary['q-prism'], summary['plain']
    ratio = ours['page'] / plain['page'] if ours['page'] and plain['page'] else float('inf')
    summary['ratio'] = ratio
    summary['ready_ratio'] = ours['ready'] / plain['ready'] if ours['ready'] and plain['ready'] else None
    # Each of q-prism's start figures as a share of the plain program's and of the floor's (a
    # WebKitGTK window showing only a picture of the page: what any program on this stack pays).
    refs = [name for name in ('plain', 'floor') if name in summary]
    print(f'  q-prism as a ratio: {"":14}' + ''.join(f'{"/ " + r:>10}' for r in refs))
    for key, label in (('first_window', 'window'), ('page', 'page'), ('ready', 'ready'), ('navigation', 'navigation')):
        value = ours.get(key) if key != 'first_window' else med(results['q-prism'], 'first_window')
        cells = ''
        for r in refs:
            ref = summary[r].get(key) if key != 'first_window' else med(results[r], 'first_window')
            cells += f'{value / ref:10.2f}' if value and ref else f'{"-":>10}'
        print(f'  {label:34}{cells}')
    if 'floor' in summary:
        f = summary['floor']
        summary['floor_ratio'] = ours['page'] / f['page'] if ours['page'] and f['page'] else float('inf')
    return summary


# --- Playback -----------------------------------------------------------------------------------

PLAY_JS = '''(() => {
  document.querySelector('[data-size="3"]').click();
  document.getElementById('scrambleBtn').click();
  document.getElementById('solveBtn').click();
  document.getElementById('playBtn').click();
  return document.getElementById('progressFill').style.width;
})()'''
PROGRESS_JS = "document.getElementById('progressFill').style.width"
TOGGLE_JS = "(document.getElementById('playBtn').click(), document.getElementById('progressFill').style.width)"
VISIBILITY_JS = 'document.visibilityState'


def top_windows(pid, display):
    out = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(pid), '--name', ''],
                         env={'DISPLAY': display, 'PATH': os.environ.get('PATH', '')},
                         capture_output=True, text=True).stdout.split()
    return out


def set_mapped(windows, display, mapped):
    for w in windows:
        subprocess.run(['xdotool', 'windowmap' if mapped else 'windowunmap', w],
                       env={'DISPLAY': display, 'PATH': os.environ.get('PATH', '')}, capture_output=True)


def playback_once(argv, display, workdir, seconds):
    port = inspector.free_port()
    proc = launch(argv, display, workdir, port)
    try:
        wait_ready(port, proc)
        # One connection for the whole run: it sends a click or reads a value now and then and is
        # idle while the CPU is counted.
        page = inspector.Page(port, 10)
        try:
            time.sleep(1.0)
            idle = cores_used(proc.pid, seconds / 2)
            before = page.evaluate(PLAY_JS)
            time.sleep(0.5)
            playing = cores_used(proc.pid, seconds)
            after = page.evaluate(PROGRESS_JS)
            paused_at = page.evaluate(TOGGLE_JS)
            time.sleep(0.5)
            paused = cores_used(proc.pid, seconds / 2)
            still = page.evaluate(PROGRESS_JS)
            page.evaluate(TOGGLE_JS)  # playing again, then hidden
            windows = top_windows(proc.pid, display)
            set_mapped(windows, display, False)
            time.sleep(0.5)
            hidden = cores_used(proc.pid, seconds / 2)
            visibility = page.evaluate(VISIBILITY_JS)
            set_mapped(windows, display, True)
        finally:
            page.close()
    except OSError as e:
        raise inspector.InspectorError(str(e))
    finally:
        end(proc)
    return {'idle': idle, 'playing': playing, 'paused': paused, 'hidden': hidden, 'visibility_hidden': visibility,
            'progress': (before, after), 'paused_moved': paused_at != still}


def retried(run, attempts=3):
    # A connection made while the page replaces about:blank has now and then ended the program
    # under test (a fault of the engine's inspector server, not of the program); try again.
    for attempt in range(attempts):
        try:
            return run()
        except inspector.InspectorError as e:
            print(f'  attempt {attempt + 1} failed: {e}', flush=True)
    raise inspector.InspectorError(f'{attempts} attempts failed')


def measure_playback(programs, display, workdir, rounds, seconds):
    results = {name: [] for name in programs}
    names = list(programs)
    for rnd in range(1, rounds + 1):
        for name in (names if rnd % 2 else names[::-1]):
            try:
                r = retried(lambda: playback_once(programs[name], display, workdir, seconds))
            except inspector.InspectorError as e:
                print(f'playback round {rnd:<2}  {name:7} not measured: {e}', flush=True)
                continue
            print(f'playback round {rnd:<2}  {name:7} idle {r["idle"]:.3f}  playing {r["playing"]:.3f}'
                  f'  paused {r["paused"]:.3f}  hidden {r["hidden"]:.3f} cores'
                  f'  (progress {r["progress"][0]} -> {r["progress"][1]}, hidden page says {r["visibility_hidden"]})',
                  flush=True)
            results[name].append(r)
    return results


def report_playback(results):
    print(f'\n== playback: {len(results["q-prism"])} rounds, medians, share of one core for the whole tree ==')
    print(f'  {"":8}{"idle":>8}{"playing":>9}{"paused":>8}{"hidden":>8}')
    summary = {}
    for name, runs in results.items():
        if not runs:
            print(f'  {name:8} not measured')
            summary[name] = None
            continue
        m = {k: statistics.median(r[k] for r in runs) for k in ('idle', 'playing', 'paused', 'hidden')}
        print(f'  {name:8}{m["idle"]:8.3f}{m["playing"]:9.3f}{m["paused"]:8.3f}{m["hidden"]:8.3f}')
        summary[name] = m
    moved = [r for r in results.get('q-prism', []) if r['progress'][0] == r['progress'][1]]
    if moved:
        print(f'  note: in {len(moved)} runs the progress bar did not move while "playing" was measured.')
    return summary


# --- Long use -----------------------------------------------------------------------------------

# One step of a user's session each, picked in turn; each leaves the page usable for the next.
LONG_STEPS = [
    "document.querySelector('[data-size=\"SIZE\"]').click()",
    "document.querySelector('[data-method=\"METHOD\"]').click()",
    "(document.getElementById('scrambleBtn').click(), document.getElementById('solveBtn').click())",
    "document.getElementById('playBtn').click()",
    "document.getElementById('playBtn').click()",
    "(document.getElementById('nextBtn').click(), document.getElementById('nextBtn').click(),"
    " document.getElementById('prevBtn').click())",
    "document.getElementById('backToPaint').click()",
    "document.getElementById('practiceBtn').click()",
    "[...document.querySelectorAll('.ex')][DRILL].click()",
    "document.getElementById('playBtn').click()",
    "document.getElementById('practiceBtn').click()",
    "[...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Full solve')).click()",
    "(() => { document.getElementById('speed').value = '480';"
    " for (let i = 0; i < 60 && !document.getElementById('timerDigits'); i++) document.getElementById('nextBtn').click();"
    " const b = document.querySelector('#card .row .btn'); if (b) b.click(); })()",
    "(() => { const b = document.querySelector('#card .row .btn'); if (b) b.click();"
    " document.getElementById('speed').value = '90'; })()",
    "document.getElementById('backToPaint').click()",
]


def window_median(fine, t0, t1):
    """Median tree PSS of the samples taken from t0 to t1 seconds, and whether any of them shared
    libraries with someone else's WebKit; None when there are none."""
    within = [(pss, foreign) for t, pss, foreign in fine if t0 <= t < t1]
    if not within:
        return None
    return statistics.median(p for p, _ in within), any(f for _, f in within)


def measure_long(argv, display, workdir, minutes, step_seconds=2.0):
    """The tree's PSS over the second minute and over the last minute, each the median of samples
    taken every 10 s: one sample catches whatever the page happens to be doing at that moment (a
    solve being built, the timer's drawer), which moves it by 30 MiB either way."""
    port = inspector.free_port()
    proc = launch(argv, display, workdir, port)
    samples, fine, errors, steps = [], [], 0, 0
    try:
        wait_ready(port, proc)
        start = time.monotonic()
        first, page = None, None
        while time.monotonic() - start < minutes * 60 and proc.poll() is None:
            i = steps % len(LONG_STEPS)
            cycle = steps // len(LONG_STEPS)
            js = (LONG_STEPS[i].replace('SIZE', str((2, 3, 4)[cycle % 3]))
                  .replace('METHOD', ('beginner', 'speed')[cycle % 2]).replace('DRILL', str(cycle % 3)))
            try:
                if page is None:
                    page = inspector.Page(port, 10)
                page.evaluate(js)
            except (inspector.InspectorError, OSError) as e:
                errors += 1
                if page is not None:
                    page.close()
                page = None
                if errors <= 3:
                    print(f'  long: step {i} failed: {e}', flush=True)
            steps += 1
            time.sleep(step_seconds)
            elapsed = time.monotonic() - start
            if not fine or elapsed - fine[-1][0] >= 10:
                fine.append((elapsed, *tree_pss_kib(proc.pid)))
            if first is None and elapsed >= 120:
                first = window_median(fine, 60, 120)
                print(f'  long: over the second minute, tree PSS {first[0] / 1024:.1f} MiB (median)', flush=True)
            if not samples or elapsed - samples[-1][0] >= 60:
                samples.append(fine[-1][:2])
                print(f'  long: {elapsed / 60:5.1f} min  tree PSS {fine[-1][1] / 1024:6.1f} MiB  steps {steps}', flush=True)
        if page is not None:
            page.close()
        last = window_median(fine, time.monotonic() - start - 60, float('inf'))
        alive = proc.poll() is None
    finally:
        end(proc)
    return {'first': first, 'last': last, 'steps': steps, 'errors': errors, 'alive': alive, 'samples': samples}
