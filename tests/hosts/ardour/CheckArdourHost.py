#!/usr/bin/env python3
"""Checks the freshly built plug-in in a real host: headless Ardour (ardour7-lua, dummy backend).

One run per format: a MIDI track with the plug-in as its instrument plays notes on four beats and
"Fader" automation after them, recorded in two real-time rolls (stop and locate to 0 between them)
and in a third roll with the automation off, the negative control. A second MIDI track plays the
same notes through Ardour's own zero-latency synthesiser and is recorded in the same rolls: its
onsets anchor where a note lies in a recording, since a recording's start may move by a few
samples between runs. Ardour's configuration, cache and home, and the plug-in's data home (whose
settings keep the update check off the network), all lie in the work folder.
"""

import argparse
import array
import math
import os
import shutil
import struct
import subprocess
import sys
import time
import urllib.parse
import xml.etree.ElementTree

SAMPLE_RATE = 48000
BLOCK_SIZE = 1024
TEMPO = 120.0
BEAT = int(SAMPLE_RATE * 60 / TEMPO)
SIXTEENTH = BEAT // 4

# Notes 56 to 59 play the default kit's four short count sounds, which die away long before the
# next beat. Beat 0 stays empty, so that every take starts with digital silence.
NOTES = [{"beat": beat, "key": 55 + beat, "velocity": 100, "beats": 0.25} for beat in range(1, 5)]

# Steps of the fader across several trigger points each, off the 16th-note grid so that the
# quantiser holds every hit; the last one brings the fader back to where a roll starts. They come
# once the notes' sound has died away to digital silence.
FADER_MOVES = [
    {"seconds": 3.03, "from": 0.0, "to": 0.6},
    {"seconds": 4.05, "from": 0.6, "to": 1.0},
    {"seconds": 5.08, "from": 1.0, "to": 0.0},
]
FADER_RAMP = 64
ROLL_END = int(6.1 * SAMPLE_RATE)
ROLLS = [
    {"name": "roll1", "fader": True},
    {"name": "roll2", "fader": True},
    {"name": "control", "fader": False},
]

ANCHOR_URI = "https://community.ardour.org/node/7596"
OUR_RECORDER = "RecordKestrivel"
ANCHOR_RECORDER = "RecordAnchor"

# A hit starts at the first sample above -80 dBFS; the tails of earlier sounds lie far below it.
ONSET_LEVEL = 1.0e-4
TOLERANCE = 16
NOTE_WINDOW = (-int(0.1 * SAMPLE_RATE), int(0.25 * SAMPLE_RATE))
FADER_WINDOW = int(0.25 * SAMPLE_RATE)
SILENT_BEFORE_FIRST_NOTE = int(0.1 * SAMPLE_RATE)


def note_sample(note):
    return note["beat"] * BEAT


def move_sample(move):
    return int(round(move["seconds"] * SAMPLE_RATE))


# ---------------------------------------------------------------------------------------------------
def lua_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, str):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(value, list):
        return "{ " + ", ".join(lua_value(item) for item in value) + " }"
    if isinstance(value, dict):
        return "{ " + ", ".join("%s = %s" % (key, lua_value(item)) for key, item in value.items()) + " }"
    raise TypeError(value)


def write_plan(path, args, session_folder):
    """Writes what the session script plays, as a Lua chunk that returns a table."""
    plan = {
        "format": args.format,
        "pluginId": args.plugin_id,
        "anchorUri": ANCHOR_URI,
        "recorders": [OUR_RECORDER, ANCHOR_RECORDER],
        "sessionFolder": session_folder,
        "sessionName": "check",
        "sampleRate": SAMPLE_RATE,
        "blockSize": BLOCK_SIZE,
        "tempo": TEMPO,
        "bounceLength": ROLL_END + SAMPLE_RATE,
        "notes": [dict(note, sample=note_sample(note)) for note in NOTES],
        "faderMoves": [{"sample": move_sample(move), "from": move["from"], "to": move["to"],
                        "ramp": FADER_RAMP} for move in FADER_MOVES],
        "rollEnd": ROLL_END,
        "rolls": ROLLS,
    }

    with open(path, "w") as plan_file:
        plan_file.write("return " + lua_value(plan) + "\n")


