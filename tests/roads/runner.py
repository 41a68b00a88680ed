"""Shared support of the road scripts: a throw-away data root, the JSON-lines
runner (varkona-cmd) over it, and a list of failed checks.

Every runner process starts like the app: it restores the stored session of
the data root, so a sign-in in one process holds for the next.
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

RAW_KEY = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
REPLY_HEAD = '{"ok":true,"reply":'


def compact(value):
    """JSON text as the back end writes it (no blanks; key order as given)."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def num(v):
    """A number as the back end writes it: floats with a point, whole ones as "1.0"."""
    return repr(float(v)) if isinstance(v, float) else str(v)


def runner_env(root, **env):
    """A runner's environment over the data root: no fiscal service, no payment gateway."""
    base = {k: v for k, v in os.environ.items() if not k.startswith(("VARKONA_FDMS_", "PAYNOW_"))}
    base.update(VELK_DATA_DIR=str(root.data), XDG_CONFIG_HOME=str(root.config), LOCAL_DB_ENCRYPTION_KEY=RAW_KEY)
    base.update({k: str(v) for k, v in env.items()})
    return base


def leftovers(root):
    """What writes left behind under the data root: temporary files, and write
    records not finished or set aside as unreadable."""
    return [str(p.relative_to(root.data)) for p in root.data.rglob("*")
            if ".tmp." in p.name or ".tmp-" in p.name or p.name.endswith((".intent", ".undo", ".unreadable"))]


class Rejected(Exception):
    pass


class Runner:
    """One varkona-cmd process over a data root; use it as a context manager."""

    def __init__(self, exe, root, **env):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     env=runner_env(root, **env))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def call(self, command, args=None):
        """(True, reply text) or (False, rejection text)."""
        line = compact({"cmd": command, "args": {} if args is None else args})
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        out = self.proc.stdout.readline().rstrip("\n")
        if not out:
            raise SystemExit(f"runner ended before answering {command}")
        if out.startswith(REPLY_HEAD) and out.endswith("}"):
            return True, out[len(REPLY_HEAD):-1]
        return False, json.loads(out)["error"]

    def text(self, command, args=None):
        """The reply text; a rejection raises."""
        ok, text = self.call(command, args)
        if not ok:
            raise Rejected(f"{command} rejected: {text}")
        return text

    def value(self, command, args=None):
        return json.loads(self.text(command, args))

    def rejection(self, command, args=None):
        """The rejection text, or "REPLY: ..." when the call was answered."""
        ok, text = self.call(command, args)
        return "REPLY: " + text if ok else text

    def ok(self, command, args=None):
        """The data of an envelope with success true; anything else raises."""
        reply = self.value(command, args)
        if not isinstance(reply, dict) or reply.get("success") is not True:
            raise Rejected(f"{command} did not succeed: {compact(reply)}")
        return reply.get("data")

    def fail(self, command, args=None):
        """The error of an envelope with success false, or "REPLY: ..."."""
        ok, text = self.call(command, args)
        reply = json.loads(text) if ok else None
        if isinstance(reply, dict) and reply.get("success") is False and isinstance(reply.get("error"), str):
            return reply["error"]
        return ("REPLY: " if ok else "REJECTED: ") + text

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Root:
    """A throw-away data root and settings folder, removed on exit."""

    def __init__(self, name):
        self._tmp = tempfile.TemporaryDirectory(prefix=f"vk-{name}-road-")
        base = pathlib.Path(self._tmp.name)
        self.data = base / "data"
        self.config = base / "config"
        self.data.mkdir()
        self.config.mkdir()
        self.base = base

    @property
    def secrets(self):
        return self.data / "secrets"

    @property
    def db(self):
        return self.data / "db" / "varkona"

    def db_bytes(self):
        return {p.name: p.read_bytes() for p in sorted(self.db.iterdir())}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._tmp.cleanup()


class Checks:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.skipped = []
        self.count = 0

    def eq(self, what, got, want):
        self.count += 1
        if got != want:
            self.failures.append(f"{what}:\n    got  {got!r}\n    want {want!r}")

    def true(self, what, cond, detail=""):
        self.count += 1
        if not cond:
            self.failures.append(f"{what} {detail}".rstrip())

    def known_fault(self, what, cond, why):
        """A check that a known fault still fails: reported as skipped, not as
        a failure; once it holds, the report says so, so it can become a check."""
        self.skipped.append(f"{what}: " + ("now holds - make it a check again" if cond else why))

    def finish(self):
        for s in self.skipped:
            print("SKIP", s)
        for f in self.failures:
            print("FAIL", f)
        print(f"{self.name} road: {self.count} checks,", "ok" if not self.failures else f"{len(self.failures)} failed")
        return 1 if self.failures else 0


def main(run, name, usage):
    """Command line of a road script: --runner PATH [--fake-fdms PATH]."""
    args = sys.argv[1:]
    opts = dict(zip(args[::2], args[1::2]))
    if len(args) % 2 or "--runner" not in opts:
        raise SystemExit(usage)
    checks = Checks(name)
    with Root(name) as root:
        try:
            run(checks, root, opts)
        except Rejected as e:
            checks.failures.append(f"stopped: {e}")
    sys.exit(checks.finish())
