#!/usr/bin/env python3
"""Runs q-prism and the floor program alternately and compares wall time and whole-tree memory.

Invoked by run.sh, which builds both programs and provides the X server.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SELFTEST_WAIT = 4.0
TOUR_WAIT = 5 * 0.4
TARGET_TIME = 1.2
TARGET_MEMORY = 1.1


def process_table():
    """pid -> (parent pid, CPU clock ticks used so far, name), for every process visible now."""
    table = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open(f'/proc/{name}/stat', 'rb') as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; the fields after the last ')' do not.
        fields = stat[stat.rfind(b')') + 2:].split()
        comm_ = stat[stat.find(b'(') + 1:stat.rfind(b')')].decode(errors='replace')
        table[int(name)] = (int(fields[1]), int(fields[11]) + int(fields[12]), comm_)
    return table


def descendants(root, table):
    children = {}
    for pid, (ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    found, stack = [], [root]
    while stack:
        pid = stack.pop()
        found.append(pid)
        stack.extend(children.get(pid, ()))
    return found


def memory_kib(pid):
    """(PSS, USS) of one process."""
    pss = uss = 0
    try:
        with open(f'/proc/{pid}/smaps_rollup', 'rb') as f:
            for line in f:
                if line.startswith(b'Pss:'):
                    pss = int(line.split()[1])
                elif line.startswith((b'Private_Clean:', b'Private_Dirty:')):
                    uss += int(line.split()[1])
    except OSError:
        pass
    return pss, uss


def comm(pid):
    try:
        with open(f'/proc/{pid}/comm') as f:
            return f.read().strip()
    except OSError:
        return '?'


def private_env(base, display):
    """A fresh HOME and XDG folders for one run, so no run sees another's caches."""
    env = {k: v for k, v in os.environ.items()
           if k not in ('DBUS_SESSION_BUS_ADDRESS', 'WAYLAND_DISPLAY', 'GDK_BACKEND')
           and not k.startswith('XDG_')}
    for sub in ('home', 'config', 'data', 'cache', 'runtime'):
        os.makedirs(os.path.join(base, sub), mode=0o700)
    env.update(HOME=os.path.join(base, 'home'), XDG_CONFIG_HOME=os.path.join(base, 'config'),
               XDG_DATA_HOME=os.path.join(base, 'data'), XDG_CACHE_HOME=os.path.join(base, 'cache'),
               XDG_RUNTIME_DIR=os.path.join(base, 'runtime'), DISPLAY=display, GTK_A11Y='none')
    return env


def run_once(argv, display, workdir, interval):
    env = private_env(tempfile.mkdtemp(dir=workdir, prefix='env-'), display)
    out = open(os.path.join(workdir, 'stdout'), 'w+b')
    err = open(os.path.join(workdir, 'stderr'), 'ab')
    ended = {}

    start, start_real = time.monotonic(), time.time()
    proc = subprocess.Popen(argv, env=env, stdout=out, stderr=err, stdin=subprocess.DEVNULL)

    def wait():
        proc.wait()
        ended['t'] = time.monotonic()

    waiter = threading.Thread(target=wait)
    waiter.start()
    peak, peak_parts, tree, first_seen, ticks, peak_uss, foreign = 0, {}, set(), {}, {}, 0, set()
    while 't' not in ended:
        table = process_table()
        pids = descendants(proc.pid, table)
        ticks.update((pid, table[pid][1]) for pid in pids if pid in table)
        # PSS splits shared pages among every process that maps them, here or not: someone else's
        # WebKit running meanwhile lowers ours. Such runs are counted and reported.
        foreign.update(pid for pid, (_, _, name) in table.items() if name.startswith('WebKit') and pid not in pids)
        mem = {pid: memory_kib(pid) for pid in pids}
        parts = {pid: m[0] for pid, m in mem.items()}
        peak_uss = max(peak_uss, sum(m[1] for m in mem.values()))
        for pid in set(pids) - tree:
            first_seen.setdefault(comm(pid), time.monotonic() - start)
        tree.update(pids)
        total = sum(parts.values())
        if total > peak:
            peak, peak_parts = total, {f'{comm(p)}[{p}]': k for p, k in parts.items() if k}
        time.sleep(interval)
    waiter.join()
    wall = ended['t'] - start

    # WebKit's helpers outlive the UI process by a moment; the next run must not overlap them.
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(os.path.exists(f'/proc/{p}') for p in tree if p != proc.pid):
        time.sleep(0.02)

    out.seek(0)
    line = out.read().decode(errors='replace').strip().splitlines()
    out.close()
    err.close()
    return {'wall': wall, 'peak_kib': peak, 'peak_parts': peak_parts, 'status': proc.returncode,
            'cpu': sum(ticks.values()) / os.sysconf('SC_CLK_TCK'), 'peak_uss_kib': peak_uss,
            'foreign_webkit': len(foreign),
            'line': line[0] if line else '', 'first_seen': first_seen, 'start_real': start_real}


