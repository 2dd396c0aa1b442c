#!/usr/bin/python3
"""Runs Orca, the screen reader, for a scenario:  run_orca.py LOG [orca's options]

It is Orca as installed (/usr/bin/orca), with two differences that a scenario
needs: its debug log LOG is written line by line (Orca buffers it otherwise,
and a scenario waits for what it has spoken), and it runs beside any other
Orca of the same user (each scenario has a D-Bus session of its own, and
Orca would otherwise refuse to start, or, with --replace, end the others).
"""
import builtins
import sys

ORCA = "/usr/bin/orca"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    log = sys.argv[1]
    real_open = builtins.open

    def open_log_by_line(file, mode="r", buffering=-1, *args, **kwargs):
        if file == log and "w" in mode:
            buffering = 1
        return real_open(file, mode, buffering, *args, **kwargs)

    builtins.open = open_log_by_line
    with real_open(ORCA) as f:
        source = f.read()
    launcher = {"__name__": "orca_launcher", "__file__": ORCA}
    exec(compile(source, ORCA, "exec"), launcher)
    launcher["otherOrcas"] = lambda: []
    sys.argv = ["orca"] + sys.argv[2:] + ["--debug-file", log]
    sys.exit(launcher["main"]())


if __name__ == "__main__":
    main()
