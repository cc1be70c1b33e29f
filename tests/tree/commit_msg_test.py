#!/usr/bin/env python3
"""The commit-msg hook of scripts/hooks over a table of messages, each passed or refused, in
every locale: a subject's length is counted in characters, never in bytes."""
import os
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
    ("no last line end", "Area: what changed\n\nWhy.", True),
    ("a fixup to fold in later", "fixup! Area: what changed\n", True),
    # Merges: git's own subject needs no body; any other is held as every subject is.
    ("a merge subject of 80 characters and no body", "Merge " + "m" * 74 + "\n", False),
    ("a merge subject of 80 characters and a body", "Merge " + "m" * 74 + "\n\nWhy.\n", False),
    ("a merge of git's words and more", "Merge branch 'wt-topic' into main with a subject longer than seventy-two\n",
     False),
    ("a merge subject of one's own without a body", "Merge the topic: what it brings\n", False),
    ("a merge subject of one's own with a body", "Merge the topic: what it brings\n\nWhy.\n", True),
    ("git's merge subject with a comment below", "Merge branch 'wt-topic'\n\n# Conflicts:\n#\tREADME.md\n", True),
    ("git's merge subject of 73 characters", "Merge branch 'wt-" + "t" * 55 + "'\n", False),
]
# git's own merge subjects, as git merge and git pull word them, pass without a body.
GIT_MERGES = ["Merge branch 'wt-topic'", "Merge branch 'wt-topic' into main", "Merge branches 'a' and 'b'",
              "Merge branches 'a', 'b' and 'c' into main", "Merge remote-tracking branch 'origin/main'",
              "Merge tag 'v1.2'", "Merge commit 'abc123'", "Merge branch 'main' of /work/main",
              "Merge branch 'main' of https://example.com/topicpop into wt-topic"]
CASES += [(f"git's merge subject \"{subject}\"", subject + "\n", True) for subject in GIT_MERGES]
# Subjects of letters that take two, three and four bytes in UTF-8: at most 72 characters pass
# whatever their bytes.
for letter in ("é", "—", "€", "𝄞"):
    CASES += [(f"a subject of {length} characters \"{letter}\"", f"Area: {letter * (length - 6)}\n\nWhy.\n",
               length <= 72) for length in (71, 72, 73)]
LOCALES = ["C", "C.UTF-8", "POSIX"]

failures = []
with tempfile.TemporaryDirectory() as folder:
    for number, (description, message, passes) in enumerate(CASES):
        path = Path(folder) / f"{number}.msg"
        path.write_bytes(message.encode())
        for locale in LOCALES:
            environment = {**os.environ, "LC_ALL": locale, "LANG": locale}
            result = subprocess.run([str(hook), str(path)], capture_output=True, env=environment)
            stderr = result.stderr.decode(errors="replace")
            if (result.returncode == 0) != passes or (not passes and "commit-msg: " not in stderr):
                failures.append(f"{description}, LC_ALL={locale}: exit status {result.returncode}, "
                                f"expected it to {'pass' if passes else 'be refused'}\n{stderr}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
