"""Turns the steps of a REST path below "/data" or "/data/archive" into what they name.

    projects/P/subjects/S/experiments/E/scans/1/resources/DICOM/files/a.dcm   one node
    projects/P/subjects                                                       a listing
    experiments/E/scans/ALL/files, .../resources/files, .../files             files below nodes
    projects/P/subjects/NEW                                                    a missing node (PUT creates it)
"""

from dataclasses import dataclass, field
from typing import List, Optional

from .archive import COLLECTIONS, Node


@dataclass
class Target:
    kind: str                          # "node", "listing", "files" or "missing"
    node: Optional[Node] = None        # the node named ("node")
    parents: List[Node] = field(default_factory=list)  # listing parents, or the missing node's parent
    collection: str = ""               # listing or missing node: the collection step
    name: str = ""                     # missing node: the name step
    rest: List[str] = field(default_factory=list)      # missing node: the steps after its name
    files: List[Node] = field(default_factory=list)    # "files": the file nodes


def resolve(archive, steps):
    """The target of `steps` (decoded path steps), or None when the path names nothing XNAT knows."""
    nodes = [archive.root]
    index = 0
    while index < len(steps):
        step = steps[index]
        kinds = {node.kind for node in nodes}
        if step in ("out", "in") and kinds and kinds <= {"assessor", "reconstruction"}:
            index += 1
            continue
        if step == "files" and (len(nodes) != 1 or nodes[0].kind != "resource"):
            return _files_below(nodes, steps[index + 1:])
        if any(step not in COLLECTIONS[node.kind] for node in nodes):
            return None
        if index + 1 == len(steps):
            return Target("listing", parents=nodes, collection=step)
        members = [member for node in nodes for member in archive.members(node, step)]
        if step == "files":
            name = "/".join(steps[index + 1:])
            found = next((member for member in members if member.answers_to(name)), None)
            if found is None:
                return Target("missing", parents=nodes, collection=step, name=name)
            return Target("node", node=found)
        name = steps[index + 1]
        if step == "resources" and name == "files":  # .../resources/files: the files of all resources
            return _files_below(members, steps[index + 2:])
        if name == "ALL":
            nodes = members
        else:
            found = next((member for member in members if member.answers_to(name)), None)
            if found is None:
                return Target("missing", parents=nodes, collection=step, name=name, rest=steps[index + 2:])
            nodes = [found]
        index += 2
    if len(nodes) == 1:
        return Target("node", node=nodes[0])
    return None


def _files_below(nodes, rest):
    files = [file_node for node in nodes for file_node in node.walk("file")]
    if not rest:
        return Target("files", parents=nodes, files=files)
    name = "/".join(rest)
    found = next((file_node for file_node in files if file_node.answers_to(name)), None)
    return Target("node", node=found) if found is not None else None
