"""Zip archives of files (format=zip), spooled to a temporary file so that big ones stay on disk."""

import tempfile
import zipfile


def entry_path(file_node):
    """The file's path inside the archive: labels from its experiment (or highest owner) down."""
    parts = [file_node.id]
    node = file_node.parent
    while node is not None and node.kind != "root":
        if node.kind == "resource":
            parts[0:0] = ["resources", node.label, "files"]
        elif node.kind in ("scan", "reconstruction", "assessor"):
            parts[0:0] = [node.kind + "s", node.label]
        else:
            parts.insert(0, node.label)
            if node.kind in ("experiment", "subject", "project"):
                break
        node = node.parent
    return "/".join(parts)


def build_zip(file_nodes):
    """A spooled file holding the zip of the nodes' contents, rewound; the caller closes it."""
    spool = tempfile.SpooledTemporaryFile(max_size=16 << 20)
    seen = set()
    with zipfile.ZipFile(spool, "w", compression=zipfile.ZIP_STORED, allowZip64=True) as archive:
        for file_node in file_nodes:
            name = entry_path(file_node)
            if name in seen:
                continue
            seen.add(name)
            info = zipfile.ZipInfo(name)
            with archive.open(info, "w", force_zip64=file_node.content.size > (1 << 31)) as entry:
                for piece in file_node.content.chunks():
                    entry.write(piece)
    spool.seek(0)
    return spool
