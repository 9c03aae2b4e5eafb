#!/usr/bin/env python3
"""Runs benchmark pairs and prints the table of ours against each peer.

Each benchmark program runs pinned to one core, every benchmark repeated
(15 times unless told) and the repetitions interleaved at random. A pair
whose peer is "turns" is one benchmark that times both sides in turns of
a few milliseconds inside each repetition (bench/InTurns.h): its counters
give each side's time per step and the repetition's ratio, so a slow
moment of the machine falls on both sides alike. The goals are judged on
those. The same pairs timed as two benchmarks, the ratio taken repetition
by repetition (ours over the peer of the same repetition number), are
shown beside them as figures; the figures of a program share one run, and
a pair of two benchmarks given a goal would run alone. A ratio is given as
its median and its range; a goal is met only when the whole range lies at
or under it. The first and last lines give the machine's load and a host
check (our 4 MiB decipher, timed alone on the same core), which shows how
fast the host let that core run at the start and at the end.

  scripts/bench-table.py [--build build] [--core N] [--repetitions N]
                         [--only WORD] [--json DIR]

--only keeps the groups whose name holds WORD (archive, saves, pages,
compose, passes, start). --json keeps each run's raw output in DIR.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

# Microseconds in one of each unit a benchmark reports its time in.
MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

# (group, program, [(work, ours, peer, goal)]); goal None: a figure only.
# A peer may be "share:NAME": the ratio is then ours over NAME, as a share.
T = "/manual_time"  # the name's mark on benchmarks that time themselves
APART = " (repetitions apart)"
PAIRS = [
    ("archive", "archive", [
        ("archive read, 16 MiB", "BM_ReadArchive_InTurns/16" + T, "turns", 0.6),
        ("archive read, 64 MiB", "BM_ReadArchive_InTurns/64" + T, "turns", 0.6),
        ("archive read, 256 MiB", "BM_ReadArchive_InTurns/256" + T, "turns", 0.6),
        ("archive read, 16 MiB" + APART, "BM_ReadArchive_Ours/16", "BM_ReadArchive_OpenSslLibdeflate/16", None),
        ("archive read, 64 MiB" + APART, "BM_ReadArchive_Ours/64", "BM_ReadArchive_OpenSslLibdeflate/64", None),
        ("archive read, 256 MiB" + APART, "BM_ReadArchive_Ours/256", "BM_ReadArchive_OpenSslLibdeflate/256", None),
        ("decipher 4 MiB", "BM_Decipher4MiB_Ours", "BM_Decipher4MiB_OpenSslWords", None),
    ]),
    ("saves", "story_saving", [
        ("load a save, 100 entries", "BM_LoadStory_InTurns/100" + T, "turns", 2.0),
        ("load a save, 1,000 entries", "BM_LoadStory_InTurns/1000" + T, "turns", 2.0),
        ("load a save, 10,000 entries", "BM_LoadStory_InTurns/10000" + T, "turns", 2.0),
        ("load and read every entry, 100", "BM_LoadStoryReadingEveryEntry_InTurns/100" + T, "turns", 3.0),
        ("load and read every entry, 1,000", "BM_LoadStoryReadingEveryEntry_InTurns/1000" + T, "turns", 3.0),
        ("load and read every entry, 10,000", "BM_LoadStoryReadingEveryEntry_InTurns/10000" + T, "turns", 3.0),
        ("load a save, every entry a new stage, 100", "BM_LoadStoryNewStageEachEntry_InTurns/100" + T, "turns", None),
        ("load a save, every entry a new stage, 1,000", "BM_LoadStoryNewStageEachEntry_InTurns/1000" + T, "turns",
         None),
        ("load a save, every entry a new stage, 10,000", "BM_LoadStoryNewStageEachEntry_InTurns/10000" + T, "turns",
         None),
        ("load a save, 100" + APART, "BM_LoadStory/100", "BM_LibdeflateInflateBody/100", None),
        ("load a save, 1,000" + APART, "BM_LoadStory/1000", "BM_LibdeflateInflateBody/1000", None),
        ("load a save, 10,000" + APART, "BM_LoadStory/10000", "BM_LibdeflateInflateBody/10000", None),
        ("load and read every entry, 100" + APART, "BM_LoadStoryReadingEveryEntry/100",
         "BM_LibdeflateInflateBody/100", None),
        ("load and read every entry, 1,000" + APART, "BM_LoadStoryReadingEveryEntry/1000",
         "BM_LibdeflateInflateBody/1000", None),
        ("load and read every entry, 10,000" + APART, "BM_LoadStoryReadingEveryEntry/10000",
         "BM_LibdeflateInflateBody/10000", None),
        ("a context cloned per entry (no shared stages), 100", "BM_BuildEveryEntrysContext/100",
         "BM_LibdeflateInflateBody/100", None),
        ("a context cloned per entry (no shared stages), 1,000", "BM_BuildEveryEntrysContext/1000",
         "BM_LibdeflateInflateBody/1000", None),
        ("a context cloned per entry (no shared stages), 10,000", "BM_BuildEveryEntrysContext/10000",
         "BM_LibdeflateInflateBody/10000", None),
    ]),
    ("pages", "saveload_page", [
        ("save page, every thumbnail decoded", "BM_FillTenSlots_EveryThumbnailDecoded_InTurns" + T, "turns", 1.1),
        ("save page, thumbnails cached", "BM_FillTenSlots_ThumbnailsCached_InTurns" + T, "turns", 1.5),
        ("save page, every thumbnail decoded" + APART, "BM_FillTenSlots_EveryThumbnailDecoded",
         "BM_LibpngTenThumbnails", None),
        ("save page, every thumbnail changed", "BM_FillTenSlots_EveryThumbnailChanged", "BM_LibpngTenThumbnails",
         None),
        ("save page, thumbnails cached" + APART, "BM_FillTenSlots_ThumbnailsCached", "BM_ReadAndCompareTenSlotsFiles",
         None),
    ]),
    ("pages", "album", [
        ("album page, every thumbnail decoded", "BM_AlbumPage_EveryThumbnailDecoded_InTurns" + T, "turns", 1.1),
        ("album page, thumbnails cached", "BM_AlbumPage_ThumbnailsCached_InTurns" + T, "turns", 1.5),
        ("album page, every thumbnail decoded" + APART, "BM_AlbumPage_EveryThumbnailDecoded",
         "BM_LibpngTwelveThumbnails", None),
        ("album page, thumbnails cached" + APART, "BM_AlbumPage_ThumbnailsCached", "BM_ReadAndCompareTwelveThumbnails",
         None),
    ]),
    ("compose", "compose", [
        ("story frame, 3 stands", "BM_ComposeStoryFrame_InTurns/3" + T, "turns", 1.3),
        ("story frame, 3 stands" + APART, "BM_ComposeStoryFrame_DisplayList/3",
         "BM_ComposeStoryFrame_ReadEveryPictureOnce/3", None),
        ("story frame vs memcpy", "BM_ComposeStoryFrame_DisplayList/3", "BM_ComposeStoryFrame_FrameMemcpy", None),
        ("story frame vs pixman", "BM_ComposeStoryFrame_DisplayList/3", "BM_ComposeStoryFrame_PixmanOver", None),
        ("its floor vs memcpy", "BM_ComposeStoryFrame_ReadEveryPictureOnce/3", "BM_ComposeStoryFrame_FrameMemcpy",
         None),
        ("compose, 0 stands", "BM_ComposeStoryFrame_DisplayList/0", "BM_ComposeStoryFrame_ReadEveryPictureOnce/0",
         None),
        ("compose, 1 stand", "BM_ComposeStoryFrame_DisplayList/1", "BM_ComposeStoryFrame_ReadEveryPictureOnce/1",
         None),
        ("compose, 6 stands", "BM_ComposeStoryFrame_DisplayList/6", "BM_ComposeStoryFrame_ReadEveryPictureOnce/6",
         None),
        ("compose, 12 stands", "BM_ComposeStoryFrame_DisplayList/12", "BM_ComposeStoryFrame_ReadEveryPictureOnce/12",
         None),
    ]),
    ("passes", "koikoi_table", [
        ("cards in flight, 4", "BM_CardsInFlightInTurns/4" + T, "turns", 2.0),
        ("cards in flight, 3", "BM_CardsInFlightInTurns/3" + T, "turns", 2.0),
        ("cards in flight, 2", "BM_CardsInFlightInTurns/2" + T, "turns", 2.0),
        ("cards in flight, 1", "BM_CardsInFlightInTurns/1" + T, "turns", 2.0),
        ("cards in flight, 4" + APART, "BM_CardsInFlightDirtyPresent/4", "BM_CardsInFlightTouchDirtyOnce/4", None),
        ("cards in flight, 3" + APART, "BM_CardsInFlightDirtyPresent/3", "BM_CardsInFlightTouchDirtyOnce/3", None),
        ("cards in flight, 2" + APART, "BM_CardsInFlightDirtyPresent/2", "BM_CardsInFlightTouchDirtyOnce/2", None),
        ("cards in flight, 1" + APART, "BM_CardsInFlightDirtyPresent/1", "BM_CardsInFlightTouchDirtyOnce/1", None),
        ("cards in flight, 4, share", "BM_CardsInFlightDirtyPresent/4", "share:BM_CardsInFlightWholeFrame/4", None),
    ]),
    ("passes", "koikoi_talking", [
        ("talking table", "BM_TalkingInTurns" + T, "turns", 2.0),
        ("talking table" + APART, "BM_TalkingDirtyPresent", "BM_TalkingTouchDirtyOnce", None),
        ("talking table, share", "BM_TalkingDirtyPresent", "share:BM_TalkingWholeFrame", None),
    ]),
    ("passes", "story_pictures", [
        ("talking stage pass", "BM_TalkingStagePass_InTurns" + T, "turns", 2.0),
        ("talking stage pass" + APART, "BM_TalkingStagePass", "BM_TalkingStagePass_TouchDirtyOnce", None),
        ("talking stage pass, share", "BM_TalkingStagePass", "share:BM_TalkingStagePass_FullCompose", None),
    ]),
    ("start", "start", [
        ("start to the title's first frame", "BM_StartToFirstTitleFrame/iterations:8" + T, None, None),
        ("part: fonts listed", "BM_StartPart_Fonts", None, None),
        ("part: settings and global store read", "BM_StartPart_ReadSettings" + T, None, None),
        ("part: ten archives opened", "BM_StartPart_OpenArchives" + T, None, None),
        ("part: title's first frame composed and presented", "BM_StartPart_FirstCompose", None, None),
    ]),
]


def run(program, names, args, repetitions=None):
    path = os.path.join(args.build, "bench", "bench_" + program)
    # Names as the program reports them; a filter sees them without the
    # iteration count and the manual-time marks.
    bare = (re.sub(r"/(iterations:\d+|manual_time)", "", n) for n in sorted(names))
    pattern = "^(" + "|".join(re.escape(n) for n in bare) + ")(/iterations:[0-9]+)?(/manual_time)?$"
    command = ["taskset", "-c", str(args.core), path, "--benchmark_filter=" + pattern,
               "--benchmark_repetitions=%d" % (repetitions or args.repetitions), "--benchmark_enable_random_interleaving=true",
               "--benchmark_format=json"]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    if args.json:
        os.makedirs(args.json, exist_ok=True)
        # One file per run: a program with pairs of its own runs several times.
        run.count = getattr(run, "count", 0) + 1
        with open(os.path.join(args.json, "%s-%d.json" % (program, run.count)), "w") as f:
            f.write(out)
    times, counters = {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = MICROSECONDS[b["time_unit"]]
        times.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = b["real_time"] * scale
        for key, value in b.items():
            if (key.endswith("_us") or key == "ratio") and isinstance(value, (int, float)):
                counters.setdefault(b["run_name"], {}).setdefault(key, {})[b.get("repetition_index", 0)] = value
    return times, counters


# How fast the host lets the core run: the load average counts only this
# machine's own work, and a busy host slows every benchmark alike (see the
# decipher benchmark's own note), so the table opens and ends with this.
HOST_CHECK = ("archive", "BM_Decipher4MiB_Ours")


def host_check(args):
    program, name = HOST_CHECK
    times = list(run(program, [name], args, repetitions=9)[0][name].values())
    return "4 MiB deciphered in %s (median of %d)" % (fmt(statistics.median(times)), len(times))


def fmt(us):
    if us >= 1000:
        return "%.2f ms" % (us / 1000)
    return "%.1f µs" % us if us < 100 else "%.0f µs" % us


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--only", default="")
    parser.add_argument("--filter", default="", help="keep the pairs whose work holds this")
    parser.add_argument("--json", default="")
    args = parser.parse_args()
    load = open("/proc/loadavg").read().split()[:3]
    print("load before: %s, core %d, %d repetitions; host: %s" % (
        " ".join(load), args.core, args.repetitions, host_check(args)))
    print("| work | ours | peer | ratio (median) | range | goal | met |")
    print("|---|---|---|---|---|---|---|")
    for group, program, pairs in PAIRS:
        if args.only and args.only not in group:
            continue
        pairs = [p for p in pairs if args.filter in p[0]]
        if not pairs:
            continue
        names = set()
        for _, ours, peer, goal in pairs:
            if goal is None or peer == "turns":
                names.add(ours)
                if peer and peer != "turns":
                    names.add(peer.split(":")[-1])
        shared = run(program, names, args) if names else ({}, {})
        for work, ours, peer, goal in pairs:
            alone = goal is not None and peer != "turns"
            times, counters = run(program, {ours, peer}, args) if alone else shared
            a = times.get(ours, {})
            if not a:
                print("| %s | (missing) | | | | | |" % work)
                continue
            if not peer:
                print("| %s | %s | | | | | |" % (work, fmt(statistics.median(a.values()))))
                for key, values in sorted(counters.get(ours, {}).items()):
                    if key.endswith("_us"):
                        print("| %s: %s | %s | | | | | |" % (work, key[:-3], fmt(statistics.median(values.values()))))
                continue
            if peer == "turns":
                c = counters.get(ours, {})
                a, b = c.get("ours_us", {}), c.get("peer_us", {})
                ratios = list(c.get("ratio", {}).values())
                if not ratios:
                    print("| %s | (missing) | | | | | |" % work)
                    continue
                met = "" if goal is None else ("yes" if max(ratios) <= goal else "no")
                print("| %s | %s | %s | %.2f× | %.2f–%.2f× | %s | %s |" % (
                    work, fmt(statistics.median(a.values())), fmt(statistics.median(b.values())),
                    statistics.median(ratios), min(ratios), max(ratios),
                    "" if goal is None else "≤ %g×" % goal, met))
                continue
            share = peer.startswith("share:")
            b = times.get(peer.split(":")[-1], {})
            reps = sorted(set(a) & set(b))
            ratios = [a[r] / b[r] for r in reps]
            if not ratios:
                print("| %s | %s | (missing) | | | | |" % (work, fmt(statistics.median(a.values()))))
                continue
            med = statistics.median(ratios)
            if share:
                shown = "%.1f%%" % (100 * med)
                span = "%.1f–%.1f%%" % (100 * min(ratios), 100 * max(ratios))
            else:
                shown = "%.2f×" % med
                span = "%.2f–%.2f×" % (min(ratios), max(ratios))
            met = "" if goal is None else ("yes" if max(ratios) <= goal else "no")
            print("| %s | %s | %s | %s | %s | %s | %s |" % (
                work, fmt(statistics.median(a.values())), fmt(statistics.median(b.values())), shown, span,
                "" if goal is None else "≤ %g×" % goal, met))
        sys.stdout.flush()
    load = open("/proc/loadavg").read().split()[:3]
    print("load after: %s; host: %s" % (" ".join(load), host_check(args)))


if __name__ == "__main__":
    main()
