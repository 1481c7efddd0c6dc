#!/usr/bin/python3
"""Checks the stand-in server from outside with pyxnat, a widely used XNAT client written
elsewhere: log in, walk projects, subjects, experiments, scans, resources and files, download a
file and upload one.  Run with Debian's Python (/usr/bin/python3), which has python3-pyxnat."""

import hashlib
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import pyxnat  # noqa: E402

from support import Scope, USER, PASSWORD  # noqa: E402
from xnatserver.content import GeneratedContent  # noqa: E402


class PyxnatFidelity(unittest.TestCase):
    def setUp(self):
        self.scope = Scope()
        self.folder = tempfile.TemporaryDirectory()
        self.interface = pyxnat.Interface(server=self.scope.url, user=USER, password=PASSWORD)

    def tearDown(self):
        self.interface.disconnect()
        self.folder.cleanup()
        self.scope.close()

    def test_walks_the_archive_downloads_and_uploads(self):
        select = self.interface.select
        self.assertEqual(sorted(select.projects().get()), ["P1", "P2"])
        project = select.project("P1")
        self.assertEqual(sorted(project.subjects().get()), ["XNAT_S00001", "XNAT_S00002", "XNAT_S00003"])
        subject = project.subject("S01")
        self.assertEqual(sorted(subject.experiments().get()), ["XNAT_E00001", "XNAT_E00002", "XNAT_E00004"])
        experiment = subject.experiment("S01_MR1")
        self.assertEqual(sorted(experiment.scans().get()), ["1", "2"])
        scan = experiment.scan("1")
        self.assertEqual(len(scan.resources().get()), 2)
        resource = scan.resource("DICOM")
        self.assertEqual(sorted(resource.files().get()), ["1-001.dcm", "1-002.dcm"])

        downloaded = resource.file("1-001.dcm").get(os.path.join(self.folder.name, "1-001.dcm"))
        with open(downloaded, "rb") as stream:
            self.assertEqual(hashlib.md5(stream.read()).hexdigest(), GeneratedContent(2048, 11).md5())

        local = os.path.join(self.folder.name, "upload.txt")
        with open(local, "wb") as stream:
            stream.write(b"uploaded by pyxnat\n")
        resource.file("upload.txt").put(local)
        self.assertIn("upload.txt", resource.files().get())
        back = resource.file("upload.txt").get(os.path.join(self.folder.name, "back.txt"))
        with open(back, "rb") as stream:
            self.assertEqual(stream.read(), b"uploaded by pyxnat\n")
        self.assertTrue(any(entry["method"] in ("PUT", "POST") and entry["path"].endswith("/files/upload.txt")
                            and entry["status"] == 200 for entry in self.scope.log()))

    def test_a_subject_is_created_only_with_a_subject_type(self):
        project = self.interface.select.project("P2")
        project.subject("NEW1").create()
        with self.assertRaises(Exception):  # a real server answers 400: no project as a subject
            project.subject("NEW2").create(subjects="xnat:projectData")
        self.assertEqual(sorted(subject.label() for subject in project.subjects()), ["NEW1"])
        statuses = [(entry["path"].rsplit("/", 1)[-1], entry["status"]) for entry in self.scope.log()
                    if entry["method"] == "PUT"]
        self.assertEqual(statuses, [("NEW1", 201), ("NEW2", 400)])

    def test_a_wrong_password_is_refused(self):
        with self.assertRaises(Exception):
            pyxnat.Interface(server=self.scope.url, user=USER, password="wrong").select.projects().get()


if __name__ == "__main__":
    unittest.main()
