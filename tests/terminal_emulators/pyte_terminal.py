#!/usr/bin/python3
# A terminal of 80x30 cells made of pyte, the game on its pseudo-terminal: it shows the bytes
# one a cell (--bytes latin-1) or decodes UTF-8 (--bytes utf-8), answers the game's cursor
# position requests from its own cells or never (--no-answer), presses Space at the prologue
# and prints its rows once the first room is drawn, one a line.
import argparse
import codecs
import os
import pty
import select
import signal
import struct
import sys
import time

import fcntl
import pyte
import termios

ROWS, COLUMNS = 30, 80


class AnsweringScreen(pyte.Screen):
    def __init__(self, answer_to):
        super().__init__(COLUMNS, ROWS)
        self.answer_to = answer_to

    def write_process_input(self, data):
        if self.answer_to is not None:
            os.write(self.answer_to, data.encode("ascii"))


def rows(screen):
    return [screen.display[row] for row in range(ROWS)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bytes", choices=["latin-1", "utf-8"], required=True)
    parser.add_argument("--no-answer", action="store_true")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("program")
    options = parser.parse_args()

    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = dict(item.split("=", 1) for item in options.env)
        os.execve(options.program, [options.program], environment)

    screen = AnsweringScreen(None if options.no_answer else master)
    stream = pyte.Stream(screen)
    decode = codecs.getincrementaldecoder(options.bytes)(errors="replace").decode
    pressed = False
    deadline = time.monotonic() + 20
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                if not data:
                    break
                stream.feed(decode(data))
            shown = rows(screen)
            if not pressed and shown[4].startswith("__Prologue__"):
                os.write(master, b" ")
                pressed = True
            if pressed and "Deepvaults Of Morrowgrim" in shown[6]:
                print("\n".join(shown))
                return 0
        print("\n".join(rows(screen)))
        return 1
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)


if __name__ == "__main__":
    sys.exit(main())
