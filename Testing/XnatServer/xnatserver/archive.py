"""The in-memory archive: a tree of nodes (projects, subjects, experiments, scans, reconstructions,
assessors, resources, files), each with the string fields that XNAT listings show as columns."""

import time

# The collections below each kind of node, as they appear in REST paths.
COLLECTIONS = {
    "root": ("projects", "subjects", "experiments"),
    "project": ("subjects", "experiments", "resources"),
    "subject": ("experiments", "resources"),
    "experiment": ("scans", "reconstructions", "assessors", "resources"),
    "scan": ("resources",),
    "reconstruction": ("resources",),
    "assessor": ("resources",),
    "resource": ("files",),
    "file": (),
}

# The kind of node each collection holds.
MEMBER_KIND = {
    "projects": "project",
    "subjects": "subject",
    "experiments": "experiment",
    "scans": "scan",
    "reconstructions": "reconstruction",
    "assessors": "assessor",
    "resources": "resource",
    "files": "file",
}

# Collections that only show nodes owned elsewhere: all subjects and experiments of the archive
# (found by ID), and a project's experiments (those of its subjects).
VIEWS = {("root", "subjects"), ("root", "experiments"), ("project", "experiments")}

DEFAULT_TYPES = {
    "project": "xnat:projectData",
    "subject": "xnat:subjectData",
    "experiment": "xnat:mrSessionData",
    "scan": "xnat:mrScanData",
    "reconstruction": "xnat:reconstructedImageData",
    "assessor": "xnat:qcAssessmentData",
    "resource": "xnat:resourceCatalog",
    "file": "xnat:abstractResource",
}


def now_text(when=None):
    """A date-time in the form XNAT listings use ("2024-01-02 10:11:12.0")."""
    return time.strftime("%Y-%m-%d %H:%M:%S.0", time.localtime(when if when is not None else time.time()))


class Node:
    def __init__(self, kind, fields=None, parent=None):
        self.kind = kind
        self.fields = {key: "" if value is None else str(value) for key, value in (fields or {}).items()}
        self.parent = parent
        self.children = {collection: [] for collection in COLLECTIONS[kind]}
        self.content = None
        self.last_modified = time.time()

    # Names ------------------------------------------------------------------------------------
    @property
    def xsi_type(self):
        return self.fields.get("xsiType") or DEFAULT_TYPES.get(self.kind, "")

    @property
    def id(self):
        if self.kind == "resource":
            return self.fields.get("xnat_abstractresource_id", "")
        if self.kind == "file":
            return self.fields.get("Name", "")
        return self.fields.get("ID", "")

    @property
    def label(self):
        if self.kind == "file":
            return self.fields.get("Name", "")
        return self.fields.get("label", "") or self.id

    def answers_to(self, name):
        """Whether a path step names this node (by ID, or by label where XNAT allows it)."""
        if self.kind in ("subject", "experiment", "assessor", "resource"):
            return name in (self.id, self.fields.get("label", "")) and name != ""
        return name == self.id and name != ""

    def uri(self):
        """The node's address as listings give it in the "URI" column."""
        if self.kind == "project":
            return "/data/projects/" + self.id
        if self.kind in ("subject", "experiment"):
            return "/data/%ss/%s" % (self.kind, self.id)
        if self.kind in ("scan", "reconstruction", "assessor"):
            return "%s/%ss/%s" % (self.parent.uri(), self.kind, self.id)
        if self.kind == "resource":
            return "%s/resources/%s" % (self.parent.uri(), self.id)
        if self.kind == "file":
            return "%s/files/%s" % (self.parent.uri(), self.id)
        return ""

    def ancestor(self, kind):
        node = self
        while node is not None and node.kind != kind:
            node = node.parent
        return node

    def touch(self):
        self.last_modified = time.time()

    # Tree -------------------------------------------------------------------------------------
    def add(self, collection, child):
        child.parent = self
        self.children[collection].append(child)
        self.touch()
        return child

    def remove(self, child):
        for members in self.children.values():
            if child in members:
                members.remove(child)
        for file_node in child.walk("file"):
            if file_node.content is not None:
                file_node.content.release()
        self.touch()

    def walk(self, kind=None):
        """This node and everything below it, depth first (only nodes of `kind` when given)."""
        if kind is None or self.kind == kind:
            yield self
        for members in self.children.values():
            for child in members:
                yield from child.walk(kind)


class Archive:
    """One archive: the root node, the users who may log in, the version text and id counters."""

    def __init__(self, users, version):
        self.root = Node("root")
        self.users = dict(users)
        self.version = version
        self._counters = {"subject": 0, "experiment": 0, "resource": 0}

    def next_id(self, kind):
        self._counters[kind] += 1
        number = self._counters[kind]
        if kind == "subject":
            return "XNAT_S%05d" % number
        if kind == "experiment":
            return "XNAT_E%05d" % number
        return str(number)

    def note_id(self, kind, text):
        """Keeps the counters above the numbers of ids that an archive description gives."""
        digits = "".join(ch for ch in text if ch.isdigit())
        if digits and kind in self._counters:
            self._counters[kind] = max(self._counters[kind], int(digits[-9:]))

    def members(self, node, collection):
        """The nodes a collection of `node` shows, views included."""
        if (node.kind, collection) in VIEWS:
            source = node if node.kind == "project" else self.root
            return [child for child in source.walk("experiment" if collection == "experiments" else "subject")
                    if child is not node]
        return node.children.get(collection, [])

    def find(self, node, collection, name):
        for member in self.members(node, collection):
            if member.answers_to(name):
                return member
        return None
