#!/usr/bin/env python3
"""Counts the window-server requests a start makes, from a wineserver request trace (wineserver -d1)
of one start_bench round: every request of the started process's threads up to the mark the bench
leaves when the window showed painted pixels.
    start_requests.py TRACE
"""
import collections
import re
import sys

REQUEST = re.compile(r'^([0-9a-f]{4,8}): (\w+)\((.*)$')
MARK = re.compile(r'name=L"start-bench (\w+) (\d+) (started|painted)"')
FIRST = re.compile(r'^([0-9a-f]{4,8}): init_first_thread\(\) = 0 \{ pid=([0-9a-f]+), tid=([0-9a-f]+)')
THREAD = re.compile(r'^([0-9a-f]{4,8}): new_thread\(\) = 0 \{ tid=([0-9a-f]+)')


def count(lines):
    process_of = {}  # thread -> process (hexadecimal ids as the trace prints them)
    counts = collections.defaultdict(collections.Counter)  # process -> request kind -> count
    done = set()
    found = {}  # who -> process
    for line in lines:
        m = FIRST.match(line)
        if m:
            process_of[m.group(3)] = m.group(2)
            continue
        m = THREAD.match(line)
        if m:
            if m.group(1) in process_of:
                process_of[m.group(2)] = process_of[m.group(1)]
            continue
        m = REQUEST.match(line)
        if not m or re.search(r'\) = \w', line):
            continue
        thread, name, rest = m.groups()
        mark = MARK.search(rest) if name == 'find_atom' else None
        if mark:
            who, pid, what = mark.groups()
            process = format(int(pid), '04x')
            if what == 'painted':
                done.add(process)
                found.setdefault(who, process)
            continue
        process = process_of.get(thread)
        if process and process not in done:
            counts[process][name] += 1
    return {who: counts[p] for who, p in found.items()}


def describe(c):
    hooks = c['start_hook_chain'] + c['get_hook_info'] + c['finish_hook_chain']
    checks = c['get_process_winstation']  # three requests each
    return (f"{sum(c.values())} (hook chain {hooks}, display-device checks {checks}, "
            f"window properties {c['get_window_property']}, window moves {c['set_window_pos']}, "
            f"invalidations {c['redraw_window']})")


def main():
    with open(sys.argv[1], errors='replace') as f:
        found = count(f)
    if 'ours' not in found or 'floor' not in found:
        sys.exit('start_requests: no painted window of both programs in the trace')
    ours, floor = found['ours'], found['floor']
    print(f"server requests to the painted window: ours {describe(ours)}")
    print(f"server requests to the painted window: floor {describe(floor)}")
    print(f"server-request ratio ours/floor: {sum(ours.values()) / max(1, sum(floor.values())):.2f}")


if __name__ == '__main__':
    main()
