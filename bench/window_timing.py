#!/usr/bin/python3
"""Times the program's windows from outside, as a user waits for them.

Starts Xvfb (1280x900x24) and openbox, starts the program on CATALOGUE (waiting until its
main window shows and it is at rest, its threads idle), and runs the named scenarios, each a
few rounds. The timed input (a key or a click) goes through XTEST; the program's main window
is pinged with _NET_WM_PING every 5 ms. A round's figure runs from the input to the end of
the program's work: the first answer to a ping sent once the expected window is mapped (for
an action shown inside the main window: once the named window is gone), carried on to the
answer that ended each busy spell (a ping left unanswered over --busy-ms) and, inside the main
window, to each repaint, that follows within --calm-ms. The round ends --settle seconds later
with a screenshot (build/window-timing/SCENARIO-ROUND.png by default) to look at. Each
scenario prints its rounds, the median, least and most, the load average (/proc/loadavg)
and the program's peak and present resident memory (VmHWM, VmRSS).

Scenarios, in order: register (File > Register, Alt+F R), file-selection (Select Document,
Alt+D, on the Register dialog's Electronic Files page), properties (F4 on the first row of
the listed folder, selected by a click), reminders (View > Show Reminders), reopen (File >
Open Database, Enter on the open catalogue's name, to the explorer listing it again).

Needs the Debian packages python3-xlib, xvfb, openbox and imagemagick
(apt-get install python3-xlib xvfb openbox imagemagick) and the system's /usr/bin/python3.
Not part of the test suite. Build the program first, then, from the repository (PW: the
catalogue password, README "The catalogue password"):

  python3 ../shared/tools/make-fixture.py /tmp/big.vyx --password PW --kind big --rows 1000000
  bench/window_timing.py /tmp/big.vyx --rounds 5
  bench/window_timing.py CATALOGUE --scenario register --scenario file-selection

A copy of a catalogue with 10,000 current reminders, for the reminders scenario:

  cp big.vyx many-reminders.vyx && sqlcipher many-reminders.vyx <<'EOF'
  PRAGMA key = '<the database password>';
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  INSERT INTO Object (ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Type,
    FilePath, Status, RegisteredOn, Modified, ObjDate1, ObjDate2)
  SELECT m + i, m + i, 'Memo', 'reminder ' || i, 'Taxes\\', 'Reminder', 'Active', 0,
    '2026-03-04 00:00:00', '2026-03-04 00:00:00', '2020-01-01 08:00:00', '2099-01-01 08:00:00'
  FROM n, (SELECT max(ObjectID) AS m FROM Object);
  EOF
"""

import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, XK, Xatom, display, error, protocol
from Xlib.ext import damage

PING_INTERVAL = 0.005
MAIN_TITLE = r" - Tarvel VYXView"
# The status bar's clock repaints the bottom of the main window every second: not a change
# an action makes.
CLOCK_BAND = 40


def now():
    return time.monotonic()


