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
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from processes import comm, descendants, memory_kib, private_env, process_table

SELFTEST_WAIT = 4.0
TOUR_WAIT = 5 * 0.4
TARGET_TIME = 1.2
TARGET_MEMORY = 1.1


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


def png_pixels(data):
    """The RGBA pixels of an 8-bit, non-interlaced RGB or RGBA PNG (what the programs write)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError('unexpected PNG kind')
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride, out, prev = zlib.decompress(idat), width * bpp, bytearray(), bytearray(width * bpp)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xff
            elif kind == 2:
                row[i] = (row[i] + b) & 0xff
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xff
        prev = row
        if bpp == 4:
            out += row
        else:
            for i in range(0, stride, 3):
                out += row[i:i + 3] + b'\xff'
    return bytes(out)


def digest(path):
    """Of the decoded pixels, so that two encodings of one picture count as the same."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    try:
        data = png_pixels(data)
    except (ValueError, zlib.error, struct.error):
        pass
    return hashlib.sha256(data).hexdigest()[:16]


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
    """Medians of every program; overheads and ratios of ours against each reference."""
    ours = results['ours']
    refs = [name for name in results if name != 'ours']
    med = lambda runs, key: statistics.median(r[key] for r in runs)
    print(f'\n== {mode}: {len(ours)} rounds, medians ==')
    for name, runs in results.items():
        kinds = {}
        for r in runs:
            kinds.setdefault(r['line'].split(' ', 1)[0] or '(nothing)', []).append(r['line'])
        for kind, lines in sorted(kinds.items()):
            example = re.sub(r'-\d+(\.png)?\b|; scenes took \d+ ms', '', lines[0])
            print(f'  {name:5} said {kind} {len(lines)}x, e.g. {example[:100]!r}')
    if mode == 'selftest':
        # Where the time goes, seen from outside: when WebKit's helpers first showed up (to the
        # sampling period), when the picture was written (its mtime), and the exit after it.
        for name, runs in results.items():
            web = [r['first_seen'].get('WebKitWebProces') for r in runs]
            net = [r['first_seen'].get('WebKitNetworkPr') for r in runs]
            shot = [r['picture_mtime'] - r['start_real'] for r in runs if r.get('picture_mtime')]
            tail = [r['wall'] - (r['picture_mtime'] - r['start_real']) for r in runs if r.get('picture_mtime')]
            parts = []
            if None not in web:
                parts.append(f'web process seen at {statistics.median(web):.3f} s')
            if None not in net:
                parts.append(f'network process at {statistics.median(net):.3f} s')
            if shot:
                parts.append(f'picture written at {statistics.median(shot):.3f} s'
                             f' (so {statistics.median(shot) - fixed:.3f} s besides the wait)')
                parts.append(f'exit {statistics.median(tail):.3f} s after it')
            print(f'  {name:5} phases (medians): ' + ', '.join(parts))
    over = {name: med(runs, 'wall') - fixed for name, runs in results.items()}
    floor_scenes = [scene_seconds(r['line']) for r in results.get('floor', [])]
    if mode == 'tour' and floor_scenes and None not in floor_scenes:
        # The scene scripts wait on the page, and the page scrambles at random, so their time
        # differs run to run. Only the floor can time them; what it spends besides them and the
        # fixed waits is its overhead, and the others' is that plus the difference of the totals.
        base = statistics.median(r['wall'] - fixed - s for r, s in zip(results['floor'], floor_scenes))
        wall_f = med(results['floor'], 'wall')
        over = {name: base + (med(runs, 'wall') - wall_f) for name, runs in results.items()}
        print(f'  floor scene scripts: median {statistics.median(floor_scenes):.3f} s'
              f' (from {min(floor_scenes):.3f} to {max(floor_scenes):.3f} s)')
    print(f'  {"":8}{"wall s":>9}{"overhead s":>12}{"peak PSS MiB":>15}{"tree CPU s":>12}{"USS MiB":>10}')
    out = {}
    for name, runs in results.items():
        label = 'q-prism' if name == 'ours' else name
        m = {'wall': med(runs, 'wall'), 'overhead': over[name], 'mem': med(runs, 'peak_kib') / 1024,
             'cpu': med(runs, 'cpu'), 'uss': med(runs, 'peak_uss_kib') / 1024}
        print(f'  {label:8}{m["wall"]:9.3f}{m["overhead"]:12.3f}{m["mem"]:15.1f}{m["cpu"]:12.2f}{m["uss"]:10.1f}')
        out[name] = m
    for ref in refs:
        o, f = out['ours'], out[ref]
        out[f'vs_{ref}'] = {'overhead': o['overhead'] / f['overhead'] if f['overhead'] > 0 else float('inf'),
                            'mem': o['mem'] / f['mem'], 'cpu': o['cpu'] / f['cpu']}
        r = out[f'vs_{ref}']
        print(f'  q-prism / {ref:5}: overhead {r["overhead"]:.3f} [{o["overhead"] - f["overhead"]:+.3f} s],'
              f' peak PSS {r["mem"]:.3f} [{o["mem"] - f["mem"]:+.1f} MiB], tree CPU {r["cpu"]:.3f}')
    shared = {name: sum(1 for r in runs if r['foreign_webkit']) for name, runs in results.items()}
    if any(shared.values()):
        print('  note: other WebKit processes ran during ' +
              ', '.join(f'{n} of {name}\'s runs' for name, n in shared.items()) +
              '; they lower PSS by sharing its libraries, so the memory figures are less exact.')
    return out


