#!/usr/bin/env python3
"""An independent reading of DICOM files, for tests to compare the project's reader with: pydicom
reads each file whole (its pixel data decoded by pydicom's own handlers, or by GDCM's Python
binding for JPEG and JPEG 2000), and the world position of every pixel is taken from the file's
image plane as the DICOM standard defines it.

    dicom-independent-reading.py FILE...

For each file it prints, one record a line:
    file PATH
    image FRAMES ROWS COLUMNS SAMPLES
    frame K ORIGIN(3) ROWSTEP(3) COLUMNSTEP(3)   (mm: the centre of the first pixel, and the steps to
                                                  the next column along a row and the next row)
    noplane K                                    (frame K has no Image Position and Orientation)
    values K V...                                (frame K: rows of columns of samples, rescaled)
A file it cannot read gives "error MESSAGE" after its "file" line.

Values: the stored value of each sample is the Bits Stored bits that High Bit ends (shifted down by
High Bit + 1 - Bits Stored and masked, then extended by its sign where Pixel Representation is 1),
as the standard defines it; pydicom gives the words whole. Then the modality rescale of the file
(or of the frame, in the functional groups) applies: slope * value + intercept.
"""
import sys

import numpy
import pydicom
from pydicom.uid import ExplicitVRLittleEndian, ImplicitVRLittleEndian, ExplicitVRBigEndian

try:  # JPEG, JPEG-LS and JPEG 2000 decoded through GDCM's Python binding
    import gdcm  # noqa: F401
except ImportError:
    pass


def first_item(dataset, keyword):
    sequence = getattr(dataset, keyword, None)
    return sequence[0] if sequence else None


def frame_attribute(ds, frame, macro, keyword):
    """An attribute of a functional group macro: the frame's own, else the shared one."""
    for groups in (first_item_at(ds, "PerFrameFunctionalGroupsSequence", frame),
                   first_item(ds, "SharedFunctionalGroupsSequence")):
        if groups is None:
            continue
        item = first_item(groups, macro)
        if item is not None and keyword in item:
            return item.data_element(keyword).value
    return None


def first_item_at(ds, keyword, index):
    sequence = getattr(ds, keyword, None)
    return sequence[index] if sequence is not None and index < len(sequence) else None


def plane(ds, frame, frames):
    """Origin, orientation and pixel spacing of a frame, or None where the file has no plane."""
    enhanced = "PerFrameFunctionalGroupsSequence" in ds
    if enhanced:
        position = frame_attribute(ds, frame, "PlanePositionSequence", "ImagePositionPatient")
        orientation = frame_attribute(ds, frame, "PlaneOrientationSequence", "ImageOrientationPatient")
        spacing = frame_attribute(ds, frame, "PixelMeasuresSequence", "PixelSpacing")
    else:
        position = ds.get("ImagePositionPatient")
        orientation = ds.get("ImageOrientationPatient")
        spacing = ds.get("PixelSpacing") or ds.get("ImagerPixelSpacing")
    if position is None or orientation is None:
        return None
    spacing = [float(v) for v in spacing] if spacing else [1.0, 1.0]
    row = numpy.array([float(v) for v in orientation[:3]])
    column = numpy.array([float(v) for v in orientation[3:]])
    origin = numpy.array([float(v) for v in position])
    return origin, row * spacing[1], column * spacing[0]


def rescale(ds, frame):
    slope = frame_attribute(ds, frame, "PixelValueTransformationSequence", "RescaleSlope")
    intercept = frame_attribute(ds, frame, "PixelValueTransformationSequence", "RescaleIntercept")
    if slope is None:
        slope = ds.get("RescaleSlope", 1.0)
    if intercept is None:
        intercept = ds.get("RescaleIntercept", 0.0)
    return float(slope), float(intercept)


def stored_values(ds, words):
    allocated, stored, high = ds.BitsAllocated, ds.BitsStored, ds.HighBit
    if ds.get("PhotometricInterpretation", "") in ("RGB", "YBR_FULL") or stored == allocated:
        return words.astype(numpy.float64)
    raw = words.astype(numpy.int64) & ((1 << allocated) - 1)
    value = (raw >> (high + 1 - stored)) & ((1 << stored) - 1)
    if ds.PixelRepresentation == 1:
        value = numpy.where(value >= 1 << (stored - 1), value - (1 << stored), value)
    return value.astype(numpy.float64)


def read(path):
    ds = pydicom.dcmread(path, force=True)
    if "TransferSyntaxUID" not in ds.file_meta:
        # A data set without a file meta header: its encoding as pydicom found it.
        ds.file_meta.TransferSyntaxUID = (ImplicitVRLittleEndian if ds.is_implicit_VR
                                          else ExplicitVRLittleEndian if ds.is_little_endian
                                          else ExplicitVRBigEndian)
    frames = int(ds.get("NumberOfFrames", 1) or 1)
    samples = int(ds.get("SamplesPerPixel", 1))
    pixels = stored_values(ds, ds.pixel_array)
    pixels = pixels.reshape(frames, ds.Rows, ds.Columns, samples)
    print("image", frames, ds.Rows, ds.Columns, samples)
    for k in range(frames):
        found = plane(ds, k, frames)
        if found is None:
            print("noplane", k)
        else:
            origin, row_step, column_step = found
            print("frame", k, " ".join(repr(float(v)) for v in (*origin, *row_step, *column_step)))
        slope, intercept = rescale(ds, k) if samples == 1 else (1.0, 0.0)
        values = pixels[k] * slope + intercept
        print("values", k, " ".join(repr(float(v)) for v in values.ravel()))


def main():
    for path in sys.argv[1:]:
        print("file", path)
        try:
            read(path)
        except Exception as error:  # reported for the test to show
            print("error", str(error).replace("\n", " "))
    return 0


if __name__ == "__main__":
    sys.exit(main())
