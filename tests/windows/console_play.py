"""Plays a module with `introtool play` on a console and works its keys.

    console_play.py MODULE COMMAND...

Runs COMMAND play MODULE (for example `wine64 introtool.exe`) with a
pseudo-terminal as its console, waits for the status line, then presses, one
at a time, the right arrow (next order), minus (volume down), space (pause)
and q (quit), and after each key waits for the status line to show its
effect. Exit code 0 when every step was seen and the program ended with 0;
otherwise 1, with the console's text so far.
"""
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

kStartSeconds = 15   # wine's first console start-up can take a while
kKeySeconds = 4      # a key shows within this (the first order lasts 7 s)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    module, command = sys.argv[1], sys.argv[2:]
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(command[0], command + ["play", module])
    # Wide enough for the status line on one row.
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 200, 0, 0))
    text = ""

    def read_for(seconds):
        nonlocal text
        ready, _, _ = select.select([fd], [], [], seconds)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return False
            if not data:
                return False
            # The console is drawn with terminal escape sequences: keep the
            # text, with cursor steps forward as the spaces they stand for.
            chunk = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), data.decode("latin-1"))
            text += re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]|\x1b[=>]", "", chunk)
        return True

    def wait_for(pattern, what, seconds=kKeySeconds):
        nonlocal text
        deadline = time.time() + seconds
        while time.time() < deadline:
            if re.search(pattern, text):
                return
            if not read_for(0.2):
                break
        print(f"FAIL: {what}: not seen; console so far:\n{text[-2000:]!r}")
        os.kill(pid, 9)
        sys.exit(1)

    wait_for(r"order\s+0/\s*\d+\s+row\s+\d+\s+0:0[0-2]", "the status line in the first order", kStartSeconds)
    wait_for(r"space pause", "the key help")
    steps = [("\x1b[C", r"order\s+1/", "right arrow: the next order"),
             ("-", r"vol 24", "minus: the volume one step down"),
             (" ", r"paused", "space: paused")]
    for key, pattern, what in steps:
        text = ""
        os.write(fd, key.encode())
        wait_for(pattern, what)
    os.write(fd, b"q")
    deadline = time.time() + kKeySeconds
    while time.time() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            code = os.waitstatus_to_exitcode(status)
            if code != 0:
                print(f"FAIL: exit code {code} after q")
                return 1
            print("status line, next order, volume, pause and quit seen")
            return 0
        read_for(0.2)
    print(f"FAIL: still running after q; console:\n{text[-2000:]!r}")
    os.kill(pid, 9)
    return 1


if __name__ == "__main__":
    sys.exit(main())
