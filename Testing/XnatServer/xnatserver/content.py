"""File contents of the archive: bytes in memory, generated streams, and uploads spooled to disk.

Every content is immutable once made, so a download may stream it without holding a lock.
"""

import base64
import hashlib
import os
import random
import tempfile
import threading

from .dicom import mr_slice_header

CHUNK = 1 << 20


def stream_pieces(stream, chunk_size=CHUNK):
    """Yields what a binary file object holds from its position on, in pieces of chunk_size."""
    while True:
        piece = stream.read(chunk_size)
        if not piece:
            return
        yield piece


class Content:
    """The bytes of one archive file."""

    size = 0

    def chunks(self, chunk_size=CHUNK):
        """Yields the bytes in pieces of at most chunk_size (bytes or memoryview)."""
        raise NotImplementedError

    def md5(self):
        """Lower-case hexadecimal MD5 digest of the whole content."""
        raise NotImplementedError

    def release(self):
        """Frees what the content holds outside memory (spool files)."""


class BytesContent(Content):
    def __init__(self, data):
        self._data = bytes(data)
        self.size = len(self._data)
        self._md5 = None

    def chunks(self, chunk_size=CHUNK):
        view = memoryview(self._data)
        for start in range(0, self.size, chunk_size):
            yield view[start:start + chunk_size]

    def md5(self):
        if self._md5 is None:
            self._md5 = hashlib.md5(self._data).hexdigest()
        return self._md5


_blocks = {}
_blocks_lock = threading.Lock()


def _pattern_block(seed):
    """One MiB of pseudo-random bytes for a seed, made once per process."""
    with _blocks_lock:
        block = _blocks.get(seed)
        if block is None:
            block = random.Random(seed).randbytes(CHUNK)
            _blocks[seed] = block
        return block


class _MadeContent(Content):
    """A content made anew whenever it is read; its digest is worked out once, when first asked."""

    def __init__(self):
        self._md5 = None
        self._lock = threading.Lock()

    def md5(self):
        with self._lock:
            if self._md5 is None:
                digest = hashlib.md5()
                for piece in self.chunks():
                    digest.update(piece)
                self._md5 = digest.hexdigest()
            return self._md5


class GeneratedContent(_MadeContent):
    """A content of any size made by repeating a seeded one-MiB block (from `offset` in it on);
    never held in memory."""

    def __init__(self, size, seed=1, offset=0):
        super().__init__()
        self.size = int(size)
        self.seed = int(seed)
        self.offset = int(offset) % CHUNK

    def chunks(self, chunk_size=CHUNK):
        block = memoryview(_pattern_block(self.seed))
        remaining = self.size
        offset = self.offset
        while remaining > 0:
            piece = min(chunk_size, remaining, CHUNK - offset)
            yield block[offset:offset + piece]
            remaining -= piece
            offset = (offset + piece) % CHUNK


class DicomSliceContent(_MadeContent):
    """A synthetic DICOM MR slice (dicom.py) whose pixels come from a generated content: every
    instance starts at its own place in the pattern, so the slices of a series differ."""

    def __init__(self, series=1, instance=1, rows=512, columns=512):
        super().__init__()
        self._header = mr_slice_header(int(series), int(instance), int(rows), int(columns))
        self._pixels = GeneratedContent(int(rows) * int(columns) * 2, seed=int(series), offset=4099 * int(instance))
        self.size = len(self._header) + self._pixels.size

    def chunks(self, chunk_size=CHUNK):
        yield self._header
        yield from self._pixels.chunks(chunk_size)


class SpooledContent(Content):
    """An uploaded body: small ones stay in memory, larger ones go to a private file."""

    IN_MEMORY_LIMIT = 4 * CHUNK

    def __init__(self, spool_dir):
        self._spool_dir = spool_dir
        self._parts = []
        self._path = None
        self._file = None
        self._digest = hashlib.md5()
        self.size = 0

    def write(self, data):
        self._digest.update(data)
        self.size += len(data)
        if self._file is None and self.size > self.IN_MEMORY_LIMIT:
            handle, self._path = tempfile.mkstemp(prefix="upload-", dir=self._spool_dir)
            self._file = os.fdopen(handle, "wb")
            for part in self._parts:
                self._file.write(part)
            self._parts = []
        if self._file is not None:
            self._file.write(data)
        else:
            self._parts.append(bytes(data))

    def finish(self):
        """Ends the writing; returns self."""
        if self._file is not None:
            self._file.close()
            self._file = None
        else:
            self._parts = [b"".join(self._parts)]
        self._md5 = self._digest.hexdigest()
        return self

    def chunks(self, chunk_size=CHUNK):
        if self._path is None:
            yield from BytesContent(self._parts[0] if self._parts else b"").chunks(chunk_size)
            return
        with open(self._path, "rb") as stream:
            yield from stream_pieces(stream, chunk_size)

    def md5(self):
        return self._md5

    def release(self):
        if self._path is not None:
            try:
                os.unlink(self._path)
            except FileNotFoundError:
                pass
            self._path = None
            self._parts = []


def content_from_description(entry, base_dir):
    """The content a file entry of an archive description names (see README.md)."""
    if "text" in entry:
        return BytesContent(entry["text"].encode("utf-8"))
    if "base64" in entry:
        return BytesContent(base64.b64decode(entry["base64"]))
    if "generated" in entry:
        generated = entry["generated"]
        return GeneratedContent(generated["size"], generated.get("seed", 1))
    if "dicom" in entry:
        return DicomSliceContent(**entry["dicom"])
    if "path" in entry:
        with open(os.path.join(base_dir, entry["path"]), "rb") as stream:
            return BytesContent(stream.read())
    return BytesContent(b"")