# ---------------------------------------------------------------------------------------------------
def read_float_wav(path):
    """The samples of one of Ardour's takes: a mono WAV file of 32-bit floats."""
    with open(path, "rb") as wav_file:
        data = wav_file.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s is no WAV file" % path)
    position = 12
    fmt = None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            if fmt is None or fmt[0] != 3 or fmt[1] != 1 or fmt[2] != SAMPLE_RATE or fmt[5] != 32:
                raise ValueError("%s is not mono 32-bit float at %d Hz: %r" % (path, SAMPLE_RATE, fmt))
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
            if sys.byteorder != "little":
                samples.byteswap()
            return samples
        position += 8 + size + (size & 1)
    raise ValueError("%s has no data chunk" % path)


class Take:
    """One recorded take, both channels, addressed by timeline sample."""

    def __init__(self, position, start, length, paths):
        self.channels = [read_float_wav(path) for path in paths]
        self.begin = position
        self.end = position + min(length, min(len(channel) for channel in self.channels) - start)
        self.offset = start - position

    def level(self, sample):
        """The louder channel's magnitude at a timeline sample, or None outside the take."""
        if sample < self.begin or sample >= self.end:
            return None
        return max(abs(channel[sample + self.offset]) for channel in self.channels)

    def onset(self, begin, end):
        """The first sample in [begin, end) above the onset level; None when there is none, or when
        the window already starts above it (a sound that began earlier)."""
        first = self.level(begin)
        if first is None or first > ONSET_LEVEL:
            return None
        for sample in range(begin, min(end, self.end)):
            if self.level(sample) > ONSET_LEVEL:
                return sample
        return None

    def first_sound(self, begin, end):
        """The first sample in [begin, end) that is not digital silence, or None."""
        for sample in range(max(begin, self.begin), min(end, self.end)):
            if self.level(sample) != 0.0:
                return sample
        return None


# ---------------------------------------------------------------------------------------------------
class Checks:
    """Prints each check as it is made and collects the failed ones."""

    def __init__(self):
        self.failures = []

    def expect(self, condition, text):
        print(("  ok    " if condition else "  FAIL  ") + text)
        if not condition:
            self.failures.append(text)
        return condition


def run_logged(command, env, timeout, log_path):
    """Runs a program with its output in a log file; the exit code is None after a time-out."""
    with open(log_path, "w") as log:
        try:
            code = subprocess.run(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            code = None
    with open(log_path, errors="replace") as log:
        return code, log.read().splitlines()


def prepare_environment(args, work):
    home = os.path.join(work, "home")
    lv2_folder = os.path.join(work, "lv2")
    for folder in (home, lv2_folder):
        os.makedirs(folder)

    # The host sees only the built bundle and the anchor, never an installed copy of the plug-in.
    for bundle in [args.anchor_bundle] + ([args.bundle] if args.format == "LV2" else []):
        os.symlink(bundle, os.path.join(lv2_folder, os.path.basename(bundle.rstrip("/"))))

    data_home = os.path.join(work, "data-home")
    shutil.copytree(args.data_home_template, data_home)

    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_CACHE_HOME": os.path.join(work, "cache"),
        "XDG_DATA_HOME": data_home,
        "XDG_DATA_DIRS": args.content_root,
        "LV2_PATH": lv2_folder,
        "VST3_PATH": os.path.dirname(args.bundle.rstrip("/")),
    })
    return env


def parse_report(lines):
    """The session script's "KESTRIVEL" lines: values by key, and takes by (roll, recorder)."""
    report = {}
    takes = {}
    for line in lines:
        fields = line.split("\t")
        if fields[0] != "KESTRIVEL" or len(fields) < 2:
            continue
        key, values = fields[1], fields[2:]
        if key == "take":
            takes[(values[0], values[1])] = (int(values[2]), int(values[3]), int(values[4]), values[5:7])
        elif key in ("stopped", "xruns"):
            report[(key, values[0])] = int(values[1])
        else:
            report[key] = values
    return report, takes


def warnings_while_loaded(lines):
    """Ardour's warnings and errors from the plug-in's loading until the session is closed."""
    inside = False
    found = []
    for line in lines:
        if line == "KESTRIVEL\tloading":
            inside = True
        elif line == "KESTRIVEL\tclosed":
            inside = False
        elif inside and ("[WARNING]" in line or "[ERROR]" in line):
            found.append(line)
    return found


