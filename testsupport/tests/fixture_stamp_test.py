#!/usr/bin/python3
"""The shared fixture folders: remade when what made them changed, never taken as current after a
maker was stopped half-way, made once when two test runs ask for them at the same time.

    fixture_stamp_test.py WORK_DIR"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixture_stamp.py")
WORK = sys.argv.pop(1) if len(sys.argv) > 1 else None

# A maker that counts its runs, says when it started and, asked to, waits for a line on stdin
# before it writes its second file.
MAKER = """import os, sys
out, count, wait = sys.argv[1:4]
open(count, "a").write("x")
open(os.path.join(out, "a"), "w").write("a")
print("started", flush=True)
if wait == "wait":
    sys.stdin.readline()
open(os.path.join(out, "b"), "w").write("b")
"""


def write(path, text, mode="w"):
    with open(path, mode) as f:
        f.write(text)


class FixtureStamp(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(dir=WORK)
        d = self.dir.name
        self.out, self.count, self.source = (os.path.join(d, n) for n in ("fx", "count", "source.txt"))
        self.maker = os.path.join(d, "maker.py")
        write(self.maker, MAKER)
        write(self.source, "1")

    def tearDown(self):
        self.dir.cleanup()

    def start(self, wait=False, link=None, tools=(), env=None):
        link = link or os.path.join(self.dir.name, "build", "fx")
        return subprocess.Popen([sys.executable, HELPER, self.out, "--from", self.source, "--link", link,
                                 *[a for t in tools for a in ("--tool", t)],
                                 "--", sys.executable, self.maker,
                                 "{}", self.count, "wait" if wait else "go"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, start_new_session=True,
                                env=env)

    def run_once(self, **kw):
        p = self.start(**kw)
        said, _ = p.communicate()
        self.assertEqual(p.returncode, 0, said)
        return said.splitlines()[-1].split()[0]

    def runs(self):
        if not os.path.exists(self.count):
            return 0
        with open(self.count) as f:
            return len(f.read())

    def assertComplete(self, link=None):
        self.assertEqual(sorted(os.listdir(self.out)), ["a", "b", "stamp"])
        self.assertEqual(os.path.realpath(link or os.path.join(self.dir.name, "build", "fx")), self.out)
        self.assertEqual([n for n in os.listdir(self.dir.name) if ".tmp-" in n], [])

    @staticmethod
    def blocked(pid):
        with open("/proc/locks") as f:
            return any(w[1:2] == ["->"] and w[5:6] == [str(pid)] for w in map(str.split, f))

    def wait_blocked(self, procs):
        """Until each of PROCS waits on a lock (the kernel lists it as blocked); none may end before.
        Looked at every millisecond: the starting makers need the processor more than this loop."""
        while not all(self.blocked(p.pid) for p in procs):
            self.assertEqual([p.poll() for p in procs], [None] * len(procs))
            time.sleep(0.001)

    def test_a_changed_input_remakes_and_the_same_one_reuses(self):
        self.assertEqual(self.run_once(), "made")
        self.assertEqual(self.run_once(), "reused")
        self.assertEqual(self.runs(), 1)
        write(self.source, "2")
        self.assertEqual(self.run_once(), "made")
        self.assertEqual(self.runs(), 2)
        self.assertComplete()
        write(self.maker, "\n", "a")  # the maker named on the command line is an input too
        self.assertEqual(self.run_once(), "made")
        self.assertEqual(self.runs(), 3)

    def test_a_tool_is_asked_its_version_again_only_when_its_program_changes(self):
        bin_dir = os.path.join(self.dir.name, "bin")
        os.makedirs(bin_dir)
        tool, asked = os.path.join(bin_dir, "fakeff"), os.path.join(self.dir.name, "asked")

        def install(version):  # a new program file, as an upgrade writes it
            write(tool + ".new", "#!/bin/sh\nprintf x >> '%s'\necho 'fakeff version %s'\n" % (asked, version))
            os.chmod(tool + ".new", 0o755)
            os.replace(tool + ".new", tool)

        def times_asked():
            with open(asked) as f:
                return len(f.read())

        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        install("1")
        self.assertEqual(self.run_once(tools=["fakeff"], env=env), "made")
        self.assertEqual(self.run_once(tools=["fakeff"], env=env), "reused")
        self.assertEqual(times_asked(), 1)
        install("1")  # the same version: asked again, the fixtures stay
        self.assertEqual(self.run_once(tools=["fakeff"], env=env), "reused")
        self.assertEqual(times_asked(), 2)
        install("2")
        self.assertEqual(self.run_once(tools=["fakeff"], env=env), "made")
        self.assertEqual(self.run_once(tools=["fakeff"], env=env), "reused")
        self.assertEqual(times_asked(), 3)
        self.assertEqual(self.runs(), 2)

    def test_a_maker_stopped_half_way_leaves_nothing_current(self):
        self.assertEqual(self.run_once(), "made")
        write(self.source, "2")
        p = self.start(wait=True)
        self.assertEqual(p.stdout.readline(), "started\n")
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
        p.stdout.close()
        p.stdin.close()
        self.assertEqual(sorted(os.listdir(self.out)), ["a", "b", "stamp"])  # the last complete one
        left = [n for n in os.listdir(self.dir.name) if ".tmp-" in n]
        self.assertEqual(len(left), 1)
        self.assertEqual(os.listdir(os.path.join(self.dir.name, left[0])), ["a"])
        self.assertEqual(self.run_once(), "made")
        self.assertEqual(self.runs(), 3)
        self.assertComplete()

    def test_two_makers_at_once_make_one_complete_folder(self):
        first = self.start(wait=True)
        self.assertEqual(first.stdout.readline(), "started\n")
        second = self.start()
        # the second waits on the first one's lock
        self.wait_blocked([second])
        first.stdin.write("\n")
        first.stdin.flush()
        said = [p.communicate()[0].splitlines()[-1].split()[0] for p in (first, second)]
        self.assertEqual([first.returncode, second.returncode], [0, 0])
        self.assertEqual(said, ["made", "reused"])
        self.assertEqual(self.runs(), 1)
        self.assertComplete()

    def test_makers_that_finish_together_all_leave_the_link(self):
        # Makers queued on the lock (held here) of a current folder go on one right after the other
        # when it is let go, and each makes the link, in folders that it makes too (deep, so that
        # their making overlaps): round after round, the folders removed before each.
        self.assertEqual(self.run_once(), "made")
        build = os.path.join(self.dir.name, "deep")
        link = os.path.join(build, *"abcdefghijklmnopqrst", "fx")
        for round_ in range(5):
            shutil.rmtree(build, ignore_errors=True)
            with open(self.out + ".lock", "a") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                makers = [self.start(link=link) for _ in range(4)]
                self.wait_blocked(makers)
            said = [p.communicate()[0] for p in makers]
            self.assertEqual([p.returncode for p in makers], [0] * 4, "round %d: %s" % (round_, said))
            self.assertEqual([s.splitlines()[-1].split()[0] for s in said], ["reused"] * 4)
            self.assertComplete(link)
            self.assertEqual(os.listdir(os.path.dirname(link)), ["fx"])
        self.assertEqual(self.runs(), 1)

if __name__ == "__main__":
    unittest.main()
