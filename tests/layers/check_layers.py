#!/usr/bin/env python3
"""Checks that every include in the product's folders points down the layers.

From the ground up, a folder includes only what lies below it:
  runtime/   the event engine (no JUCE)
  patch/     the generated patch, on runtime/ (no JUCE)
  settings/  Ids, the settings store, the data folders, the number check (JUCE's core modules only)
  kits/, presets/, midimap/, updates/
             the features, each on settings/ and runtime/; none includes another feature
  bridge/    the runtime-to-JUCE layer, on runtime/ and settings/ only
  plugin/    the product's processor, on everything above
  editor/, windows/
             the views, on plugin/, bridge/, the features and settings/, never the patch or the
             runtime; nothing below includes them
The embedded resources (EmbeddedResources.h, generated from resources/) are data for bridge/ and
everything above it.

  check_layers.py <source root>   checks the tree, naming file, line and rule of each wrong include
  check_layers.py --self-test     shows on a small tree of its own that every rule is caught
"""

import os
import re
import sys
import tempfile

FEATURES = ("kits", "presets", "midimap", "updates")
VIEWS = ("editor", "windows")
CHECKED_FOLDERS = ("runtime", "patch", "settings") + FEATURES + ("bridge", "plugin") + VIEWS

# Headers that the build writes, and the folder each belongs to.
GENERATED_HEADERS = {"EmbeddedResources.h": "resources"}

JUCE_CORE_MODULES = {"juce_core", "juce_events", "juce_data_structures"}

# Each folder: the folders it may include, the JUCE modules it may include (None: any), and the
# rule a wrong include breaks.
RULES = {
    "runtime": (set(), set(), "runtime/ is the ground floor: it includes nothing of ours and no JUCE"),
    "patch": ({"runtime"}, set(), "patch/ stands on runtime/ alone, without JUCE"),
    "settings": (set(), JUCE_CORE_MODULES,
                 "settings/ stands on JUCE's core modules alone (juce_core, juce_events, juce_data_structures)"),
    **{feature: ({"settings", "runtime"}, None,
                 "a feature stands on settings/ and runtime/; it includes no other feature, "
                 "nor the patch, bridge/, plugin/ or the views")
       for feature in FEATURES},
    "bridge": ({"runtime", "settings", "resources"}, None,
               "bridge/ stands on runtime/ and settings/ only (and the embedded resources)"),
    "plugin": ({"runtime", "patch", "settings", *FEATURES, "bridge", "resources"}, None,
               "plugin/ includes everything below it, never the views"),
    **{view: ({"settings", *FEATURES, "bridge", "plugin", "resources", *VIEWS}, None,
              "the views include plugin/, bridge/, the features and settings/, never the patch or the runtime")
       for view in VIEWS},
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def source_files(root, folder):
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def header_index(root):
    """Every file name in the product's folders (and resources/), with the folders that have one."""
    index = {}

    for folder in CHECKED_FOLDERS + ("resources",):
        for path in source_files(root, folder):
            index.setdefault(os.path.basename(path), set()).add(folder)

    for name, folder in GENERATED_HEADERS.items():
        index.setdefault(name, set()).add(folder)

    return index


def juce_module(included):
    """The JUCE module an include names ("juce_core" for <juce_core/juce_core.h>), "JUCE" for
    JuceHeader.h, or None."""
    first = included.split("/")[0]

    if first.startswith("juce_"):
        return os.path.splitext(first)[0]

    return "JUCE" if os.path.basename(included) == "JuceHeader.h" else None


def folder_of(root, including_file, included, quoted, index):
    """(folder, None) for the folder of the tree an include reaches, (None, None) for a header
    from outside the tree, or (None, why) when the include reaches no layer of the product."""
    if "/" in included:
        for base in (os.path.dirname(including_file), root):
            candidate = os.path.normpath(os.path.join(base, included))

            if os.path.isfile(candidate):
                relative = os.path.relpath(candidate, root)

                if relative.startswith(".."):
                    return None, None

                folder = relative.split(os.sep)[0]

                if folder not in RULES and folder != "resources":
                    return None, "reaches {}/, which is no layer of the product".format(folder)

                return folder, None

        return (None, "is no file of the tree") if quoted else (None, None)

    if os.path.isfile(os.path.join(os.path.dirname(including_file), included)):
        return os.path.relpath(including_file, root).split(os.sep)[0], None

    folders = index.get(included)

    if folders is None:
        if quoted:
            return None, "is neither a file of the product's folders nor a header the build writes"

        return None, None

    if len(folders) > 1:
        return None, "is ambiguous: " + ", ".join(sorted(f + "/" for f in folders)) + " each have one"

    return next(iter(folders)), None


def check(root):
    """Every wrong include of the tree, as "file:line: text" lines, and the number of includes read."""
    index = header_index(root)
    problems = []
    count = 0

    for folder in CHECKED_FOLDERS:
        allowed_folders, allowed_modules, rule = RULES[folder]

        for path in source_files(root, folder):
            relative = os.path.relpath(path, root)

            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, start=1):
                    match = INCLUDE.match(line)

                    if match is None:
                        continue

                    count += 1
                    quoted = match.group(1) == '"'
                    included = match.group(2)
                    where = "{}:{}: #include {}{}{}".format(relative, number, match.group(1), included,
                                                            '"' if quoted else ">")
                    module = juce_module(included)

                    if module is not None:
                        if allowed_modules is not None and module not in allowed_modules:
                            problems.append("{} (JUCE): {}".format(where, rule))
                        continue

                    reached, why = folder_of(root, path, included, quoted, index)

                    if why is not None:
                        problems.append("{} {}".format(where, why))
                    elif reached is not None and reached != folder and reached not in allowed_folders:
                        problems.append("{} ({}/): {}".format(where, reached, rule))

    return problems, count


