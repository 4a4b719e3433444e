#!/usr/bin/env python3
"""Turns the benchmarks' JSON into the table of figures and goals.

usage: report.py [--stall STALL_JSON] CORE_JSON MEMORY_JSON_1000 MEMORY_JSON_5000 [PAINT_JSON]

Medians of the repetitions (real time). Every row with a goal counts towards the last line,
"N of M goals met"; rows without a goal are there to read the others by.

The passes over the boards are timed back to back and from memory (see core_bench.cpp). Their
time goals hold for both. Their growth is judged from memory, where both sizes start from the
same place: back to back, the smaller day runs from the last-level cache and the larger one
from memory, so that ratio measures the cache's size as much as the passes' growth; it is
shown without a goal.

Growth is the ratio of the two sizes' medians of processor time (each repetition of a figure
from memory is itself the mean of its passes), the wall-clock medians' ratio beside it: on a
shared machine a pass of 5 to 80 ms waits for a core far more often than one of a millisecond,
and the processor time holds the pass's own work, its waits on memory among it
(bench/README.md tells how the measure was chosen).
"""
import json
import statistics
import sys

GROWTH_LIMIT = 5.5
STALL_LIMIT_MS = 50.0


def medians(path, field="real_time"):
    """{(name, size): median time in ms} of a Google Benchmark JSON file, of `field` (real_time
    or cpu_time): its median aggregates, or with a single repetition the median of its runs."""
    with open(path) as f:
        data = json.load(f)
    aggregated, runs = {}, {}
    for b in data["benchmarks"]:
        name, size = b["run_name"].split("/")[:2]
        key = (name, int(size))
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        value = b[field] * scale
        if b.get("aggregate_name") == "median":
            aggregated[key] = value
        elif b.get("run_type", "iteration") == "iteration":
            runs.setdefault(key, []).append(value)
    for key, values in runs.items():
        aggregated.setdefault(key, statistics.median(values))
    return aggregated


