#!/usr/bin/env python3
"""The commit-msg hook of scripts/hooks over a table of messages, each passed or refused."""
import subprocess
import sys
import tempfile
from pathlib import Path

hook = Path(__file__).resolve().parents[2] / "scripts" / "hooks" / "commit-msg"
subject_72 = "Area: " + "x" * 66
SCISSORS = "# ------------------------ >8 ------------------------\n"
# (what the case is, the message, whether the hook lets it pass)
CASES = [
    ("a subject of 72 characters and a body", f"{subject_72}\n\nWhy.\n", True),
    ("a subject of 73 characters", f"{subject_72}y\n\nWhy.\n", False),
    ("a subject alone", "Area: what changed\n", False),
    ("a body without the blank line", "Area: what changed\nWhy.\n", False),
    ("a body of blank lines only", "Area: what changed\n\n  \n\n", False),
    ("a body of git's comments only", "Area: what changed\n\n# Please enter the commit message\n", False),
    ("a long comment above the subject", f"# {'c' * 80}\n\nArea: what changed\n\nWhy.\n", True),
    ("the body below the scissors only", f"Area: what changed\n\n{SCISSORS}diff --git a/x b/x\n", False),
    ("a long line below the scissors", f"Area: what changed\n\nWhy.\n{SCISSORS}{'d' * 100}\n", True),
    ("a merge of git's own words", "Merge branch 'wt-topic' into main with a subject longer than seventy-two characters\n", True),
    ("no last line end", "Area: what changed\n\nWhy.", True),
]
failures = []
for description, message, passes in CASES:
    with tempfile.NamedTemporaryFile("w", suffix=".msg", delete=False) as f:
        f.write(message)
    result = subprocess.run([str(hook), f.name], capture_output=True, text=True)
    Path(f.name).unlink()
    if (result.returncode == 0) != passes or (not passes and "commit-msg: " not in result.stderr):
        failures.append(f"{description}: exit status {result.returncode}, expected it to "
                        f"{'pass' if passes else 'be refused'}\n{result.stderr}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
