"""Checks that every name or pattern of a list of tests (as a GoogleTest filter,
`A.B:C.*`) names at least one test of the given test programs, so that a test renamed
or removed does not silently drop out of the list. Usage:
  check_test_names.py FILTER PROGRAM...
Exits 1 naming each entry that matches no test."""

import fnmatch
import subprocess
import sys


def tests_of(program):
    """The full names of the tests of one GoogleTest program."""
    listing = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True,
                             text=True).stdout
    names, suite = [], ""
    for line in listing.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            names.append(suite + line.split("#")[0].strip())
    return names


def main():
    entries = [e for e in sys.argv[1].split(":") if e]
    names = [name for program in sys.argv[2:] for name in tests_of(program)]
    missing = [e for e in entries if not fnmatch.filter(names, e)]
    for entry in missing:
        print(f"no test is named {entry!r}", file=sys.stderr)
    print(f"{len(entries) - len(missing)} of {len(entries)} entries name tests")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
