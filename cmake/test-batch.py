#!/usr/bin/python3 -I -S
"""Runs a program's GoogleTest cases that a CTest run selects, in one process.

Started by test-batch.sh for the first case of a batch that a CTest run starts: it runs the
batch's cases of that run in one process and keeps each case's output and verdict, which the
batch's other cases then print. Starting a Windows program costs as much as a dozen small tests
(and a sanitized native one 0.3-0.5 CPU-s of setup), and cases need no process of their own: state
a case leaves behind is a fault of that case.
When the selection of the run is not known here (-I, --rerun-failed, --repeat, ...: UNFOLLOWED),
every case runs alone, as does a case the run's batch did not give a verdict (not expected by
the selection, or stopped at the run's time limit, --timeout: the first case's limit is the
batch's, so the batch stops when three quarters of it are gone).
"""
import fcntl
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time

# (a failed parameterised case ends its line with ", where GetParam() = ...")
MARK = re.compile(r"\[ *(RUN|OK|FAILED|SKIPPED) *\] ([^\s,]+)(?:, where .*?)?(?: \(\d+ ms\))?$")
# CTest options that select tests in a way this script does not follow: every case runs alone.
UNFOLLOWED = {"-I", "--tests-information", "--tests-from-file", "--exclude-from-file", "--rerun-failed",
              "-U", "--union", "--repeat", "--repeat-until-fail"}
# the filter of a Windows command line stays well below its 32767 characters
FILTER_LIMIT = 16000


def run_alone(command):
    sys.stdout.flush()
    os.execvp(command[0], command)


def ctest_argv(run):
    try:
        with open(f"/proc/{run.split('-')[0]}/cmdline", "rb") as f:
            return [a.decode(errors="replace") for a in f.read().split(b"\0")[:-1]]
    except OSError:
        return None


def selection(argv):
    """The name filters and the time limit of the CTest command line: (include, exclude, seconds)
    (regexes or None, seconds or None), or None when the run selects in a way not followed here."""
    include = exclude = timeout = None
    i = 1
    while i < len(argv):
        a = argv[i]
        name, eq, value = a.partition("=")
        if name in UNFOLLOWED or a.startswith("--repeat"):
            return None
        if name in ("-R", "--tests-regex", "-E", "--exclude-regex", "--timeout"):
            if not eq:
                i += 1
                value = argv[i] if i < len(argv) else ""
            if name == "--timeout":
                try:
                    timeout = float(value)
                except ValueError:
                    return None
                i += 1
                continue
            try:
                rx = re.compile(value)
            except re.error:
                return None
            if name in ("-R", "--tests-regex"):
                include = rx
            else:
                exclude = rx
        i += 1
    return include, exclude, timeout


def read_cases(tests_file):
    """(CTest name, gtest name, disabled) of every case of the program, as discovered."""
    cases, disabled = [], set()
    with open(tests_file, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in re.finditer(r"^set_tests_properties\(\s*\[(=*)\[(.*?)\]\1\]\s+PROPERTIES DISABLED TRUE", text, re.M):
        disabled.add(m.group(2))
    for m in re.finditer(r"^add_test\(\s*\[(=*)\[(.*?)\]\1\](.*)$", text, re.M):
        f = re.search(r"--gtest_filter=([^\s\]]+)", m.group(3))
        if f:
            cases.append((m.group(2), f.group(1), m.group(2) in disabled))
    return cases


def matches(name, patterns):
    # gtest patterns: '*' any text, '?' one character
    for p in patterns:
        rx = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in p)
        if re.fullmatch(rx, name):
            return True
    return False


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", errors="replace") as f:
        f.write(data)
    os.replace(tmp, path)


def write_result(rundir, case, rc, output):
    path = os.path.join(rundir, case)  # (a parameterised case's "/" makes a folder)
    write(path + ".out", output)
    write(path + ".rc", str(rc))


