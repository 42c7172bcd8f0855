#!/usr/bin/env python3
"""A real window under Xvfb, idle: presents per second and the main thread's share of a core over
20 s at home and in level 1, and the window's memory; medians of the runs. And the window's
private memory over a scripted run of level 1's 60 finds.

    bench/window/window_idle_bench.py [--build build] [--runs 5] [--seconds 20]
                                      [--scenes home,level1,finds]

Each run starts `hog` in a window on its own Xvfb display with a fresh data folder and a script
that sets up a returning player and then waits, touching nothing. Once the first frame is shown
and the scene has settled, the main thread's CPU time is read from /proc at the start and the end
of the measured span; the presents are counted by libpresent_log.so, preloaded, which records
every SDL_RenderPresent. Goals: at home at most 2 presents a second and under 2 % of a core; in
level 1 at most 30 presents a second and under 5 %. Memory is the process's private memory
(Private_Clean + Private_Dirty of smaps_rollup) beside its resident size, at the end of the span.

The finds run taps each of level 1's objects in turn, a second apart (the objects are listed by
a headless run first), and reads the private memory every half second from the first find's
landing to the end. Goal: it stays within 5 MB (from its lowest to its highest).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

SCENES = {
    # A returning player past the first level's tutorial: the loading screen ends within a few
    # seconds and the level list rests.
    "home": {"args": [], "settle": 8,
             "script": "set-pref activeLevels int 2\nset-pref CurrentLevel int 2\n"
                       "set-pref StandardModeOnBoarding int 1\n"},
    "level1": {"args": ["--scene", "1"], "settle": 6,
               "script": "set-pref StandardModeOnBoarding int 1\n"},
}
GOALS = {"home": (2, 2.0), "level1": (30, 5.0)}


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24",
                             "-nolisten", "tcp"], pass_fds=[write],
                            stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = pipe.readline().strip()
    return xvfb, ":" + display


def thread_cpu_seconds(pid):
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":"):
                values[parts[0][:-1]] = int(parts[1])
    return values.get("Private_Clean", 0) + values.get("Private_Dirty", 0), values.get("Rss", 0)


def wait_for_line(log, text, process, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        if os.path.exists(log) and text in open(log, errors="replace").read():
            return True
        time.sleep(0.1)
    return False


def one_run(build, scene, seconds, display):
    setup = SCENES[scene]
    with tempfile.TemporaryDirectory(prefix="hog-window-bench-") as folder:
        script = os.path.join(folder, "idle.script")
        with open(script, "w") as out:
            # The script quits a few seconds after the span, so the run ends normally and the
            # preloaded library writes its log.
            out.write(setup["script"] + f"wait {setup['settle'] + seconds + 4}\nquit\n")
        log = os.path.join(folder, "hog.log")
        presents = os.path.join(folder, "presents.txt")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   LD_PRELOAD=os.path.join(build, "bench", "libpresent_log.so"),
                   HOG_PRESENT_LOG=presents)
        env.pop("SDL_VIDEODRIVER", None)
        hog = subprocess.Popen([os.path.join(build, "hog"), "--data", os.path.join(folder, "data"),
                                "--log", log, "--script", script] + setup["args"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for_line(log, "First frame presented", hog):
                raise RuntimeError("no first frame: see " + log)
            time.sleep(setup["settle"])
            begin, cpu_begin = time.monotonic(), thread_cpu_seconds(hog.pid)
            time.sleep(seconds)
            end, cpu_end = time.monotonic(), thread_cpu_seconds(hog.pid)
            private, rss = memory_kib(hog.pid)
            hog.wait(timeout=120)
        finally:
            if hog.poll() is None:
                hog.kill()
                hog.wait()
        with open(presents) as times:
            shown = sum(1 for line in times if begin <= float(line) <= end)
        return {"presents_per_s": shown / (end - begin),
                "main_thread_percent": 100 * (cpu_end - cpu_begin) / (end - begin),
                "private_mib": private / 1024, "rss_mib": rss / 1024}


def level_one_objects(build, folder):
    listing = os.path.join(folder, "objects.json")
    script = os.path.join(folder, "list.script")
    with open(script, "w") as out:
        out.write(f"set-pref StandardModeOnBoarding int 1\nframes 2\nlist-objects {listing}\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    subprocess.run([os.path.join(build, "hog"), "--headless", "--data",
                    os.path.join(folder, "list-data"), "--scene", "1", "--script", script],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(listing) as objects:
        return [(o["group"], o["index"]) for o in json.load(objects)]


def finds_run(build, display):
    with tempfile.TemporaryDirectory(prefix="hog-window-bench-") as folder:
        objects = level_one_objects(build, folder)
        script = os.path.join(folder, "finds.script")
        with open(script, "w") as out:
            out.write(SCENES["level1"]["script"] + "wait 3\n")
            for group, index in objects:
                out.write(f"tap-object {group} {index}\nwait 1\n")
            out.write("wait 3\nquit\n")
        log = os.path.join(folder, "hog.log")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        hog = subprocess.Popen([os.path.join(build, "hog"), "--data", os.path.join(folder, "data"),
                                "--log", log, "--script", script, "--scene", "1"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        samples = []
        try:
            if not wait_for_line(log, "First frame presented", hog):
                raise RuntimeError("no first frame: see " + log)
            time.sleep(6)  # the first find has landed
            while hog.poll() is None:
                try:
                    samples.append(memory_kib(hog.pid)[0] / 1024)
                except (FileNotFoundError, ProcessLookupError):
                    break
                time.sleep(0.5)
        finally:
            if hog.poll() is None:
                hog.kill()
            hog.wait()
        if len(samples) < 3:
            raise RuntimeError("the finds run ended too soon: see " + log)
        samples = samples[:-2]  # the last samples may catch the teardown at quit
        return {"finds": len(objects), "first_mib": samples[0], "last_mib": samples[-1],
                "range_mib": max(samples) - min(samples),
                "every_10s": [samples[i] for i in range(0, len(samples), 20)]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--scenes", default="home,level1,finds")
    options = parser.parse_args()
    xvfb, display = start_xvfb()
    try:
        for scene in options.scenes.split(","):
            if scene == "finds":
                runs = [finds_run(options.build, display) for _ in range(options.runs)]
                print(f"finds: median of {len(runs)} runs of {runs[0]['finds']} finds in level 1: "
                      f"private memory range "
                      f"{statistics.median(r['range_mib'] for r in runs):.1f} MiB (goal <= 5), "
                      f"after the first find "
                      f"{statistics.median(r['first_mib'] for r in runs):.1f} MiB, at the end "
                      f"{statistics.median(r['last_mib'] for r in runs):.1f} MiB")
                print("  runs: " + "; ".join(f"{r['range_mib']:.1f} MiB" for r in runs))
                for r in runs:
                    print("  every 10 s: " + " ".join(f"{m:.1f}" for m in r["every_10s"]))
                sys.stdout.flush()
                continue
            runs = [one_run(options.build, scene, options.seconds, display)
                    for _ in range(options.runs)]
            medians = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
            presents_goal, cpu_goal = GOALS[scene]
            print(f"{scene}: median of {len(runs)} runs over {options.seconds:g} s idle: "
                  f"{medians['presents_per_s']:.2f} presents/s (goal <= {presents_goal}), "
                  f"main thread {medians['main_thread_percent']:.2f} % of a core "
                  f"(goal < {cpu_goal}), private {medians['private_mib']:.1f} MiB, "
                  f"RSS {medians['rss_mib']:.1f} MiB")
            print("  runs: " + "; ".join(
                f"{r['presents_per_s']:.2f}/s {r['main_thread_percent']:.2f} %" for r in runs))
            sys.stdout.flush()
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