def load_now():
    with open('/proc/loadavg') as f:
        return ' '.join(f.read().split()[:3])


def unattended(mode, programs, page, args):
    fixed = SELFTEST_WAIT if mode == 'selftest' else TOUR_WAIT
    results = {name: [] for name in programs}
    names = list(programs)
    for rnd in range(args.rounds + 1):  # round 0 warms the page cache and is not counted
        # Every program goes first as often as any other.
        order = names[rnd % len(names):] + names[:rnd % len(names)]
        for who in order:
            target = os.path.join(args.workdir, f'{mode}-{who}-{rnd}' + ('.png' if mode == 'selftest' else ''))
            argv = [programs[who], '--selftest' if mode == 'selftest' else '--shots', target]
            if who != 'ours':
                argv.append(page)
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
    out = report(mode, results, fixed)
    same = {r['picture'] for r in results['ours'] + results.get('floor', [])}
    print(f'  pictures of q-prism and floor: {"all identical" if len(same) == 1 else str(len(same)) + " distinct"}'
          f'{" (none written)" if same == {None} else ""}')
    for who in names:
        best = max(results[who], key=lambda r: r['peak_kib'])
        parts = ', '.join(f'{k} {v / 1024:.0f}' for k, v in sorted(best['peak_parts'].items(), key=lambda kv: -kv[1]))
        print(f'  {who} tree at its highest peak (MiB): {parts}')
    return out, results


