# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads Zerofold's window over AT-SPI, as a screen reader does: the window
is a frame, its controls come in screen order, and each preview row names
its status (and a refused row its reason) in its cells' description.
Usage: preview.py WORK (the scratch folder of preview.sh)."""

import sys
import time

import pyatspi

WORK = sys.argv[1]
# Each From path and the start of what its cells must say.
EXPECTED = {
    f"{WORK}/in/Fresh4.txt": "New.",
    f"{WORK}/in/Locked2.txt": "Protected. Not written: a read-only file stands at its To path.",
    f"{WORK}/in/Old3.txt": "Replaces. Replaces the file that stands at To.",
    f"{WORK}/in/x/Clash1.txt": "New.",
    f"{WORK}/in/y/Clash1.txt": f"Clash. Not written: {WORK}/in/x/Clash1.txt has the same To path",
}
# The window starts, lists the files and checks each row: it is waited
# for, up to this many seconds, and never longer than it needs.
PATIENCE = 30

failures = []


def check(ok, what):
    print(("ok - " if ok else "FAIL - ") + what)
    if not ok:
        failures.append(what)


def find(root, role, name):
    for child in root:
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Zerofold":
            for child in app:
                if child is not None and child.name == "Zerofold":
                    return child
    return None


def rows(table):
    """From path -> the descriptions of its two cells."""
    cells = table.queryTable()
    said = {}
    for row in range(cells.nRows):
        from_cell = cells.getAccessibleAt(row, 0)
        to_cell = cells.getAccessibleAt(row, 1)
        said[from_cell.name] = (from_cell.description, to_cell.description)
    return said


deadline = time.monotonic() + PATIENCE
frame = table = None
said = {}
while time.monotonic() < deadline:
    try:
        frame = frame or window()
        table = table or (frame and find(frame, "table", "Preview"))
        said = rows(table) if table else {}
    except Exception:  # the tree changes while it is read
        said = {}
    if len(said) == len(EXPECTED) and all(both[0] for both in said.values()):
        break
    time.sleep(0.2)

check(frame is not None, "the application Zerofold has a window over AT-SPI")
if frame is None:
    sys.exit(1)
check(frame.getRoleName() == "frame", f"the window is a frame (it is a {frame.getRoleName()})")

# The controls in the order the reader lists them, and where they stand.
controls = [child for child in frame if child is not None]
places = [child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for child in controls]
order = [(place.y, place.x) for place in places]
# One row of controls may differ by a few pixels in height (a check box
# reports its own box); within a row the order is left to right.
def before(a, b):
    return b[0] - a[0] > 8 or (abs(b[0] - a[0]) <= 8 and b[1] > a[1])
check(all(before(a, b) for a, b in zip(order, order[1:])), "the controls come in screen order: "
      + ", ".join(f"{child.name} ({place[1]}, {place[0]})" for child, place in zip(controls, order)))

check(table is not None, "the preview is a table named Preview")
check(sorted(said) == sorted(EXPECTED), f"the preview lists the files: {sorted(said)}")
for path, start in EXPECTED.items():
    cells = said.get(path, ("", ""))
    check(all(cell.startswith(start) for cell in cells), f"{path[len(WORK) + 1:]} says {cells[0]!r}")

sys.exit(1 if failures else 0)