class Watcher(threading.Thread):
    """Pings the main window and records, on a connection of its own, the answers, the
    mapping of top-level windows and the repaints of the main window."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.atom = {a: self.d.intern_atom(a) for a in (
            "WM_PROTOCOLS", "_NET_WM_PING", "_NET_CLIENT_LIST", "_NET_WM_NAME",
            "UTF8_STRING", "_NET_WM_PID")}
        self.lock = threading.Lock()
        self.windows = {}   # id -> {"title", "pid", "mapped", "unmapped"}
        self.answers = []   # (sent, received)
        self.repaints = []  # times of the main window's repaints
        self.sent = {}
        self.seq = 0
        self.wanted = None  # the main window, once the program shows it
        self.main = None
        self.damage = None
        self.stopping = False
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask
                                    | X.StructureNotifyMask | X.PropertyChangeMask)
        self.d.damage_query_version()
        self.refresh_clients()
        self.d.flush()

    def title_of(self, window):
        try:
            prop = window.get_full_property(self.atom["_NET_WM_NAME"], self.atom["UTF8_STRING"])
            if prop:
                return prop.value.decode("utf-8", "replace")
            prop = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            return prop.value.decode("latin-1") if prop else ""
        except error.XError:
            return ""

    def refresh_clients(self):
        prop = self.root.get_full_property(self.atom["_NET_CLIENT_LIST"], Xatom.WINDOW)
        ids = set(prop.value) if prop else set()
        t = now()
        with self.lock:
            for wid, w in self.windows.items():
                if wid not in ids and w["mapped"] and not w["unmapped"]:
                    w["unmapped"] = t
            for wid in ids - set(self.windows):
                window = self.d.create_resource_object("window", wid)
                try:
                    window.change_attributes(event_mask=X.StructureNotifyMask
                                             | X.PropertyChangeMask)
                    mapped = window.get_attributes().map_state != X.IsUnmapped
                    pid = window.get_full_property(self.atom["_NET_WM_PID"], Xatom.CARDINAL)
                except error.XError:
                    continue
                self.windows[wid] = {"title": self.title_of(window),
                                     "pid": pid.value[0] if pid else 0,
                                     "mapped": t if mapped else None, "unmapped": None}

    def watch_main(self):
        """Pings and watches for repaints the window asked for from now on."""
        self.main = self.d.create_resource_object("window", self.wanted)
        self.damage = self.main.damage_create(damage.DamageReportRawRectangles)

    def ping(self):
        self.seq += 1
        event = protocol.event.ClientMessage(
            window=self.main, client_type=self.atom["WM_PROTOCOLS"],
            data=(32, [self.atom["_NET_WM_PING"], X.CurrentTime, self.main.id, self.seq, 0]))
        self.main.send_event(event, X.NoEventMask)
        self.sent[self.seq] = now()
        self.d.flush()

    def handle(self, e):
        t = now()
        if e.type == X.ClientMessage and e.client_type == self.atom["WM_PROTOCOLS"]:
            values = e.data[1]
            if values[0] == self.atom["_NET_WM_PING"] and values[3] in self.sent:
                with self.lock:
                    self.answers.append((self.sent.pop(values[3]), t))
        elif e.type == X.PropertyNotify:
            if e.window == self.root and e.atom == self.atom["_NET_CLIENT_LIST"]:
                self.refresh_clients()
            elif e.atom in (self.atom["_NET_WM_NAME"], Xatom.WM_NAME):
                w = self.windows.get(e.window.id)
                if w:
                    w["title"] = self.title_of(e.window)
        elif e.type == X.MapNotify and e.window.id in self.windows:
            with self.lock:
                self.windows[e.window.id].update(mapped=t, unmapped=None)
        elif e.type in (X.UnmapNotify, X.DestroyNotify) and e.window.id in self.windows:
            with self.lock:
                self.windows[e.window.id]["unmapped"] = t
        elif e.type == self.d.extension_event.DamageNotify:
            if e.area.y < e.drawable_geometry.height - CLOCK_BAND:
                with self.lock:
                    self.repaints.append(t)

    def run(self):
        try:
            self.loop()
        except error.ConnectionClosedError:
            if not self.stopping:
                raise

    def loop(self):
        due = now()
        fd = self.d.fileno()
        while not self.stopping:
            if self.main is None and self.wanted is not None:
                self.watch_main()
            if self.main is not None and now() >= due:
                self.ping()
                due += PING_INTERVAL
                if due < now():
                    due = now() + PING_INTERVAL
            while self.d.pending_events():
                self.handle(self.d.next_event())
            select.select([fd], [], [], max(0.0, min(due - now(), 0.05)))
            while self.d.pending_events():
                self.handle(self.d.next_event())

    def since(self, t, records=None):
        """The answers (or other records) received at or after `t`, oldest first; read from
        the end, as a run keeps hundreds of thousands."""
        records = self.answers if records is None else records
        found = []
        with self.lock:
            for record in reversed(records):
                if (record[1] if isinstance(record, tuple) else record) < t:
                    break
                found.append(record)
        return found[::-1]

    def find(self, pattern, pid, since=None):
        """The id of a mapped window of process `pid` whose title matches, mapped after
        `since` when given."""
        with self.lock:
            for wid, w in self.windows.items():
                if w["pid"] == pid and w["mapped"] and not w["unmapped"] \
                        and re.search(pattern, w["title"]) \
                        and (since is None or w["mapped"] >= since):
                    return wid
        return None

    def gone_since(self, pattern, pid, since):
        """When the window whose title matches was unmapped after `since`, else None."""
        with self.lock:
            for w in self.windows.values():
                if w["pid"] == pid and re.search(pattern, w["title"]) \
                        and w["unmapped"] and w["unmapped"] >= since:
                    return w["unmapped"]
        return None


class Keyboard:
    """Keys, text and clicks through XTEST, on a connection of its own."""

    NAMES = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "enter": "Return",
             "esc": "Escape", ".": "period", "-": "minus", "_": "underscore", " ": "space"}

    def __init__(self, name):
        self.d = display.Display(name)

    def code(self, name):
        keysym = XK.string_to_keysym(self.NAMES.get(name if len(name) == 1 else name.lower(),
                                                    name))
        code = self.d.keysym_to_keycode(keysym)
        if not code:
            raise SystemExit(f"no key for {name!r}")
        shifted = self.d.keycode_to_keysym(code, 0) != keysym
        return code, shifted

    def key(self, combo):
        """Presses a combination such as "alt+f", "F4" or "enter"."""
        *mods, last = combo.split("+")
        codes = [self.code(m)[0] for m in mods]
        code, shifted = self.code(last)
        if shifted:
            codes.append(self.code("shift")[0])
        for c in codes:
            self.d.xtest_fake_input(X.KeyPress, c)
        self.d.xtest_fake_input(X.KeyPress, code)
        self.d.xtest_fake_input(X.KeyRelease, code)
        for c in reversed(codes):
            self.d.xtest_fake_input(X.KeyRelease, c)
        self.d.sync()

    def type(self, text):
        for ch in text:
            self.key(ch)

    def click(self, x, y):
        self.d.xtest_fake_input(X.MotionNotify, x=x, y=y)
        self.d.xtest_fake_input(X.ButtonPress, 1)
        self.d.xtest_fake_input(X.ButtonRelease, 1)
        self.d.sync()

    def close(self, wid):
        """Asks the window to close as its title bar's button does."""
        window = self.d.create_resource_object("window", wid)
        protocols = self.d.intern_atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, X.NoEventMask)
        self.d.sync()