def descendants(pid):
    parent = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        kids = [c for c, pp in parent.items() if pp == p]
        found += kids
        todo += kids
    return found


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def run_command(command, deadline):
    """(exit status, output, stopped, CPU seconds): the command's run, stopped at the deadline by
    ending the program under the runner (the runner still reports it and how it ended). The output
    goes through a file: what the program leaves running may hold a pipe open."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        stopped = False
        try:
            proc.wait(timeout=None if deadline is None else max(1.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            stopped = True
            # (but not a display server the runner had to start: it serves every test)
            for pid in [p for p in descendants(proc.pid) if comm(p) != "Xvfb"] or [proc.pid]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            try:
                proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        out.seek(0)
        now = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = now.ru_utime - used.ru_utime + now.ru_stime - used.ru_stime
        return proc.returncode, out.read(), stopped, cpu


def before_it(order, i):
    before = order[max(0, i - 20):i]
    return "(tests run before it in that process: " + " ".join(before) + ")\n" if before else ""


def run_batch(rundir, command_head, cases, deadline):
    """Runs `cases` in as few processes as their filter allows; a process that ends during a case
    leaves that case failed and the rest run in a new one. At the deadline the batch stops: the
    case it was in and those after it get no verdict here (each then runs alone, with its own
    time limit). Returns what to say of a stop, or ""."""
    pending = list(cases)
    while pending:
        chunk, size = [], 0
        for c in pending:
            if chunk and size + len(c) + 1 > FILTER_LIMIT:
                break
            chunk.append(c)
            size += len(c) + 1
        command = command_head + ["--gtest_filter=" + ":".join(chunk), "--gtest_also_run_disabled_tests"]
        begun = time.monotonic()
        returncode, output, stopped, cpu = run_command(command, deadline)
        seconds = time.monotonic() - begun
        lines = output.decode("utf-8", errors="replace").splitlines(keepends=True)
        wanted = set(chunk)
        done = {}  # case -> (exit status, output)
        order = []
        current, buf, pending_lines = None, [], []
        for line in lines:
            m = MARK.search(line.rstrip("\r\n"))
            if m and m.group(2) in wanted:
                kind, name = m.group(1), m.group(2)
                if kind == "RUN":
                    if current is not None:  # no end mark: treat as failed
                        done[current] = (1, "".join(buf))
                    current, buf, pending_lines = name, pending_lines + [line], []
                    order.append(name)
                    continue
                if name == current:
                    buf.append(line)
                    done[current] = (1 if kind == "FAILED" else 0, "".join(buf))
                    current, buf = None, []
                    continue
            (buf if current is not None else pending_lines).append(line)
        header = f"(ran in one process with {len(order) - 1} other test(s) of {os.path.basename(command_head[-1])}; " \
                 f"that process ended with exit status {returncode} after {seconds:.1f} s and {cpu:.1f} s of CPU of its own)\n"
        if stopped:
            # the verdicts of the cases that ended; the rest run alone
            for i, name in enumerate(order):
                if name in done:
                    rc, out = done[name]
                    write_result(rundir, name, rc, header + (before_it(order, i) if rc else "") + out)
            return (f"(the batch of {len(chunk)} test(s) of {os.path.basename(command_head[-1])} was stopped after "
                    f"{seconds:.0f} s, in {current or 'no test'}: the tests it had not ended run alone)\n")
        tail = "".join(pending_lines)
        if current is not None:
            done[current] = (returncode or 1, "".join(buf) + tail +
                             f"\nthe test program ended during this test, with exit status {returncode}\n")
        elif returncode not in (0, 1) or (returncode == 1 and all(v[0] == 0 for v in done.values())):
            # a fault after the last test (at exit): no test of the process may pass
            for name in list(done):
                rc, out = done[name]
                done[name] = (rc or returncode or 1,
                              out + "\nafter its last test the program failed, with what follows:\n" + tail)
        for i, name in enumerate(order):
            rc, out = done[name]
            write_result(rundir, name, rc, header + (before_it(order, i) if rc else "") + out)
        ran = set(order)
        beyond = pending[len(chunk):]
        if current is not None:
            # ended during a case: the cases after it get a process of their own
            pending = [c for c in chunk if c not in ran] + beyond
        else:
            # what a process that ended normally did not run, it never will: those run alone
            pending = beyond
    return ""


def main():
    args = sys.argv[1:]
    state, tests, suites, alone, run, result = args[:6]
    command = args[7:]
    case = command[-2][len("--gtest_filter="):]
    alone = [p for p in alone.split(":") if p]
    argv = ctest_argv(run)
    sel = selection(argv) if argv else None
    if sel is None:
        run_alone(command)
    include, exclude, timeout = sel
    begun = time.monotonic()
    rundir = os.path.join(state, run, os.path.basename(tests))
    os.makedirs(rundir, exist_ok=True)
    cases = read_cases(tests + "[1]_tests.cmake")
    # the batch: the program, or the case's suite in a program of many cases (as zavflv_test's
    # resource locks say)
    suite = case.split(".", 1)[0] if len(cases) > int(suites) else None
    batch_name = suite.replace("/", "%") if suite else "-"
    note = ""
    with open(os.path.join(rundir, batch_name + ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        started = os.path.join(rundir, batch_name + ".started")
        stopped = os.path.join(rundir, batch_name + ".stopped")
        if not os.path.exists(result + ".rc"):
            if os.path.exists(started):
                # this run's batch is over without this case (not selected as the run selects, or
                # stopped): alone, as it would have run before
                lock.close()
                if os.path.exists(stopped):
                    with open(stopped, encoding="utf-8") as f:
                        sys.stdout.write(f.read())
                run_alone(command)
            write(started, "")
            for old in os.listdir(state):  # the results of CTest runs that are over
                pid = old.split("-")[0]
                if old != run and pid.isdigit() and not os.path.exists(f"/proc/{pid}"):
                    subprocess.run(["rm", "-rf", os.path.join(state, old)])
            batch = [g for name, g, disabled in cases
                     if g == case or (not disabled and (suite is None or g.split(".", 1)[0] == suite) and
                                      (include is None or include.search(name)) and
                                      (exclude is None or not exclude.search(name)) and not matches(g, alone))]
            # CTest's time limit for this case is the batch's: a quarter of it is kept for this
            # case alone when the batch must stop before it
            deadline = begun + timeout * 0.75 if timeout else None
            note = run_batch(rundir, command[:-2], batch, deadline)
            if note:
                write(stopped, note)
            if not os.path.exists(result + ".rc"):
                lock.close()
                sys.stdout.write(note)
                run_alone(command)
        with open(result + ".out", encoding="utf-8", errors="replace") as f:
            sys.stdout.write(note + f.read())
        with open(result + ".rc") as f:
            rc = int(f.read())
    sys.stdout.flush()
    sys.exit(rc if 0 <= rc < 256 else 1)


if __name__ == "__main__":
    main()
