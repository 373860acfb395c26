#!/usr/bin/env python3
"""Checks that README.md tells the truth about two things the source decides:

- its two commands (build and start, build and test) are the scripts of the
  repository, both install through scripts/setup.sh, and the test command is
  the one .ci/run runs;
- every environment variable the program reads (src/) is in its table under
  "## Environment variables", and the table names nothing the program does not
  read.

    check_readme.py <source folder>
    check_readme.py --self-test

Exits 1 with one line per fault."""
import os
import re
import shlex
import sys
import tempfile

NAME = r"[A-Z_][A-Z0-9_]*"
# Calls whose first argument is the variable's name: the C and Qt reads and the
# program's own wrappers around them.
READERS = (r"(?:std::)?(?:secure_)?getenv|qgetenv|qEnvironmentVariable\w*|"
           r"(?:QProcessEnvironment::systemEnvironment\(\)|environment|env)\.value|RunVariable|IsSet|FlagOn")
LITERAL_READ = re.compile(r"\b(?:%s)\s*\(\s*(?:QStringLiteral\(\s*|QLatin1String\(\s*)?\"(%s)\"" % (READERS, NAME))
# Names of the program's own kind wherever they stand as a text (lists of
# names handed to a reader).
OWN_NAME = re.compile(r"\"(ORVOCAD_[A-Z0-9_]+)\"")
# The assistant's key variables: "key_env" of the provider records.
KEY_ENV = re.compile(r"\"key_env\"\s*:\s*\"(%s)\"" % NAME)
# A read whose name the check cannot see.
HIDDEN_READ = re.compile(r"\b((?:std::)?(?:secure_)?getenv|qgetenv|qEnvironmentVariable\w*)\s*\(\s*([^\"\s)][^)]*)\)")
# The reads through a name made elsewhere, each with where its names come from:
# the wrappers' literal calls above, or the providers' "key_env".
KNOWN_HIDDEN = {
    ("src/selftest/TestRun.cpp", "name"),
    ("src/drawing/tools/InteractiveRun.cpp", "name"),
    ("src/assistant/AssistantSend.cpp", "KeyVariable(provider"),
    # A self-test case's variable set for its run and put back: its names are
    # "ORVOCAD_..." texts at the call.
    ("src/selftest/uicases/PanelLibraryCases.cpp", "name"),
}


def source_files(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".cc", ".hpp")):
                yield os.path.join(folder, name)


def code_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if not line.lstrip().startswith("//"):
                yield number, line


def read_variables(root, faults):
    """{name: "file:line"} of the variables src/ reads."""
    found = {}
    for path in source_files(root):
        rel = os.path.relpath(path, root)
        for number, line in code_lines(path):
            for pattern in (LITERAL_READ, OWN_NAME, KEY_ENV):
                for name in pattern.findall(line):
                    found.setdefault(name, "%s:%d" % (rel, number))
            for reader, argument in HIDDEN_READ.findall(line):
                if (rel, argument.strip()) not in KNOWN_HIDDEN:
                    faults.append("%s:%d reads the environment through %s(%s): the check cannot see which "
                                  "variable; teach tests/tools/check_readme.py where its names come from"
                                  % (rel, number, reader, argument.strip()))
    return found


def section(text, heading):
    """The lines under the "## heading" up to the next heading of that level."""
    lines, inside = [], False
    for line in text.splitlines():
        if line.startswith("## "):
            inside = line[3:].strip() == heading
            continue
        if inside:
            lines.append(line)
    return lines


def table_names(lines):
    names = set()
    for line in lines:
        if line.startswith("|") and not re.match(r"^\|[-| :]+\|$", line):
            first = line.split("|")[1]
            names.update(re.findall(r"`(%s)`" % NAME, first))
    return names


def readme_commands(lines):
    """The first word of each indented code line of the section."""
    return [line.split()[0] for line in lines if line.startswith("    ") and line.strip()]