def digest(path):
    try:
        with open(path, 'rb') as f:
            return hashlib.sha256(f.read()).hexdigest()[:16]
    except OSError:
        return None


def tour_digest(folder):
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    return ','.join(f'{n}:{digest(os.path.join(folder, n))}' for n in names) or None


def verdict(ratio, target):
    return 'met' if ratio <= target else 'MISSED'


def scene_seconds(line):
    """The floor's tour line ends with the time its scene scripts took."""
    m = re.search(r'scenes took (\d+) ms', line)
    return int(m.group(1)) / 1000 if m else None


def report(mode, results, fixed):
    ours, floor = results['ours'], results['floor']
    med = lambda runs, key: statistics.median(r[key] for r in runs)
    print(f'\n== {mode}: {len(ours)} rounds, medians ==')
    for name, runs in results.items():
        kinds = {}
        for r in runs:
            kinds.setdefault(r['line'].split(' ', 1)[0] or '(nothing)', []).append(r['line'])
        for kind, lines in sorted(kinds.items()):
            example = re.sub(r'-\d+(\.png)?\b|; scenes took \d+ ms', '', lines[0])
            print(f'  {name:5} said {kind} {len(lines)}x, e.g. {example[:100]!r}')
    wall_o, wall_f = med(ours, 'wall'), med(floor, 'wall')
    mem_o, mem_f = med(ours, 'peak_kib') / 1024, med(floor, 'peak_kib') / 1024
    cpu_o, cpu_f = med(ours, 'cpu'), med(floor, 'cpu')
    over_f = wall_f - fixed
    scenes = [scene_seconds(r['line']) for r in floor]
    if mode == 'selftest':
        # Where the time goes, seen from outside: when WebKit's helpers first showed up (to the
        # sampling period), when the picture was written (its mtime), and the exit after it.
        for name, runs in results.items():
            web = [r['first_seen'].get('WebKitWebProces') for r in runs]
            shot = [r['picture_mtime'] - r['start_real'] for r in runs if r.get('picture_mtime')]
            tail = [r['wall'] - (r['picture_mtime'] - r['start_real']) for r in runs if r.get('picture_mtime')]
            parts = []
            if None not in web:
                parts.append(f'web process seen at {statistics.median(web):.3f} s')
            if shot:
                parts.append(f'picture written at {statistics.median(shot):.3f} s'
                             f' (so {statistics.median(shot) - fixed:.3f} s besides the wait)')
                parts.append(f'exit {statistics.median(tail):.3f} s after it')
            print(f'  {name:5} phases (medians): ' + ', '.join(parts))
    if mode == 'tour' and None not in scenes:
        # The scene scripts wait on the page, and the page scrambles at random, so their time
        # differs run to run. Only the floor can time them; what it spends besides them and the
        # fixed waits is its overhead, and ours is that plus the difference of the totals.
        over_f = statistics.median(r['wall'] - fixed - s for r, s in zip(floor, scenes))
        print(f'  floor scene scripts: median {statistics.median(scenes):.3f} s'
              f' (from {min(scenes):.3f} to {max(scenes):.3f} s)')
    over_o = over_f + (wall_o - wall_f)
    label = 'overhead s'
    print(f'  {"":8}{"wall s":>9}{label:>12}{"peak PSS MiB":>15}{"tree CPU s":>12}')
    print(f'  {"q-prism":8}{wall_o:9.3f}{over_o:12.3f}{mem_o:15.1f}{cpu_o:12.2f}')
    print(f'  {"floor":8}{wall_f:9.3f}{over_f:12.3f}{mem_f:15.1f}{cpu_f:12.2f}')
    time_ratio = over_o / over_f if over_f > 0 else float('inf')
    mem_ratio = mem_o / mem_f
    print(f'  overhead ratio {time_ratio:.3f} (target <= {TARGET_TIME}): {verdict(time_ratio, TARGET_TIME)}'
          f'   [difference {over_o - over_f:+.3f} s; totals {wall_o / wall_f:.3f}x]')
    print(f'  memory ratio   {mem_ratio:.3f} (target <= {TARGET_MEMORY}): {verdict(mem_ratio, TARGET_MEMORY)}'
          f'   [difference {mem_o - mem_f:+.1f} MiB]')
    print(f'  tree CPU ratio {cpu_o / cpu_f:.3f} (for information: less noisy than wall time on a busy machine)')
    uss_o, uss_f = med(ours, 'peak_uss_kib') / 1024, med(floor, 'peak_uss_kib') / 1024
    print(f'  private memory (USS) {uss_o:.1f} vs {uss_f:.1f} MiB, ratio {uss_o / uss_f:.3f} (for information)')
    shared = {name: sum(1 for r in runs if r['foreign_webkit']) for name, runs in results.items()}
    if any(shared.values()):
        print(f'  note: other WebKit processes ran during {shared["ours"]} of our and {shared["floor"]} of the'
              ' floor\'s runs; they lower PSS by sharing its libraries, so the memory figures are less exact.')
    return {'cpu_ours': cpu_o, 'cpu_floor': cpu_f, 'wall_ours': wall_o, 'wall_floor': wall_f, 'overhead_ours': over_o, 'overhead_floor': over_f,
            'overhead_ratio': time_ratio, 'mem_ours_mib': mem_o, 'mem_floor_mib': mem_f, 'mem_ratio': mem_ratio}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--qprism', required=True)
    ap.add_argument('--floor', required=True)
    ap.add_argument('--page', required=True, help='index.html that q-prism will load')
    ap.add_argument('--display', required=True)
    ap.add_argument('--rounds', type=int, default=7)
    ap.add_argument('--modes', default='selftest,tour')
    ap.add_argument('--interval', type=float, default=0.025, help='memory sampling period, s')
    ap.add_argument('--workdir', required=True)
    ap.add_argument('--json', help='write every run and the summary here')
    args = ap.parse_args()

    summary, raw = {}, {}
    for mode in args.modes.split(','):
        fixed = SELFTEST_WAIT if mode == 'selftest' else TOUR_WAIT
        results = {'ours': [], 'floor': []}
        for rnd in range(args.rounds + 1):  # round 0 warms the page cache and is not counted
            order = ('ours', 'floor') if rnd % 2 else ('floor', 'ours')
            for who in order:
                target = os.path.join(args.workdir, f'{mode}-{who}-{rnd}' + ('.png' if mode == 'selftest' else ''))
                prog = args.qprism if who == 'ours' else args.floor
                argv = [prog, '--selftest' if mode == 'selftest' else '--shots', target]
                if who == 'floor':
                    argv.append(args.page)
                r = run_once(argv, args.display, args.workdir, args.interval)
                r['picture'] = digest(target) if mode == 'selftest' else tour_digest(target)
                if mode == 'selftest' and os.path.exists(target):
                    r['picture_mtime'] = os.stat(target).st_mtime
                tag = 'warm-up' if rnd == 0 else f'round {rnd}'
                print(f'{mode:8} {tag:8} {who:5} wall {r["wall"]:6.3f} s  cpu {r["cpu"]:5.2f} s'
                      f'  peak {r["peak_kib"] / 1024:6.1f} MiB{"*" if r["foreign_webkit"] else " "}'
                      f'  status {r["status"]}  {r["line"][:60]}', flush=True)
                if rnd:
                    results[who].append(r)
        if not all(r['line'].startswith(('PASS', 'FAIL summary', 'DONE', 'Wrote'))
                             for runs in results.values() for r in runs):
            print(f'  note: some {mode} runs ended early (see the lines below); their waits did not all happen,'
                  ' so the overhead figures do not describe the full flow.')
        summary[mode] = report(mode, results, fixed)
        same = {r['picture'] for runs in results.values() for r in runs}
        print(f'  pictures: {"all identical" if len(same) == 1 else str(len(same)) + " distinct"}'
              f'{" (none written)" if same == {None} else ""}')
        for who in ('ours', 'floor'):
            best = max(results[who], key=lambda r: r['peak_kib'])
            parts = ', '.join(f'{k} {v / 1024:.0f}' for k, v in sorted(best['peak_parts'].items(), key=lambda kv: -kv[1]))
            print(f'  {who} tree at its highest peak (MiB): {parts}')
        raw[mode] = results
    if args.json:
        with open(args.json, 'w') as f:
            json.dump({'summary': summary, 'runs': raw}, f, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