# A scenario: the steps that lead to the timed input, the timed input, what it shows, and the
# steps that undo it. Steps: ("key", combo), ("type", text), ("click", (x, y)),
# ("window", title), ("gone", title), ("close", title), ("rest", None).
# The expectation: ("window", title) for a new top-level window, ("gone", title) for an action
# whose result is painted in the main window once the window named is gone.
SCENARIOS = {
    "register": dict(
        before=[("key", "alt+f"), ("rest", None)],
        timed=("key", "r"), expect=("window", r"^Register$"),
        after=[("close", r"^Register$")]),
    "file-selection": dict(
        before=[("key", "alt+f"), ("rest", None), ("key", "r"), ("window", r"^Register$"),
                ("key", "alt+e"), ("rest", None)],
        timed=("key", "alt+d"), expect=("window", r"^Select Documents & Files$"),
        after=[("close", r"^Select Documents & Files$"), ("close", r"^Register$")]),
    "properties": dict(
        before=[("click", "first-row"), ("rest", None)],
        timed=("key", "F4"), expect=("window", r"^Properties:- "),
        after=[("close", r"^Properties:- ")]),
    "reminders": dict(
        # The menu opens on Refresh; Show Reminders is the fourth item and has no mnemonic.
        before=[("key", "alt+v"), ("rest", None), ("key", "Down"), ("key", "Down"),
                ("key", "Down"), ("rest", None)],
        timed=("key", "enter"), expect=("window", r"^Reminders$"),
        after=[("close", r"^Reminders$")]),
    "reopen": dict(
        before=[("key", "alt+f"), ("rest", None), ("key", "o"),
                ("window", r"^Open Database$"), ("type", "{catalogue}"), ("rest", None)],
        timed=("key", "enter"), expect=("gone", r"^Open Database$"),
        after=[]),
}


