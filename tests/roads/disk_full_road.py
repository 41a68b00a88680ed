#!/usr/bin/env python3
"""A full disk in the middle of a command and of the runner's orderly end,
through the runner.

Usage: disk_full_road.py --runner PATH/TO/varkona-cmd --fault-lib PATH/TO/vk_storage_fault.so

One runner creates and completes a sale, then raises an invoice and pays it,
each write sent once the one before has answered. The fault library counts
every storage call after the data root's lock is taken, and the road fills
the disk (every later open that creates, write and flush fails with "No
space left on device") from the N-th call of one command on, for N = 1,
2, ... until the command takes fewer calls; the space comes back once it has
answered. Each run starts from a copy of one prepared data root. A command
the full disk cut is refused, and leaves nothing: not in the runner that
refused it, nor for a fresh runner started beside it; the next command
succeeds, and so does the refused one tried again. The same with the disk
filling up after the last reply, while the runner ends (at its orderly end
the store may still write): a fresh runner then finds every acknowledged
write, a second one finds the same, and the store's own reading of its files
(list_db_collections) answers.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import leftovers, main
from crash_support import (Mortal, check_acknowledged, over_prepared_root, read_watched, refusals, sale_and_invoice,
                           snapshot, stride, succeeded)
from storage_faults_road import Copy

# The commands filled up in their turn, by the entry of the stream's answers
# they give: the sale's completion (several collections) and the payment
# (the payment and its invoice).
TARGETS = (("pos_complete_order_cmd", "completed"), ("finance_create_payment_cmd", "payment"))
MOST_STEPS = 400
# Runs, in runner starts (a faulted one and three fresh ones each), beyond
# which every other step (or every third, ...) is filled up.
STEPS_IN_STARTS = 240


class Filler:
    """Fills the disk from the n-th storage call of the target command on,
    and gives the space back once it has answered; keeps what was seen."""

    def __init__(self, c, exe, root, m, target, n, before):
        self.c, self.exe, self.root, self.m, self.target, self.n, self.before = c, exe, root, m, target, n, before
        self.control = root.base / "fault-control"
        self.started = self.used = None
        self.refused = None  # (command, args) of the refused call
        self.got = {}

    def before_call(self, command, args):
        if command == self.target[0] and self.started is None:
            self.started = self.m.steps()
            self.control.write_text(f"full {self.started + self.n}\n")

    def after_call(self, command, args, ok, text):
        if command != self.target[0] or self.used is not None:
            return
        self.used = self.m.steps() - self.started
        self.control.unlink()
        what = f"disk full from call {self.n} of {command}"
        if ok and succeeded(text):
            return  # every call the full disk failed was one the store may do without
        self.refused = (command, args)
        got = dict(self.got, **{self.target[1]: None})
        fresh = snapshot(self.exe, self.root)
        check_acknowledged(self.c, f"{what}, a fresh runner beside it", fresh, got, self.before)
        self.c.true(f"{what}: the refusing runner reads what a fresh one does", read_watched(self.m) == fresh)


def filled_command(c, exe, lib, base, item, target, before, n):
    """One run with the target command filled up from its n-th call; how
    many calls the command took, and whether the full disk refused it."""
    with Copy(base, "disk-full-run") as root:
        m = Mortal(exe, root.root, lib, VARKONA_FAULT_CONTROL=root.root.base / "fault-control")
        f = Filler(c, exe, root.root, m, target, n, before)
        m.before, m.after = f.before_call, f.after_call
        sale_and_invoice(m, item, f.got)
        what = f"disk full from call {n} of {target[0]}"
        if f.refused:
            m.before = m.after = None
            f.got[target[1]] = m.data(*f.refused)
            c.true(f"{what}: tried again with the space back, it succeeds", f.got[target[1]] is not None,
                   f"({refusals(m.replies[-1:])})")
        others = [r for r in m.replies if (r[0], r[1]) != f.refused]
        c.eq(f"{what}: every other command succeeds", refusals(others), [])
        m.close()
        after = snapshot(exe, root.root)
        check_acknowledged(c, f"{what}, after the runner's end", after, f.got, before)
        c.true(f"{what}: a second fresh runner finds the same", snapshot(exe, root.root) == after)
        c.eq(f"{what}: no temporary file or write record left", leftovers(root.root), [])
        return f.used, f.refused is not None


def filled_end(c, exe, lib, base, item, before, n):
    """One run with the disk full from the n-th call after the last reply
    (the runner's orderly end); how many calls the end took."""
    with Copy(base, "disk-full-end") as root:
        control = root.root.base / "fault-control"
        m = Mortal(exe, root.root, lib, VARKONA_FAULT_CONTROL=control)
        got = {}
        sale_and_invoice(m, item, got)
        started = m.steps()
        control.write_text(f"full {started + n}\n")
        m.end()
        used = m.steps() - started
        m.close()
        control.unlink()
        what = f"disk full from call {n} of the runner's end"
        c.eq(f"{what}: every command succeeded before it", refusals(m.replies), [])
        after = snapshot(exe, root.root)
        check_acknowledged(c, what, after, got, before)
        c.true(f"{what}: a second fresh runner finds the same", snapshot(exe, root.root) == after)
        c.eq(f"{what}: no temporary file or write record left", leftovers(root.root), [])
        return used, False


def every_call(c, label, step, one):
    """Runs one(n) for n = 1, 1 + step, ... until it reports fewer calls than n."""
    n, runs, refused = 1, 0, 0
    while n < MOST_STEPS:
        used, cut = one(n)
        runs += 1
        refused += cut
        if used < n:
            break
        n += step
    c.true(f"{label}: the runs reached past its last call", n < MOST_STEPS, f"({n})")
    print(f"disk full road: {label}: {runs} runs, every {'' if step == 1 else f'{step}th '}call,"
          f" {refused} refused")
    return refused


def run(c, root, opts):
    def body(exe, lib, base, item, pace):
        # About 30 storage calls a command here: fewer runs where 90 runs of 4 starts would not fit.
        step = stride(90, 4, STEPS_IN_STARTS, pace)
        before = snapshot(exe, base)
        for target in TARGETS:
            refused = every_call(c, target[0], step,
                                 lambda n: filled_command(c, exe, lib, base, item, target, before, n))
            c.true(f"{target[0]}: the full disk refused it", refused > 0)
        every_call(c, "the runner's end", step, lambda n: filled_end(c, exe, lib, base, item, before, n))

    over_prepared_root(opts, __doc__.split("\n\n")[1], "disk full", body)


if __name__ == "__main__":
    main(run, "disk_full", __doc__.split("\n\n")[1])
