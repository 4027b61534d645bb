"""Prints the page storage of one origin in a WebKit data folder as JSON (key -> value), for
test_storage_move.sh. WebKit keeps each origin's local storage in an SQLite file beside a small
`origin` file that names the origin; values are UTF-16. `set` writes one value instead, `delete`
removes one key, `wait` returns as soon as a key is there (at most a minute). `records` prints the values of the
origin's IndexedDB records as text (WebKit writes strings without a code page of their own: an
ASCII id is its bytes), to find what the page moved into its practice store."""
import glob, json, os, sqlite3, sys, time

def databases(data, scheme):
    for origin in glob.glob(os.path.join(data, "storage", "*", "*", "origin")):
        if scheme.encode() in open(origin, "rb").read():
            db = os.path.join(os.path.dirname(origin), "LocalStorage", "localstorage.sqlite3")
            if os.path.exists(db):
                yield db

def wait(data, scheme):
    for _ in range(3000):
        for db in databases(data, scheme):
            try:
                with sqlite3.connect(db) as c:
                    if c.execute("select count(*) from ItemTable").fetchone()[0]:
                        return
            except sqlite3.Error:
                pass
        time.sleep(0.02)


def main():
    command, data, scheme = sys.argv[1:4]
    if command == "wait":
        return wait(data, scheme)
    found = list(databases(data, scheme))
    if command == "records":
        values = []
        for db in found:
            for idb in glob.glob(os.path.join(os.path.dirname(os.path.dirname(db)), "IndexedDB", "*", "IndexedDB.sqlite3")):
                with sqlite3.connect(idb) as c:
                    values += [v.decode("latin-1") for (v,) in c.execute("select value from Records")]
        print(json.dumps(values))
    elif command == "dump":
        entries = {}
        for db in found:
            with sqlite3.connect(db) as c:
                for key, value in c.execute("select key, value from ItemTable"):
                    entries[key] = value.decode("utf-16-le") if isinstance(value, bytes) else value
        print(json.dumps(entries, sort_keys=True, ensure_ascii=False))
    elif len(found) != 1:
        sys.exit("expected one database for " + scheme + ", found " + str(len(found)))
    elif command == "set":
        key, value = sys.argv[4:6]
        with sqlite3.connect(found[0]) as c:
            c.execute("update ItemTable set value = ? where key = ?", (value.encode("utf-16-le"), key))
    elif command == "delete":
        with sqlite3.connect(found[0]) as c:
            c.execute("delete from ItemTable where key = ?", (sys.argv[4],))

main()
