#!/usr/bin/env python3
"""kill -9 at every storage step of a stream of writes and of the runner's
orderly end, and at random moments, through the runner.

Usage: kill_steps_road.py --runner PATH/TO/varkona-cmd --fault-lib PATH/TO/vk_storage_fault.so

One runner creates and completes a sale, lists the store's files (which
reads the files themselves: the store brings them up to date first), then
raises an invoice and pays it, each call sent once the one before has
answered, and then ends as the app does (its input closed: whatever the
store does at an orderly end, it does then). The fault library counts every storage call the runner makes once it
has taken the data root's lock (an open for writing, a write, a flush, a
truncation, a rename, a removal) and kills the runner with SIGKILL before
the N-th, for N = 1, 2, ... until a run ends by itself; each run starts from
a copy of one prepared data root. Then kills at random moments on one data
root, again and again: right after the k-th reply for every k, and after a
random delay of up to a runner's start and a half. After every kill a fresh runner
finds every write whose reply was read before the kill, nothing of a write
that was refused, the sale cut short whole or not at all, and no more than
was asked for; a second fresh runner finds exactly the same (the first one's
start and end leave the data root as they found it in substance), and no
temporary file or write record is left.
"""
import random
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import leftovers, main
from crash_support import (Gone, Mortal, check_acknowledged, over_prepared_root, sale_and_invoice, scaled, snapshot,
                           stride)
from storage_faults_road import Copy

# Runs of the every-step loop, in runner starts (one faulted run and two
# fresh runners each): above that share of the road's time limit on this
# machine as loaded now, every other step (or every third, ...) is cut, from
# a rotating first one, so that every kind of step is still met.
STEPS_IN_STARTS = 240
MOST_STEPS = 2000
RANDOM_KILLS = 60
LEAST_RANDOM_KILLS = 12


def after_kill(c, what, exe, root, got, before):
    """The checks after one run; the data root's contents for the next."""
    first = snapshot(exe, root)
    check_acknowledged(c, what, first, got, before)
    second = snapshot(exe, root)
    c.true(f"{what}: a second fresh runner finds the same", second == first)
    c.eq(f"{what}: no temporary file or write record left", leftovers(root), [])
    return second


def list_files(r):
    r.call("list_db_collections")


def one_run(exe, root, item, lib=None, **fault):
    """The stream through one runner; (what it answered, whether it was killed, its storage steps)."""
    got = {}
    m = Mortal(exe, root, lib, **fault)
    try:
        sale_and_invoice(m, item, got, between=list_files)
    except Gone:
        pass
    killed = m.end()
    steps = m.steps()
    m.close()
    return got, killed, steps


def counted_stream(c, exe, lib, base, item, name):
    """What a fresh runner finds before the stream, and the stream's storage steps in one whole run."""
    before = snapshot(exe, base)
    with Copy(base, name) as root:
        got, killed, total = one_run(exe, root.root, item, lib)
        c.true("the stream runs whole under the fault library", all(got.values()) and not killed and total > 0,
               f"({got}, {total} steps)")
    return before, total


def every_step(c, exe, lib, base, item, pace):
    before, total = counted_stream(c, exe, lib, base, item, "kill-steps-count")
    step = stride(total, 3, STEPS_IN_STARTS, pace)
    cut = 0
    n = 1 + (total % step)  # a first step that moves with the count
    while n < MOST_STEPS:
        with Copy(base, "kill-steps-run") as root:
            got, killed, steps = one_run(exe, root.root, item, lib, VARKONA_FAULT_KILL_AT=n)
            what = f"killed before storage step {n} of {total}"
            if not killed:
                c.true(f"run past the last step ({n}): every write answered", all(got.values()),
                       f"({got})")
                after_kill(c, f"run past the last step ({n})", exe, root.root, got, before)
                break
            cut += 1
            c.eq(f"{what}: the kill came at that step", steps, n)
            after_kill(c, what, exe, root.root, got, before)
        n += step
    c.true("the runs reached the end of the stream", n >= total, f"(step {n} of {total})")
    print(f"kill steps road: {total} storage steps in the stream; {cut} runs killed, every"
          f" {'' if step == 1 else f'{step}th '}step (a runner's start took {pace:.2f} s)")


def random_kills(c, exe, base, item, pace):
    """Kills right after the k-th reply and after a random delay, on one data root."""
    rng = random.Random(23)
    tries = scaled(RANDOM_KILLS, LEAST_RANDOM_KILLS, 60, pace)
    landed = 0
    with Copy(base, "kill-steps-random") as root:
        state = snapshot(exe, root.root)
        for t in range(tries):
            k = (t // 2) % 6 if t % 2 == 0 else None  # every other try after a reply, the rest after a delay
            got = {}
            m = Mortal(exe, root.root, kill_after=k)
            if k is None:
                m.arm(rng.uniform(0, 1.5) * pace)
            try:
                sale_and_invoice(m, item, got, t, list_files)
            except Gone:
                pass
            killed = m.end()
            m.close()
            landed += killed
            what = f"random kill {t} ({'after reply %d' % k if k is not None else 'after a delay'})"
            state = after_kill(c, what, exe, root.root, got, state)
    c.true("random kills landed", landed >= tries // 2, f"({landed} of {tries})")
    print(f"kill steps road: {landed} of {tries} random kills landed")


def run(c, root, opts):
    def body(exe, lib, base, item, pace):
        every_step(c, exe, lib, base, item, pace)
        random_kills(c, exe, base, item, pace)

    over_prepared_root(opts, __doc__.split("\n\n")[1], "kill steps", body)


if __name__ == "__main__":
    main(run, "kill_steps", __doc__.split("\n\n")[1])
