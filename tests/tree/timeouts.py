#!/usr/bin/env python3
"""Every test of the build has a ctest TIMEOUT of its own: a fault that makes a
test loop shows as that test's failure, not as a run that never ends.

usage: timeouts.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys


def untimed(tests):
    """The names of the tests without a TIMEOUT above 0."""
    names = []
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not float(properties.get("TIMEOUT", 0)) > 0:
            names.append(test["name"])
    return names


def main():
    ctest, build = sys.argv[1:3]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True)
    tests = json.loads(listing.stdout)["tests"]
    missing = untimed(tests)
    for name in missing:
        print(f"{name}: no TIMEOUT; give its tier's set_tests_properties one", file=sys.stderr)
    if not tests:
        print("no tests listed", file=sys.stderr)
    return 1 if missing or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
