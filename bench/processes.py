"""The process tree a run makes, its memory, and the private environment each run starts in.

Shared by measure.py (the unattended modes) and interactive.py (start, playback, long use).
"""
import os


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


def private_env(base, display, create=True):
    """A fresh HOME and XDG folders for one run, so no run sees another's caches (create=False:
    the folders of an earlier run, reused)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ('DBUS_SESSION_BUS_ADDRESS', 'WAYLAND_DISPLAY', 'GDK_BACKEND')
           and not k.startswith('XDG_')}
    for sub in ('home', 'config', 'data', 'cache', 'runtime'):
        os.makedirs(os.path.join(base, sub), mode=0o700, exist_ok=not create)
    env.update(HOME=os.path.join(base, 'home'), XDG_CONFIG_HOME=os.path.join(base, 'config'),
               XDG_DATA_HOME=os.path.join(base, 'data'), XDG_CACHE_HOME=os.path.join(base, 'cache'),
               XDG_RUNTIME_DIR=os.path.join(base, 'runtime'), DISPLAY=display, GTK_A11Y='none')
    return env
