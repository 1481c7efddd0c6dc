"""Headers of synthetic DICOM files: one MR slice of a series as a DICOM Part 10 file (explicit VR
little endian, 16-bit unsigned monochrome pixels), everything but the pixel data, which follows
the header directly (the last element's value). UIDs come from the series number and the instance
number, so the slices of one series share study, series and frame of reference, and every slice
keeps its own instance UID from one run to the next."""

import hashlib
import struct

MR_IMAGE_STORAGE = "1.2.840.10008.5.1.4.1.1.4"
EXPLICIT_VR_LITTLE_ENDIAN = "1.2.840.10008.1.2.1"
# Elements of these VRs take a 4-byte length after two reserved bytes; the others a 2-byte one.
_LONG_VRS = {"OB", "OW", "OF", "SQ", "UT", "UN"}


def _uid(*parts):
    """A UID below 2.25 (a UUID as a decimal number) made from the parts."""
    digest = hashlib.md5("/".join(str(part) for part in parts).encode("ascii")).digest()
    return "2.25." + str(int.from_bytes(digest, "big"))


def _element(group, element, vr, value):
    """One element in explicit VR little endian; texts padded to even length (UIDs with NUL)."""
    if isinstance(value, int):
        data = struct.pack("<H", value)
    elif isinstance(value, bytes):
        data = value
    else:
        data = value.encode("ascii")
        if len(data) % 2:
            data += b"\0" if vr == "UI" else b" "
    return _header(group, element, vr, len(data)) + data


def _header(group, element, vr, length):
    if vr in _LONG_VRS:
        return struct.pack("<HH2sHI", group, element, vr.encode("ascii"), 0, length)
    return struct.pack("<HH2sH", group, element, vr.encode("ascii"), length)


def mr_slice_header(series, instance, rows, columns):
    """The bytes of the file up to and including the pixel data element's header; the
    rows * columns * 2 bytes of pixels follow."""
    instance_uid = _uid("instance", series, instance)
    meta = b"".join([
        _element(0x0002, 0x0001, "OB", b"\0\1"),
        _element(0x0002, 0x0002, "UI", MR_IMAGE_STORAGE),
        _element(0x0002, 0x0003, "UI", instance_uid),
        _element(0x0002, 0x0010, "UI", EXPLICIT_VR_LITTLE_ENDIAN),
        _element(0x0002, 0x0012, "UI", _uid("tarvic stand-in XNAT server")),
    ])
    dataset = b"".join([
        _element(0x0008, 0x0008, "CS", "ORIGINAL\\PRIMARY\\M\\ND"),
        _element(0x0008, 0x0016, "UI", MR_IMAGE_STORAGE),
        _element(0x0008, 0x0018, "UI", instance_uid),
        _element(0x0008, 0x0020, "DA", "20200304"),
        _element(0x0008, 0x0060, "CS", "MR"),
        _element(0x0008, 0x103E, "LO", "synthetic series %d" % series),
        _element(0x0010, 0x0010, "PN", "Stand-in^Patient"),
        _element(0x0010, 0x0020, "LO", "STANDIN%d" % series),
        _element(0x0018, 0x0050, "DS", "1"),
        _element(0x0020, 0x000D, "UI", _uid("study", series)),
        _element(0x0020, 0x000E, "UI", _uid("series", series)),
        _element(0x0020, 0x0011, "IS", str(series)),
        _element(0x0020, 0x0013, "IS", str(instance)),
        _element(0x0020, 0x0032, "DS", "0\\0\\%d" % instance),
        _element(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0"),
        _element(0x0020, 0x0052, "UI", _uid("frame of reference", series)),
        _element(0x0028, 0x0002, "US", 1),
        _element(0x0028, 0x0004, "CS", "MONOCHROME2"),
        _element(0x0028, 0x0010, "US", rows),
        _element(0x0028, 0x0011, "US", columns),
        _element(0x0028, 0x0030, "DS", "0.5\\0.5"),
        _element(0x0028, 0x0100, "US", 16),
        _element(0x0028, 0x0101, "US", 16),
        _element(0x0028, 0x0102, "US", 15),
        _element(0x0028, 0x0103, "US", 0),
        _header(0x7FE0, 0x0010, "OW", rows * columns * 2),
    ])
    return b"\0" * 128 + b"DICM" + _element(0x0002, 0x0000, "UL", struct.pack("<I", len(meta))) + meta + dataset