def lv2_bundle_in_scan_log(path, uri):
    """The bundle in which Ardour's plug-in scan found an LV2 plug-in, as its scan log says."""
    try:
        entries = xml.etree.ElementTree.parse(path).getroot()
    except (OSError, xml.etree.ElementTree.ParseError):
        return None
    for entry in entries.iter("PluginScanLogEntry"):
        if entry.get("type") == "LV2" and entry.get("path") == uri:
            for line in entry.get("scan-log", "").splitlines():
                if line.startswith("Bundle: "):
                    return line[len("Bundle: "):]
    return None


# ---------------------------------------------------------------------------------------------------
def check_loading(args, work, checks, report, log_lines):
    warnings = warnings_while_loaded(log_lines)
    checks.expect("loaded" in report and not warnings,
                  "the plug-in loads and lives in Ardour with no warning%s" % "".join(" | " + w for w in warnings))

    name, unique_id, module = (report.get("instrument", []) + ["?"] * 3)[:3]
    checks.expect(name == "Kestrivel MIDI", "the instrument is Kestrivel MIDI (%s, id %s)" % (name, unique_id))
    if args.format == "VST3":
        checks.expect(module.startswith(args.bundle.rstrip("/") + "/"), "the VST3 module is the built one: " + module)
    else:
        scan_log = os.path.join(work, "config", "ardour7", "plugin_metadata", "scan_log")
        bundle = lv2_bundle_in_scan_log(scan_log, args.plugin_id)
        ours = os.path.join(work, "lv2", os.path.basename(args.bundle.rstrip("/")))
        checks.expect(bundle == "file://" + urllib.parse.quote(ours) + "/",
                      "the LV2 bundle is the built one: %s" % bundle)

    outputs = report.get("outputs", ["none", "none"])
    checks.expect(outputs == ["2", "2"],
                  "two audio outputs on the track and on the instrument (%s, %s)" % tuple(outputs))

    latency = report.get("latency", ["none", "none"])
    checks.expect(latency == [str(args.latency)] * 2,
                  "the latency Ardour reads equals the plug-in's %d (plug-in %s, track %s)"
                  % ((args.latency,) + tuple(latency)))

    checks.expect("fader" in report, "the plug-in shows its Fader control (%s)" % " ".join(report.get("fader", [])))


def check_roll(checks, roll, ours, anchor, xruns, stopped_at):
    name = roll["name"]
    print("%s (stopped at %s):" % (name, stopped_at))
    checks.expect(xruns == 0, "%s: the dummy backend reports no xruns (%s)" % (name, xruns))

    first_note = note_sample(NOTES[0])
    noise = ours.first_sound(ours.begin, first_note - SILENT_BEFORE_FIRST_NOTE)
    checks.expect(noise is None, "%s: digital silence before the first note (first sound: %s)" % (name, noise))

    anchor_onsets = []
    for index, note in enumerate(NOTES, 1):
        at = note_sample(note)
        window = (at + NOTE_WINDOW[0], at + NOTE_WINDOW[1])
        hit, reference = ours.onset(*window), anchor.onset(*window)
        anchor_onsets.append(reference)
        if checks.expect(hit is not None and reference is not None,
                         "%s: note %d at %d sounds in both tracks (ours at %s, anchor at %s)"
                         % (name, index, at, hit, reference)):
            checks.expect(abs(hit - reference) <= TOLERANCE,
                          "%s: note %d hit starts within %d samples of the anchor's: %+d (ours %+d, anchor %+d "
                          "from the note)" % (name, index, TOLERANCE, hit - reference, hit - at, reference - at))

    if not roll["fader"]:
        begin = move_sample(FADER_MOVES[0])
        noise = ours.first_sound(begin, ours.end)
        checks.expect(noise is None, "%s: with no fader moves, digital silence from %d to the end (first sound: %s)"
                      % (name, begin, noise))
        return

    for index, move in enumerate(FADER_MOVES, 1):
        at = move_sample(move)
        hit = ours.onset(at, at + FADER_WINDOW)
        if not checks.expect(hit is not None,
                             "%s: fader move %d at %d is followed by sound (at %s)" % (name, index, at, hit)):
            continue
        if anchor_onsets[0] is None:
            continue
        # The quantiser holds the hit to the first 16th-note line after the move; the anchor's
        # first note lies on a line of the same grid.
        sixteenths = int(math.ceil((at - first_note) / SIXTEENTH))
        grid_line = anchor_onsets[0] + sixteenths * SIXTEENTH
        checks.expect(abs(hit - grid_line) <= TOLERANCE,
                      "%s: fader move %d hit lands %d 16ths after the anchor's first note, within %d samples: "
                      "%+d (at %d)" % (name, index, sixteenths, TOLERANCE, hit - grid_line, hit))