def main():
    stall = None
    if len(sys.argv) > 2 and sys.argv[1] == "--stall":
        with open(sys.argv[2]) as f:
            stall = json.loads(f.read().strip().splitlines()[-1])
        del sys.argv[1:3]
    core = medians(sys.argv[1])
    memory = {}
    for path in sys.argv[2:4]:
        with open(path) as f:
            m = json.loads(f.read().strip().splitlines()[-1])
        memory[m["matches"]] = m
    paint = medians(sys.argv[4]) if len(sys.argv) > 4 else {}
    core_cpu = medians(sys.argv[1], "cpu_time")
    paint_cpu = medians(sys.argv[4], "cpu_time") if len(sys.argv) > 4 else {}

    rows = []  # (figure, size, shown, goal text, met or None)

    def row(figure, size, shown, goal=None, met=None):
        rows.append((figure, str(size), shown, goal or "-", met))

    small, large = 1000, 5000

    def ms(value):
        return f"{value:.2f} ms"

    # Reading against the raw pass.
    ratios = {}
    for size in (small, large):
        read, raw = core[("read_today", size)], core[("memchr_today", size)]
        ratios[size] = read / raw
        row("read today reply / memchr pass", size,
            f"{read / raw:.2f} x ({ms(read)} / {ms(raw)})", "<= 4 x", read / raw <= 4.0)
    for size in (small, large):
        row("  decode Windows-1251 -> UTF-8 (in ServiceGet)", size, ms(core[("decode_today", size)]))

    timed = [
        ("LoadTodayBoard", "load_today", 60.0),
        ("RefreshMoney, all newer", "money_all_newer", 60.0),
        ("RefreshMoney, none newer", "money_none_newer", 20.0),
        ("RefreshLive, 10% of matches live", "live_refresh", 5.0),
        ("ApplyBoardFilter, every row passes", "board_filter", 30.0),
        ("ApplyBoardFilter, every card rewritten", "board_filter_changed", 30.0),
    ]
    ways = [("back to back", ""), ("from memory", "cold_")]
    for label, key, goal in timed:
        for way, prefix in ways:
            row(f"{label}, {way}", small, ms(core[(prefix + key, small)]))
            value = core[(prefix + key, large)]
            row(f"{label}, {way}", large, ms(value), f"<= {goal:g} ms", value <= goal)
    for size in (small, large):
        if ("board_filter_refreshed", size) in core:
            row("  ApplyBoardFilter after a money refresh (cards copied)", size,
                ms(core[("board_filter_refreshed", size)]))

    if paint:
        for size in (small, large):
            if ("paint_viewport", size) in paint:
                value = paint[("paint_viewport", size)]
                goal = "<= 4 ms" if size == large else None
                row("paint one viewport of cards", size, ms(value), goal,
                    value <= 4.0 if size == large else None)

    if paint:
        for size in (small, large):
            if ("filter_window", size) in paint:
                row("  ApplyBoardFilter in the window (model, card view)", size,
                    ms(paint[("filter_window", size)]))

    if stall:
        size, delay = stall["matches"], stall["delay_ms"]
        value = stall["stall_ms"]
        row(f"event-loop stall, Refresh answered in {delay / 1000:g} s", size,
            f"{value:.2f} ms (worst {stall['stall_worst_ms']:.2f} ms, "
            f"processor {stall['stall_cpu_ms']:.2f} ms)",
            f"<= {STALL_LIMIT_MS:g} ms", 0 <= value <= STALL_LIMIT_MS)
        row(f"  event-loop stall, requests on the window's thread", size,
            f"{stall['stall_on_thread_ms']:.2f} ms")

    for size in (small, large):
        m = memory[size]
        peak = m["peak_kb"] / 1024
        shown = f"{peak:.1f} MB (replies held: {m['before_kb'] / 1024:.1f} MB)"
        if size == large:
            row("peak resident memory, RX + RX2 + live", size, shown, "<= 150 MB", peak <= 150)
        else:
            row("peak resident memory, RX + RX2 + live", size, shown)

    # Growth from 1000 to 5000 matches: the ratio of the processor times' medians, that of the
    # wall-clock medians beside it.
    def growth_of(times, cpu, key):
        ratio = cpu[(key, large)] / cpu[(key, small)]
        wall = times[(key, large)] / times[(key, small)]
        return ratio, f"{ratio:.2f} x (wall-clock {wall:.2f} x)"

    growth = [("read today reply", *growth_of(core, core_cpu, "read_today"))]
    for label, key, _ in timed:
        growth.append((f"{label}, from memory", *growth_of(core, core_cpu, "cold_" + key)))
    if ("paint_viewport", small) in paint and ("paint_viewport", large) in paint:
        growth.append(("paint one viewport", *growth_of(paint, paint_cpu, "paint_viewport")))
    ratio = memory[large]["peak_kb"] / memory[small]["peak_kb"]
    growth.append(("peak resident memory", ratio, f"{ratio:.2f} x"))
    for label, ratio, shown in growth:
        row(f"growth: {label}", "5000/1000", shown, f"<= {GROWTH_LIMIT:g} x",
            ratio <= GROWTH_LIMIT)
    for label, key, _ in timed:
        row(f"  growth: {label}, back to back", "5000/1000", growth_of(core, core_cpu, key)[1])

    headers = ("figure", "size", "median", "goal", "met")
    table = [(f, s, v, g, "-" if m is None else ("yes" if m else "no")) for f, s, v, g, m in rows]
    widths = [max(len(h), *(len(r[i]) for r in table)) for i, h in enumerate(headers)]

    def line(cells):
        return "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"

    print(line(headers))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r))
    goals = [m for *_, m in rows if m is not None]
    print()
    print(f"{sum(goals)} of {len(goals)} goals met")


if __name__ == "__main__":
    main()
