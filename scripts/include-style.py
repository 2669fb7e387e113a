#!/usr/bin/env python3
"""Includes of the library's installed headers are written <zevo/...>.

Applications include the installed headers as <zevo/api/NetAPI.h>,
<zevo/ZevoTypes.h>, ... with only include/ on their path, and so does the
project's own code (the build tree has the same view, build/<preset>/include).
This script rewrites the includes that still name a header by its folder
("util/CSLock.h") or, for the shared headers of include/, by its name alone
("ZevoTypes.h"), in every file git tracks, and lets clang-format order the
include lines it changed (and nothing else). With --check it changes
nothing, lists what it would rewrite and exits 1 if anything.

    scripts/include-style.py [--check]
"""
import os
import re
import subprocess
import sys

# The folders whose headers are installed (ZEVO_HEADER_DIRS in
# cmake/ZevoPackageHeaders.cmake) and include/, whose files land at the top.
HEADER_DIRS = ("api", "lanx", "snmp", "records", "version", "runtime", "util", "loader")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^(\s*#\s*include\s+)"([^"]+)"', re.M)


def installed_name(root, including_dir, name):
    """The <zevo/...> name of a quoted include, or None when it does not name
    an installed header, or when a file beside the including one of that
    name is another file (which the quoted form finds first)."""
    parts = name.split("/")
    if len(parts) == 2 and parts[0] in HEADER_DIRS:
        header = os.path.join(root, name)
    elif len(parts) == 1:
        header = os.path.join(root, "include", name)
    else:
        return None
    if not name.endswith(".h") or not os.path.isfile(header):
        return None
    beside = os.path.join(including_dir, name)
    if os.path.exists(beside) and os.path.realpath(beside) != os.path.realpath(header):
        return None
    return "zevo/" + name


def format_lines(path, old_lines, new_lines):
    """clang-format on the lines that changed only (the rewrite keeps the
    line count), so that their include blocks are ordered again."""
    lines = [i + 1 for i, (a, b) in enumerate(zip(old_lines, new_lines)) if a != b]
    args = ["--lines=%d:%d" % (n, n) for n in lines]
    subprocess.check_call(["clang-format", "-i"] + args + [path])


def main():
    check = "--check" in sys.argv[1:]
    root = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    files = subprocess.check_output(["git", "-C", root, "ls-files", "-z"], text=True).split("\0")
    changed = []
    for rel in files:
        if not rel.endswith(SOURCE_SUFFIXES):
            continue
        path = os.path.join(root, rel)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        including_dir = os.path.dirname(path)

        def rewrite(m):
            target = installed_name(root, including_dir, m.group(2))
            return m.group(0) if target is None else "%s<%s>" % (m.group(1), target)

        new = INCLUDE.sub(rewrite, text)
        if new != text:
            changed.append(rel)
            if not check:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(new)
                format_lines(path, text.splitlines(), new.splitlines())
    if check:
        for rel in changed:
            print("%s: includes an installed header other than as <zevo/...>" % rel)
        return 1 if changed else 0
    print("rewrote %d files" % len(changed), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