def check_takes(checks, report, takes):
    for roll in ROLLS:
        try:
            ours, anchor = (Take(*takes[(roll["name"], recorder)]) for recorder in (OUR_RECORDER, ANCHOR_RECORDER))
        except (KeyError, OSError, ValueError) as error:
            checks.expect(False, "%s: both tracks were recorded (%s)" % (roll["name"], error))
            continue
        check_roll(checks, roll, ours, anchor, report.get(("xruns", roll["name"])),
                   report.get(("stopped", roll["name"])))


def scan_vst3(args, env, work, checks):
    """Headless Ardour only knows VST3 plug-ins that its own scanner has put into the cache."""
    scanner_env = dict(env, LD_LIBRARY_PATH=os.path.dirname(args.vst3_scanner))
    code, lines = run_logged([args.vst3_scanner, args.bundle], scanner_env, args.timeout,
                             os.path.join(work, "vst3-scan.log"))
    problems = [line for line in lines if "[ERROR]" in line or "[WARNING]" in line]
    found = any(line.endswith("Found Plugin: Kestrivel MIDI") for line in lines)
    return checks.expect(code == 0 and found and not problems,
                         "Ardour's VST3 scanner finds the plug-in (exit %s)%s"
                         % (code, "".join("\n        " + line for line in lines)))


ARDOUR_PORT_FAULT = "::register_port: Port already exists"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--format", choices=("LV2", "VST3"), required=True)
    parser.add_argument("--bundle", required=True, help="the built plug-in bundle")
    parser.add_argument("--plugin-id", required=True, help="LV2 URI or VST3 name")
    parser.add_argument("--latency", type=int, required=True, help="the latency the plug-in reports")
    parser.add_argument("--work", required=True, help="work folder, emptied first")
    parser.add_argument("--data-home-template", required=True, help="data home to copy for the plug-in")
    parser.add_argument("--content-root", required=True, help="folder with the factory content, for XDG_DATA_DIRS")
    parser.add_argument("--session-script", required=True)
    parser.add_argument("--ardour-lua", required=True)
    parser.add_argument("--vst3-scanner", required=True)
    parser.add_argument("--anchor-bundle", required=True)
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds after which a run counts as hung")
    args = parser.parse_args()

    started = time.monotonic()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = prepare_environment(args, work)
    checks = Checks()

    if args.format == "LV2" or scan_vst3(args, env, work, checks):
        plan_path = os.path.join(work, "plan.lua")
        write_plan(plan_path, args, os.path.join(work, "session"))

        code, lines = run_logged([args.ardour_lua, args.session_script, plan_path], env, args.timeout,
                                 os.path.join(work, "ardour.log"))

        # Headless Ardour 7.3 now and then fails to register one of its own track ports while it
        # builds the session, and then aborts; that is Ardour's fault alone, so the session is
        # built once more in a fresh folder. Any other failure counts as it stands.
        if code != 0 and any(ARDOUR_PORT_FAULT in line for line in lines):
            print("Ardour failed to register its own port while building the session; building it again")
            shutil.rmtree(os.path.join(work, "session"), ignore_errors=True)
            write_plan(plan_path, args, os.path.join(work, "session"))
            code, lines = run_logged([args.ardour_lua, args.session_script, plan_path], env, args.timeout,
                                     os.path.join(work, "ardour-again.log"))
        print("Ardour ran for %.1f s" % (time.monotonic() - started))
        if not checks.expect(code == 0 and "KESTRIVEL\tclosed" in lines,
                             "Ardour plays the session to its end (exit %s)" % ("time-out" if code is None else code)):
            print("\n".join("        " + line for line in lines[-40:]))

        report, takes = parse_report(lines)
        check_loading(args, work, checks, report, lines)
        check_takes(checks, report, takes)

    print("%d failed checks; %.1f s in all" % (len(checks.failures), time.monotonic() - started))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