def ci_commands(root):
    """The repository scripts .ci/run runs (it works from the repository's top)."""
    run = os.path.join(root, ".ci", "run")
    commands = []
    with open(run, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            try:
                words = shlex.split(line)
            except ValueError:
                continue
            while words and (words[0] in ("exec", "bash", "sh", "time", "!") or "=" in words[0]):
                words = words[1:]
            if words and (words[0].startswith("./") or words[0].startswith("scripts/")):
                commands.append(os.path.normpath(words[0]))
    return commands


def check(root):
    faults = []
    readme_path = os.path.join(root, "README.md")
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()

    heading = "Build and start, build and test"
    commands = readme_commands(section(readme, heading))
    if len(commands) != 2:
        faults.append('README.md: "## %s" should show two commands, it shows %s' % (heading, commands or "none"))
    else:
        ci = ci_commands(root)
        for command in commands:
            script = os.path.join(root, command)
            if not os.access(script, os.X_OK):
                faults.append("README.md: the command %s is not an executable script of the repository" % command)
                continue
            with open(script, encoding="utf-8") as f:
                if "scripts/setup.sh" not in f.read():
                    faults.append("%s does not install through scripts/setup.sh, as README.md says" % command)
        if os.path.normpath(commands[1]) not in ci:
            faults.append("README.md's test command %s is not what .ci/run runs (%s)"
                          % (commands[1], ", ".join(ci) or "no repository script"))

    faults_before = len(faults)
    read = read_variables(root, faults)
    listed = table_names(section(readme, "Environment variables"))
    if not listed:
        faults.append('README.md has no table of variables under "## Environment variables"')
    elif len(faults) == faults_before:
        for name in sorted(set(read) - listed):
            faults.append("README.md: the environment variable %s (read at %s) is not in the table under "
                          '"## Environment variables"' % (name, read[name]))
        for name in sorted(listed - set(read)):
            faults.append("README.md lists the environment variable %s, which nothing in src/ reads" % name)
    return faults


def self_test():
    """The check on a small made-up tree: it passes, then names what is missing."""
    def tree(readme, source, ci="exec ./test.sh\n"):
        root = tempfile.mkdtemp()
        os.makedirs(os.path.join(root, "src"))
        os.makedirs(os.path.join(root, ".ci"))
        files = {"README.md": readme, "src/a.cpp": source, ".ci/run": ci,
                 "run.sh": "bash scripts/setup.sh\n", "test.sh": "bash scripts/setup.sh\n"}
        for name, text in files.items():
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        for name in ("run.sh", "test.sh"):
            os.chmod(os.path.join(root, name), 0o755)
        return root

    readme = ("## Build and start, build and test\n\n    ./run.sh\n\nand\n\n    ./test.sh\n\n"
              "## Environment variables\n\n| Variable | What |\n|---|---|\n| `HOME`, `ORVOCAD_A` | x |\n")
    source = ('const char* h = std::getenv("HOME");\n'
              'for (const char* n : {"ORVOCAD_A"}) {}\n'
              '// getenv("IN_A_COMMENT")\n')
    cases = [
        ("all listed", readme, source, "exec ./test.sh\n", []),
        ("a variable missing", readme, source + 'qEnvironmentVariable("ORVOCAD_B");\n', "exec ./test.sh\n",
         ["ORVOCAD_B (read at src/a.cpp:4)"]),
        ("a wrapper's name missing", readme, source + 'RunVariable("ORVOCAD_RUN_X");\n', "exec ./test.sh\n",
         ["ORVOCAD_RUN_X"]),
        ("a name nothing reads", readme.replace("`ORVOCAD_A`", "`ORVOCAD_A`, `ORVOCAD_GONE`"), source,
         "exec ./test.sh\n", ["ORVOCAD_GONE, which nothing"]),
        ("a hidden read", readme, source + "getenv(name);\n", "exec ./test.sh\n", ["getenv(name)"]),
        ("another test command", readme, source, "set -e\n./build.sh\n", ["./test.sh is not what .ci/run runs"]),
        ("the test command among others", readme, source, "cd x\nexec ./test.sh --all\nbash scripts/p.sh\n", []),
    ]
    failed = 0
    for what, text, code, ci, wanted in cases:
        faults = check(tree(text, code, ci))
        ok = all(any(w in fault for fault in faults) for w in wanted) and (wanted or not faults)
        if not ok:
            failed += 1
            print("self-test %s: expected %s, got %s" % (what, wanted or "no fault", faults))
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