class Session:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="window-timing-")
        self.procs = []
        self.display = self.start_x()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_RUNTIME_DIR=self.home, XDG_CONFIG_HOME=self.home + "/config",
                        QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        if args.password:
            self.env["VYX_DB_PASSWORD"] = args.password
        self.spawn(["openbox", "--sm-disable"])
        self.watcher = Watcher(self.display)
        self.keys = Keyboard(self.display)
        self.wait_for_wm()

    def start_x(self):
        read, write = os.pipe()
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-nolisten",
             "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL))
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        name = ":" + number
        for _ in range(100):  # the number is told a moment before the server takes clients
            try:
                display.Display(name).close()
                return name
            except error.DisplayError:
                time.sleep(0.05)
        raise SystemExit("Xvfb did not start")

    def spawn(self, argv):
        proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL if argv[0] == "openbox" else None)
        self.procs.append(proc)
        return proc

    def wait_for_wm(self):
        check = self.keys.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.keys.d.screen().root
        deadline = now() + 20
        while not root.get_full_property(check, Xatom.WINDOW):
            if now() > deadline:
                raise SystemExit("openbox did not start")
            time.sleep(0.05)

    def stop(self):
        self.watcher.stopping = True
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def start_program(self):
        self.program = self.spawn([self.args.program, self.args.catalogue])
        self.pid = self.program.pid
        deadline = now() + self.args.start_timeout
        wid = None
        self.watcher.start()
        while wid is None:
            if now() > deadline or self.program.poll() is not None:
                raise SystemExit("the program's main window did not show")
            time.sleep(0.05)
            wid = self.watcher.find(MAIN_TITLE, self.pid)
        self.main = wid
        self.watcher.wanted = wid
        self.rest(quiet=2.0, timeout=self.args.start_timeout, cpu_idle=True)

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def memory(self):
        values = {}
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(("VmHWM", "VmRSS")):
                    name, kb = line.split()[:2]
                    values[name.rstrip(":")] = int(kb) / 1024
        return values

    def busy_ends(self, since):
        """Answers after `since` that ended a busy spell, and when each was received."""
        limit = self.args.busy_ms / 1000
        return [r for s, r in self.watcher.since(since) if r - s > limit]

    def end_of_work(self, t0, shown, repainting):
        """The end of the program's work on an input at `t0` whose window showed (or went) at
        `shown`: the first answer to a ping sent after `shown`, or the answer that ended a busy
        spell (or, with `repainting`, the main window's repaint) that follows within --calm ms
        of that end, and so on. None while the first answer has not come."""
        busy, calm = self.args.busy_ms / 1000, self.args.calm_ms / 1000
        answers = self.watcher.since(t0)
        repaints = self.watcher.since(t0, self.watcher.repaints) if repainting else []
        end = min((r for s, r in answers if s >= shown), default=None)
        if end is None:
            return None
        while True:
            later = [r for s, r in answers if end < r <= end + calm and r - s > busy]
            later += [t for t in repaints if end < t <= end + calm]
            if not later:
                return end
            end = max(later)

    def rest(self, quiet=None, timeout=30.0, cpu_idle=False):
        """Waits until the program has answered every ping promptly for `quiet` seconds (and,
        with `cpu_idle`, its threads have used under a quarter of a core over that time: the
        pings themselves cost it a little)."""
        quiet = quiet or self.args.rest
        start = now()
        cpu, cpu_at = self.cpu_seconds(), now()
        while now() - start < timeout:
            time.sleep(0.05)
            ends = self.busy_ends(start)
            with self.watcher.lock:
                last = self.watcher.answers[-1][1] if self.watcher.answers else 0
                pending = len(self.watcher.sent)
            calm_since = max([start] + ends)
            if now() - calm_since < quiet or now() - last > 0.1 or pending > 3:
                continue
            if cpu_idle:
                if now() - cpu_at < quiet:
                    continue
                used = self.cpu_seconds() - cpu
                if used > 0.25 * (now() - cpu_at):
                    cpu, cpu_at = self.cpu_seconds(), now()
                    continue
            return
        raise SystemExit("the program did not come to rest")

    def wait(self, found, what, timeout=30.0):
        deadline = now() + timeout
        while (value := found()) is None:
            if now() > deadline:
                raise SystemExit(f"timed out waiting for {what}")
            time.sleep(0.002)
        return value

    def first_row(self):
        """The middle of the explorer list's first row, read off the screen: the list is the
        right pane of the main window, its first row --row-y pixels below the window's top."""
        window = self.keys.d.create_resource_object("window", self.main)
        geometry = window.get_geometry()
        origin = window.translate_coords(self.keys.d.screen().root, 0, 0)
        x = -origin.x + geometry.width * self.args.row_x
        y = -origin.y + self.args.row_y
        return int(x), int(y)

    def step(self, kind, value):
        catalogue = os.path.basename(self.args.catalogue)
        if kind == "key":
            self.keys.key(value)
        elif kind == "type":
            self.keys.type(value.format(catalogue=catalogue))
        elif kind == "click":
            self.keys.click(*(self.first_row() if value == "first-row" else value))
        elif kind == "window":
            self.wait(lambda: self.watcher.find(value, self.pid), value)
            self.rest()
        elif kind == "gone":
            self.wait(lambda: None if self.watcher.find(value, self.pid) else True, value)
            self.rest()
        elif kind == "close":
            wid = self.wait(lambda: self.watcher.find(value, self.pid), value)
            self.keys.close(wid)
            self.wait(lambda: None if self.watcher.find(value, self.pid) else True, value)
            self.rest()
        elif kind == "rest":
            self.rest()

    def round(self, name, scenario, number):
        for step in scenario["before"]:
            self.step(*step)
        self.rest()
        kind, title = scenario["expect"]
        t0 = now()
        self.step(*scenario["timed"])
        if kind == "window":
            self.wait(lambda: self.watcher.find(title, self.pid, since=t0), title)
            wid = self.watcher.find(title, self.pid, since=t0)
            shown = self.watcher.windows[wid]["mapped"]
        else:
            shown = self.wait(lambda: self.watcher.gone_since(title, self.pid, t0), title)
        # The round ends --settle seconds after the end of the program's work, so that the
        # screenshot shows what the user then sees.
        deadline = now() + 60
        while (end := self.end_of_work(t0, shown, kind == "gone")) is None \
                or now() - end < self.args.settle:
            if now() > deadline:
                raise SystemExit(f"{name}: the program did not come to rest")
            time.sleep(0.02)
        stall = max((r - s for s, r in self.watcher.since(t0) if r <= end), default=0)
        load = float(open("/proc/loadavg").read().split()[0])
        shot = os.path.join(self.args.shots, f"{name}-{number}.png")
        subprocess.run(["import", "-window", "root", shot], env=self.env, check=False)
        for step in scenario["after"]:
            self.step(*step)
        return dict(ms=(end - t0) * 1000, shown=(shown - t0) * 1000, stall=stall * 1000,
                    load=load, shot=shot, **self.memory())


