#!/usr/bin/env python3
"""The market history's table of figures and goals, as report.py prints the monitor's.

usage: history_report.py HISTORY_JSON HISTORY_DAY_JSON
"""
import json
import sys

from report import medians


def main():
    times = medians(sys.argv[1])
    with open(sys.argv[2]) as f:
        day = json.loads(f.read().strip().splitlines()[-1])
    rows = []

    def row(figure, size, shown, goal=None, met=None):
        rows.append((figure, str(size), shown, goal or "-", met))

    for size in (1000, 5000):
        goal = 15.0 if size == 5000 else None
        value = times[("history_store_refresh", size)]
        row("store one refresh, every match changed", size, f"{value:.2f} ms",
            goal and "<= 15 ms", None if goal is None else value <= goal)
    with open(sys.argv[1]) as f:
        commits = {b["run_name"].split("/")[1]: b for b in json.load(f)["benchmarks"]
                   if b["run_name"].startswith("history_commit/")
                   and b.get("aggregate_name") == "median"}
    for size in (1000, 5000):
        b = commits.get(str(size))
        if b is not None:
            row("  commit of a refresh alone, median / worst of 100", size,
                f"{b['commit_median_ms']:.2f} / {b['commit_worst_ms']:.2f} ms")
    for size in (1000, 5000):
        goal = 20.0 if size == 5000 else None
        value = times[("history_movers", size)]
        row("movers, last 15 minutes, top 10", size, f"{value:.2f} ms",
            goal and "<= 20 ms", None if goal is None else value <= goal)
    for size in (1000, 5000):
        value = times[("history_load_today", size)]
        row("  start-up: 8 hours of today read back", size, f"{value:.1f} ms")
    megabytes = day["bytes"] / 1e6
    row(f"store after a simulated day ({day['snapshots']} snapshots)", day["matches"],
        f"{megabytes:.1f} MB", "<= 80 MB", megabytes <= 80.0 and day["active"])

    widths = [max(len(r[i]) for r in rows + [("figure", "matches", "value", "goal", None)])
              for i in range(4)]
    header = ("figure", "matches", "value", "goal")
    print("  ".join(h.ljust(w) for h, w in zip(header, widths)) + "  met")
    for r in rows:
        met = "" if r[4] is None else ("yes" if r[4] else "NO")
        print("  ".join(str(v).ljust(w) for v, w in zip(r[:4], widths)) + "  " + met)
    goals = [r for r in rows if r[4] is not None]
    print(f"{sum(1 for r in goals if r[4])} of {len(goals)} goals met")


if __name__ == "__main__":
    main()