def self_test():
    """Plants one include at a time in a small tree and checks that exactly the wrong ones are
    caught, each naming its file, line and rule."""
    tree = {
        "runtime/Engine.h": "",
        "patch/Patch.h": '#include "Engine.h"\n',
        "settings/Ids.h": "#include <juce_core/juce_core.h>\n",
        "kits/Kit.h": '#include "Ids.h"\n#include "Engine.h"\n',
        "presets/Preset.h": "",
        "midimap/Mapper.h": "",
        "updates/Notice.h": "",
        "bridge/Bridge.h": '#include "Engine.h"\n#include <EmbeddedResources.h>\n',
        "plugin/Processor.h": '#include "Bridge.h"\n#include "Kit.h"\n#include "Patch.h"\n',
        "editor/Editor.h": '#include "Processor.h"\n#include "Preset.h"\n',
        "windows/Window.h": '#include "Editor.h"\n',
        "resources/patcher_description.json": "",
        "tests/Helper.h": "",
    }

    # (file that gets the include, the include, a fragment of the rule it breaks or None)
    cases = [
        ("runtime/Planted.cpp", "#include <juce_core/juce_core.h>", "runtime/ is the ground floor"),
        ("runtime/Planted.cpp", '#include "Ids.h"', "runtime/ is the ground floor"),
        ("patch/Planted.cpp", '#include "juce_audio_basics/juce_audio_basics.h"', "without JUCE"),
        ("patch/Planted.cpp", '#include "Ids.h"', "patch/ stands on runtime/ alone"),
        ("patch/Planted.cpp", '#include "../runtime/Engine.h"', None),
        ("settings/Planted.cpp", "#include <juce_data_structures/juce_data_structures.h>", None),
        ("settings/Planted.cpp", "#include <juce_audio_basics/juce_audio_basics.h>", "JUCE's core modules alone"),
        ("settings/Planted.cpp", "#include <JuceHeader.h>", "JUCE's core modules alone"),
        ("settings/Planted.cpp", '#include "Engine.h"', "settings/ stands on JUCE"),
        ("kits/Planted.cpp", '#include "Preset.h"', "includes no other feature"),
        ("kits/Planted.cpp", '#include "Patch.h"', "includes no other feature"),
        ("updates/Planted.cpp", '#include "Processor.h"', "includes no other feature"),
        ("midimap/Planted.cpp", '#include "../plugin/Processor.h"', "includes no other feature"),
        ("presets/Planted.cpp", "#include <EmbeddedResources.h>", "includes no other feature"),
        ("bridge/Planted.cpp", '#include "Kit.h"', "bridge/ stands on runtime/ and settings/ only"),
        ("bridge/Planted.cpp", '#include "Patch.h"', "bridge/ stands on runtime/ and settings/ only"),
        ("bridge/Planted.cpp", '#include "Ids.h"', None),
        ("plugin/Planted.cpp", '#include "Editor.h"', "never the views"),
        ("plugin/Planted.cpp", '#include "Engine.h"', None),
        ("editor/Planted.cpp", '#include "Patch.h"', "never the patch or the runtime"),
        ("windows/Planted.cpp", '#include "Engine.h"', "never the patch or the runtime"),
        ("windows/Planted.cpp", '#include "Notice.h"', None),
        ("plugin/Planted.cpp", '#include "NoSuchHeader.h"', "neither a file of the product's folders"),
        ("plugin/Planted.cpp", "#include <vector>", None),
        ("kits/Planted.h", '#include "Processor.h"', "includes no other feature"),
        ("plugin/Planted.cpp", '#include "../tests/Helper.h"', "no layer of the product"),
    ]

    failures = []

    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)

            with open(os.path.join(root, name), "w", encoding="utf-8") as file:
                file.write(text)

        problems, _ = check(root)

        if problems:
            failures.append("the clean tree is reported: " + "; ".join(problems))

        for planted, include, rule in cases:
            path = os.path.join(root, planted)

            with open(path, "w", encoding="utf-8") as file:
                file.write("// planted\n" + include + "\n")

            problems, _ = check(root)
            os.remove(path)
            expected_start = planted + ":2: " + include

            if rule is None and problems:
                failures.append("{} in {} is reported: {}".format(include, planted, "; ".join(problems)))
            elif rule is not None and not (len(problems) == 1 and problems[0].startswith(expected_start)
                                           and rule in problems[0]):
                failures.append("{} in {} gives {} instead of one report at line 2 naming \"{}\""
                                .format(include, planted, problems or "no report", rule))

        # A name that two folders share cannot be told apart by its include alone.
        with open(os.path.join(root, "plugin", "Ids.h"), "w", encoding="utf-8") as file:
            file.write("")

        problems, _ = check(root)

        if not any("kits/Kit.h:1:" in p and "ambiguous" in p for p in problems):
            failures.append("an include of a name two folders share is not reported: {}".format(problems))

    for failure in failures:
        print("FAILED: " + failure)

    print("{} of {} planted includes judged right".format(len(cases) + 2 - len(failures), len(cases) + 2))
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()

    if len(arguments) != 1 or not os.path.isdir(arguments[0]):
        print(__doc__)
        return 2

    problems, count = check(arguments[0])

    for problem in problems:
        print(problem)

    if problems:
        print("{} of {} includes break the layers".format(len(problems), count))
        return 1

    print("all {} includes of {} point down the layers".format(count, ", ".join(f + "/" for f in CHECKED_FOLDERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