def summary(values):
    return (f"median {statistics.median(values):7.1f}  min {min(values):7.1f}  "
            f"max {max(values):7.1f}")


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("catalogue")
    parser.add_argument("--program", default="build/vyx")
    parser.add_argument("--password", help="the catalogue password, when not the built-in one")
    parser.add_argument("--scenario", action="append", choices=list(SCENARIOS),
                        help="run this scenario (repeatable; default: all, in order)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--busy-ms", type=float, default=15.0,
                        help="a ping unanswered this long marks the program busy")
    parser.add_argument("--calm-ms", type=float, default=100.0,
                        help="prompt answers for this long after a busy spell end the work")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds of quiet that end a round")
    parser.add_argument("--rest", type=float, default=0.3,
                        help="seconds of quiet that end an untimed step")
    parser.add_argument("--start-timeout", type=float, default=600.0,
                        help="seconds to wait for the program to show and come to rest")
    parser.add_argument("--row-x", type=float, default=0.2,
                        help="where the properties scenario clicks: fraction of the width")
    parser.add_argument("--row-y", type=int, default=117,
                        help="where the properties scenario clicks: pixels below the top")
    parser.add_argument("--shots", default="build/window-timing",
                        help="folder for the screenshots")
    args = parser.parse_args()
    args.catalogue = os.path.abspath(args.catalogue)
    os.makedirs(args.shots, exist_ok=True)

    session = Session(args)
    try:
        session.start_program()
        memory = session.memory()
        print(f"{os.path.basename(args.catalogue)}: program at rest after start-up, "
              f"VmHWM {memory['VmHWM']:.0f} MB, VmRSS {memory['VmRSS']:.0f} MB, "
              f"load {open('/proc/loadavg').read().split()[0]}")
        for name in args.scenario or list(SCENARIOS):
            rounds = []
            for n in range(args.rounds):
                r = session.round(name, SCENARIOS[name], n + 1)
                print(f"  {name} round {n + 1}: {r['ms']:.1f} ms (window {r['shown']:.1f} ms, "
                      f"longest ping {r['stall']:.0f} ms), load {r['load']:.1f}", flush=True)
                rounds.append(r)
            loads = [r["load"] for r in rounds]
            print(f"{name:15} ms: {summary([r['ms'] for r in rounds])}   "
                  f"load {min(loads):.1f}-{max(loads):.1f}")
            print(f"{'':15} shown ms: {summary([r['shown'] for r in rounds])}   "
                  f"longest ping {max(r['stall'] for r in rounds):.0f} ms")
            print(f"{'':15} VmHWM {rounds[-1]['VmHWM']:.0f} MB, VmRSS "
                  f"{rounds[-1]['VmRSS']:.0f} MB; screenshots {rounds[0]['shot']} ...")
            sys.stdout.flush()
    finally:
        session.stop()


if __name__ == "__main__":
    main()
