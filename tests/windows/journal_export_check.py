#!/usr/bin/env python3
"""Checks a journal export saved from the window against what the window shows.

    journal_export_check.py <export.txt> <journal rows> <error list> <terminal>

<journal rows> is what the window driver's `rows` printed for the journal grid
(cells separated by " | ", a picture cell as "#<picture number>"), <error list>
what its `text` printed for the error list. The export must be exactly the
bytes the updater writes for that journal: Windows-1252, CR LF after every
line, five header lines, six lines a row, then the error list. Only the moment
of the export (the "Data/Hora: " line) is not known here; it must have its shape.
Prints the first difference and exits 1 when the file is not that.
"""
import re
import sys

STARS = "*" * 59
# The journal's status pictures, in the order the window loads them.
STATUS_OF_PICTURE = {"#0": "Sucesso", "#1": "Falha", "": ""}


def expected_lines(rows_text, errors_text, terminal, moment):
    lines = ["Histórico do Andamento da Atualização", moment, "Terminal: " + terminal, STARS, STARS]
    for row in rows_text.splitlines():
        if not row.strip():
            continue
        cells = row.split(" | ")
        if len(cells) != 6:
            raise ValueError(f"a journal row of {len(cells)} cells: {row!r}")
        status, start, end, _kind, action, place = cells
        if status not in STATUS_OF_PICTURE:
            raise ValueError(f"an unknown status picture {status!r} in {row!r}")
        lines += ["Status: " + STATUS_OF_PICTURE[status], "Inicio: " + start, "Final: " + end,
                  "Ação Executada: " + action, "Local Salvamento: " + place, STARS]
    errors = errors_text.replace("\r\n", "\n").split("\n")
    while errors and errors[-1] == "":
        errors.pop()
    return lines + errors


def main():
    export_path, rows_path, errors_path, terminal = sys.argv[1:5]
    saved = open(export_path, "rb").read()
    rows_text = open(rows_path, encoding="utf-8").read()
    errors_text = open(errors_path, encoding="utf-8").read()
    saved_lines = saved.split(b"\r\n")
    if len(saved_lines) < 2:
        print("the export has fewer than two lines")
        return 1
    moment = saved_lines[1].decode("cp1252")
    if not re.fullmatch(r"Data/Hora: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d", moment):
        print(f"the export's moment line has another shape: {moment!r}")
        return 1
    expected = b"".join(line.encode("cp1252") + b"\r\n"
                        for line in expected_lines(rows_text, errors_text, terminal, moment))
    if saved == expected:
        line_count = expected.count(b"\r\n")
        print(f"the export is the window's journal: {len(expected)} bytes, {line_count} lines")
        return 0
    got, want = saved.split(b"\r\n"), expected.split(b"\r\n")
    for number, (a, b) in enumerate(zip(got, want), start=1):
        if a != b:
            print(f"line {number} differs:\n  saved:    {a!r}\n  expected: {b!r}")
            return 1
    print(f"the export has {len(got) - 1} lines, the window shows {len(want) - 1}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