def goal_line(goals, name, ratio, target, detail='', met=None):
    if met is None:
        met = ratio is not None and ratio <= target
    shown = f'{ratio:.3f}' if ratio is not None else '-'
    goals.append((name, shown, f'<= {target}' if target is not None else '', 'met' if met else 'MISSED', detail))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--qprism', required=True)
    ap.add_argument('--floor', required=True)
    ap.add_argument('--plain', help='the plain program with the engine\'s default settings')
    ap.add_argument('--frames', help='the screen watcher, for the start')
    ap.add_argument('--page', required=True, help='index.html that q-prism will load')
    ap.add_argument('--picture-page', help='a page showing only a picture of the page: the start\'s floor')
    ap.add_argument('--display', required=True)
    ap.add_argument('--rounds', type=int, default=7)
    ap.add_argument('--modes', default='start,selftest,tour,playback')
    ap.add_argument('--interval', type=float, default=0.025, help='memory sampling period, s')
    ap.add_argument('--playback-seconds', type=float, default=6.0)
    ap.add_argument('--long-minutes', type=float, default=60.0)
    ap.add_argument('--series', help='keep the first counted start\'s screenshot series here')
    ap.add_argument('--workdir', required=True)
    ap.add_argument('--json', help='write every run and the summary here')
    args = ap.parse_args()

    summary, raw, goals, loads = {}, {}, [], []
    modes = args.modes.split(',')
    for mode in modes:
        load_before = load_now()
        if mode in ('selftest', 'tour'):
            programs = {'ours': args.qprism, 'floor': args.floor}
            if mode == 'selftest' and args.plain:
                programs['plain'] = args.plain
            summary[mode], raw[mode] = unattended(mode, programs, args.page, args)
        elif mode == 'start':
            import interactive
            programs = {'q-prism': [args.qprism], 'plain': [args.plain, '--show', args.page]}
            if args.picture_page:
                programs['floor'] = [args.floor, '--show', args.picture_page]
            raw[mode] = interactive.measure_start(programs, args.display, args.workdir, args.frames, args.rounds,
                                                  args.series)
            summary[mode] = interactive.report_start(raw[mode], 0.9)
        elif mode == 'playback':
            import interactive
            programs = {'q-prism': [args.qprism], 'plain': [args.plain, '--show', args.page]}
            rounds = max(1, min(args.rounds, 3))
            raw[mode] = interactive.measure_playback(programs, args.display, args.workdir, rounds,
                                                     args.playback_seconds)
            summary[mode] = interactive.report_playback(raw[mode])
        elif mode == 'long':
            import interactive
            r = interactive.measure_long([args.qprism], args.display, args.workdir, args.long_minutes)
            raw[mode] = r
            summary[mode] = r
        loads.append(f'{mode} {load_before} -> {load_now()}')
        print(f'  load average during {mode}: {load_before} before, {load_now()} after', flush=True)

    print('\n== goals ==')
    if 'start' in summary:
        s = summary['start']
        goal_line(goals, 'start: first frame with the page / plain', s['ratio'], 0.9,
                  f'{s["q-prism"]["page"] or 0:.3f} vs {s["plain"]["page"] or 0:.3f} s')
        if 'floor_ratio' in s:
            goal_line(goals, 'start: first frame with the page / WebKitGTK floor', s['floor_ratio'], 1.2,
                      f'{s["q-prism"]["page"] or 0:.3f} vs {s["floor"]["page"] or 0:.3f} s')
        bad = s['q-prism']['runs_with_bad_frames']
        goal_line(goals, 'start: frames before the page not page-coloured', None, None,
                  f'in {bad} of {len(raw["start"]["q-prism"])} runs (plain: {s["plain"]["runs_with_bad_frames"]})',
                  met=bad == 0)
        rr = s.get('ready_ratio')
        q, pl = s['q-prism'], s['plain']
        goal_line(goals, 'start: ready for input / plain', rr, 0.7,
                  f'{q["ready"] or 0:.3f} vs {pl["ready"] or 0:.3f} s'
                  f' (navigation {q["navigation"] or 0:.3f} vs {pl["navigation"] or 0:.3f},'
                  f' then {q["page_to_ready"] or 0:.3f} vs {pl["page_to_ready"] or 0:.3f})')
    if 'selftest' in summary:
        s = summary['selftest']
        if 'vs_plain' in s:
            goal_line(goals, 'self-test overhead / plain', s['vs_plain']['overhead'], 0.75,
                      f'{s["ours"]["overhead"]:.3f} vs {s["plain"]["overhead"]:.3f} s')
        goal_line(goals, 'self-test overhead / floor', s['vs_floor']['overhead'], 1.0,
                  f'{s["ours"]["overhead"]:.3f} vs {s["floor"]["overhead"]:.3f} s')
        if 'vs_plain' in s:
            goal_line(goals, 'self-test peak tree PSS / plain', s['vs_plain']['mem'], 0.7,
                      f'{s["ours"]["mem"]:.1f} vs {s["plain"]["mem"]:.1f} MiB')
        goal_line(goals, 'self-test peak tree PSS / floor', s['vs_floor']['mem'], TARGET_MEMORY,
                  f'{s["ours"]["mem"]:.1f} vs {s["floor"]["mem"]:.1f} MiB')
    if 'tour' in summary:
        s = summary['tour']
        goal_line(goals, 'tour overhead / floor', s['vs_floor']['overhead'], TARGET_TIME,
                  f'{s["ours"]["overhead"]:.3f} vs {s["floor"]["overhead"]:.3f} s')
        goal_line(goals, 'tour peak tree PSS / floor', s['vs_floor']['mem'], TARGET_MEMORY,
                  f'{s["ours"]["mem"]:.1f} vs {s["floor"]["mem"]:.1f} MiB')
    if 'playback' in summary and not all(summary['playback'].values()):
        goals.append(('playback', '-', '<= 0.35', 'MISSED', 'not measured: see the playback lines'))
    elif 'playback' in summary:
        s = summary['playback']
        goal_line(goals, 'playback 3x3: cores for the tree', s['q-prism']['playing'], 0.35,
                  f'plain {s["plain"]["playing"]:.3f}')
        quiet = max(s['q-prism']['paused'], s['q-prism']['hidden'])
        goal_line(goals, 'playback paused / hidden: cores', quiet, 0.02,
                  f'paused {s["q-prism"]["paused"]:.3f}, hidden {s["q-prism"]["hidden"]:.3f}'
                  f' (idle {s["q-prism"]["idle"]:.3f}; plain {s["plain"]["paused"]:.3f}/{s["plain"]["hidden"]:.3f})')
    if 'long' in summary:
        r = summary['long']
        if r['first'] and r['last']:
            ratio = r['last'][0] / r['first'][0]
            shared = ', shared with another WebKit (less exact)' if r['first'][1] or r['last'][1] else ''
            goal_line(goals, f'long use ({args.long_minutes:g} min): last minute / second minute PSS', ratio, 1.1,
                      f'{r["last"][0] / 1024:.1f} vs {r["first"][0] / 1024:.1f} MiB (medians), {r["steps"]} steps,'
                      f' {r["errors"]} failed{"" if r["alive"] else ", the program died"}{shared}',
                      met=ratio <= 1.1 and r['alive'])
        else:
            goals.append(('long use', '-', '<= 1.1', 'MISSED', 'shorter than two minutes or the program died'))
    width = max(len(g[0]) for g in goals) if goals else 0
    for name, ratio, target, verdict_, detail in goals:
        print(f'  {name:{width}}  {ratio:>7}  {target:8} {verdict_:7} {detail}')
    print('  load average (1, 5, 15 min): ' + '; '.join(loads))
    print(f'  cores: {os.cpu_count()}. Timings on a busy machine move by tens of per cent; '
          'compare ratios from one run only.')
    if args.json:
        with open(args.json, 'w') as f:
            json.dump({'summary': summary, 'runs': raw, 'goals': goals, 'load': loads}, f, indent=1, default=str)
    return 0


if __name__ == '__main__':
    sys.exit(main())
