"""Builds an archive from its JSON description (format in README.md)."""

import json
import os

from .archive import Archive, Node, DEFAULT_TYPES, now_text
from .content import content_from_description

# Keys of a description entry that hold children or content rather than fields.
_STRUCTURE = {"subjects", "experiments", "scans", "reconstructions", "assessors", "resources", "files",
              "generate", "text", "base64", "generated", "dicom", "path"}

ARCHIVE_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "archives")


def description_path(name):
    """The file of a named archive ("default", "bulk") or the path given."""
    if os.sep in name or name.endswith(".json"):
        return os.path.abspath(name)
    return os.path.join(ARCHIVE_DIR, name + ".json")


_cache = {}


def load_description(name):
    path = description_path(name)
    stamp = os.stat(path).st_mtime
    cached = _cache.get(path)
    if cached is None or cached[0] != stamp:
        with open(path, encoding="utf-8") as stream:
            cached = (stamp, json.load(stream))
        _cache[path] = cached
    return cached[1], os.path.dirname(path)


def build_archive(name):
    """A fresh archive from the named description; every call builds new nodes."""
    description, base_dir = load_description(name)
    archive = Archive(description.get("users", {}), description.get("version", "1.8.10"))
    loader = _Loader(archive, base_dir)
    for entry in description.get("projects", []):
        loader.project(entry)
    return archive


class _Loader:
    def __init__(self, archive, base_dir):
        self.archive = archive
        self.base_dir = base_dir

    @staticmethod
    def _fields(entry):
        return {key: value for key, value in entry.items() if key not in _STRUCTURE}

    def _node(self, kind, entry, parent, collection, id_key="ID"):
        node = Node(kind, self._fields(entry))
        node.fields.setdefault("xsiType", DEFAULT_TYPES[kind])
        if kind in ("subject", "experiment"):
            if not node.fields.get(id_key):
                node.fields[id_key] = self.archive.next_id(kind)
            else:
                self.archive.note_id(kind, node.fields[id_key])
            node.fields.setdefault("label", node.fields[id_key])
            node.fields.setdefault("insert_date", now_text())
            node.fields.setdefault("insert_user", next(iter(self.archive.users), "admin"))
        parent.add(collection, node)
        for resource in entry.get("resources", []):
            self.resource(resource, node)
        return node

    def project(self, entry):
        node = self._node("project", entry, self.archive.root, "projects")
        node.fields.setdefault("name", node.id)
        for subject in entry.get("subjects", []):
            self.subject(subject, node)
        generate = entry.get("generate")
        if generate:
            self.generate(node, generate)

    def subject(self, entry, project):
        node = self._node("subject", entry, project, "subjects")
        node.fields["project"] = project.id
        for experiment in entry.get("experiments", []):
            self.experiment(experiment, node)

    def experiment(self, entry, subject):
        node = self._node("experiment", entry, subject, "experiments")
        node.fields["project"] = subject.fields["project"]
        node.fields["subject_ID"] = subject.id
        for scan in entry.get("scans", []):
            self._node("scan", scan, node, "scans")
        for reconstruction in entry.get("reconstructions", []):
            self._node("reconstruction", reconstruction, node, "reconstructions")
        for assessor in entry.get("assessors", []):
            assessor_node = self._node("assessor", assessor, node, "assessors")
            assessor_node.fields.setdefault("label", assessor_node.id)

    def resource(self, entry, parent):
        node = Node("resource", self._fields(entry))
        node.fields.pop("xsiType", None)
        if not node.fields.get("xnat_abstractresource_id"):
            node.fields["xnat_abstractresource_id"] = self.archive.next_id("resource")
        else:
            self.archive.note_id("resource", node.fields["xnat_abstractresource_id"])
        parent.add("resources", node)
        for file_entry in entry.get("files", []):
            self.file(file_entry, node)
        return node

    def file(self, entry, resource):
        node = Node("file", self._fields(entry))
        node.fields["Name"] = node.fields.pop("name", "") or node.fields.get("Name", "")
        node.content = content_from_description(entry, self.base_dir)
        resource.add("files", node)
        return node

    def generate(self, project, generate):
        """Bulk subjects for benchmarks: "S00001"... each with its experiments and scans."""
        subjects = int(generate.get("subjects", 0))
        experiments = int(generate.get("experimentsPerSubject", 1))
        scans = int(generate.get("scansPerExperiment", 0))
        details = bool(generate.get("subjectDetails", False))
        for number in range(1, subjects + 1):
            label = "S%05d" % number
            subject_entry = {"label": label, "gender": "female" if number % 2 else "male",
                             "experiments": [{"label": "%s_MR%d" % (label, e), "xsiType": "xnat:mrSessionData",
                                              "modality": "MR",
                                              "scans": [{"ID": str(s), "type": "T1"} for s in range(1, scans + 1)]}
                                             for e in range(1, experiments + 1)]}
            if details:
                # Every column of a subject listing filled, as on a well-kept archive.
                subject_entry.update({"dob": "%d-%02d-%02d" % (1930 + number % 70, 1 + number % 12, 1 + number % 28),
                                      "handedness": "left" if number % 10 == 0 else "right",
                                      "weight": str(50 + number % 50), "height": str(150 + number % 45)})
            self.subject(subject_entry, project)
