#!/usr/bin/python3
"""Writes the stand-in server's synthetic DICOM MR slices, the very bytes that an archive file
{"dicom": {"series": S, "instance": I, "rows": R, "columns": C}} serves, into a folder, for tests
of DICOM readers that do without the server:

    write_dicom_slices.py FOLDER --series 4 --instances 3 1 2 --rows 16 --columns 12

writes FOLDER/<instance>.dcm for each instance, in the order given.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xnatserver.content import DicomSliceContent  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--series", type=int, default=1)
    parser.add_argument("--instances", type=int, nargs="+", default=[1])
    parser.add_argument("--rows", type=int, default=16)
    parser.add_argument("--columns", type=int, default=16)
    arguments = parser.parse_args()
    os.makedirs(arguments.folder, exist_ok=True)
    for instance in arguments.instances:
        content = DicomSliceContent(arguments.series, instance, arguments.rows, arguments.columns)
        with open(os.path.join(arguments.folder, "%d.dcm" % instance), "wb") as file:
            for piece in content.chunks():
                file.write(piece)
    return 0


if __name__ == "__main__":
    sys.exit(main())
