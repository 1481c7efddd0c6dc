#!/usr/bin/python3
"""The stand-in server's own behaviour: sessions, listings, objects, uploads, catalogues, zips and
the knobs, each in a scope of its own."""

import base64
import hashlib
import http.client
import io
import json
import os
import struct
import sys
import tempfile
import threading
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from support import Scope, USER, PASSWORD  # noqa: E402

BASIC = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode("latin-1")).decode("ascii")
S01 = "/data/archive/projects/P1/subjects/S01"
MR1 = S01 + "/experiments/S01_MR1"
DICOM = MR1 + "/scans/1/resources/DICOM"


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.scope = Scope()
        self.connection = self.scope.connection()

    def tearDown(self):
        self.connection.close()
        self.scope.close()

    def request(self, method, path, body=None, headers=None, auth=True):
        headers = dict(headers or {})
        if auth:
            headers.setdefault("Authorization", BASIC)
        self.connection.request(method, self.scope.prefix + path, body=body, headers=headers)
        reply = self.connection.getresponse()
        return reply, reply.read()

    def rows(self, path):
        reply, body = self.request("GET", path)
        self.assertEqual(reply.status, 200, body)
        return json.loads(body)["ResultSet"]["Result"]


class Sessions(ServerTest):
    def test_login_answers_the_session_id_with_both_cookies(self):
        reply, body = self.request("GET", "/data/JSESSION")
        self.assertEqual(reply.status, 200)
        cookies = reply.headers.get_all("Set-Cookie")
        self.assertIn("JSESSIONID=%s; Path=/; HttpOnly" % body.decode(), cookies)
        expiration = [cookie for cookie in cookies if cookie.startswith("SESSION_EXPIRATION_TIME=")]
        self.assertRegex(expiration[0], r'^SESSION_EXPIRATION_TIME="\d{13},900000"; Path=/$')

    def test_unknown_user_expired_and_ended_sessions_get_401(self):
        reply, _ = self.request("GET", "/data/JSESSION", headers={"Authorization": "Basic dGFydmljOm5v"})
        self.assertEqual(reply.status, 401)
        self.assertEqual(reply.headers["WWW-Authenticate"], 'Basic realm="XNAT", charset="UTF-8"')
        # The sessions age only as the test moves their clock on, however long the requests take.
        self.scope.set_knobs(sessionValidityMs=1500)
        self.scope.control("POST", "/clock/stop")
        _, session = self.request("GET", "/data/JSESSION")
        cookie = {"Cookie": "JSESSIONID=" + session.decode()}
        self.scope.control("POST", "/clock/advance?ms=1500")  # to the end of the validity, not beyond
        self.assertEqual(self.request("GET", "/data/version", headers=cookie, auth=False)[0].status, 200)
        self.scope.control("POST", "/clock/advance?ms=1501")
        self.assertEqual(self.request("GET", "/data/version", headers=cookie, auth=False)[0].status, 401)
        for bad in ("/clock/advance?ms=-1", "/clock/advance?ms=soon", "/clock/back"):
            with self.assertRaises(RuntimeError, msg=bad):
                self.scope.control("POST", bad)
        _, session = self.request("GET", "/data/JSESSION")
        cookie = {"Cookie": "JSESSIONID=" + session.decode()}
        self.request("DELETE", "/data/JSESSION", headers=cookie, auth=False)
        self.assertEqual(self.request("GET", "/data/version", headers=cookie, auth=False)[0].status, 401)

    def test_credentials_are_utf8(self):
        utf8 = base64.b64encode("zo\u00eb:Gr\u00fc\u00dfe:\u20ac1".encode("utf-8")).decode("ascii")
        self.assertEqual(self.request("GET", "/data/JSESSION", headers={"Authorization": "Basic " + utf8})[0].status, 200)
        latin1 = base64.b64encode("zo\u00eb:Gr\u00fc\u00dfe:".encode("latin-1")).decode("ascii")
        self.assertEqual(self.request("GET", "/data/JSESSION", headers={"Authorization": "Basic " + latin1})[0].status, 401)

    def test_expiration_cookie_forms(self):
        for mode, pattern in (("unquoted", r'^SESSION_EXPIRATION_TIME=\d{13},900000; Path=/$'), ("none", None)):
            self.scope.set_knobs(expirationCookie=mode)
            for path in ("/data/JSESSION", "/data/version"):
                reply, _ = self.request("GET", path)
                expiration = [cookie for cookie in reply.headers.get_all("Set-Cookie")
                              if cookie.startswith("SESSION_EXPIRATION_TIME=")]
                if pattern is None:
                    self.assertEqual(expiration, [], path)
                else:
                    self.assertRegex(expiration[0], pattern)

    def test_version_is_bare_text(self):
        self.assertEqual(self.request("GET", "/data/version")[1], b"1.8.10")


class Listings(ServerTest):
    def test_image_session_filter_takes_concrete_session_types_only(self):
        rows = self.rows(S01 + "/experiments?format=json&xsiType=xnat:imageSessionData")
        self.assertEqual([row["xsiType"] for row in rows], ["xnat:mrSessionData", "xnat:ctSessionData"])
        rows = self.rows(S01 + "/experiments?xsiType=xnat:subjectVariablesData")
        self.assertEqual([row["label"] for row in rows], ["S01_VARS"])

    def test_columns_keep_the_id_and_uri(self):
        rows = self.rows("/data/archive/projects/P1/subjects?columns=dob,gender")
        self.assertEqual(list(rows[0]), ["ID", "dob", "gender", "URI"])
        self.assertEqual(rows[0]["URI"][-11:], rows[0]["ID"])

    def test_every_level_lists(self):
        self.assertEqual(len(self.rows("/data/archive/projects")), 2)
        self.assertEqual(len(self.rows(MR1 + "/scans")), 2)
        self.assertEqual(len(self.rows(MR1 + "/reconstructions")), 1)
        self.assertEqual(len(self.rows(MR1 + "/assessors")), 1)
        self.assertEqual([row["label"] for row in self.rows(MR1 + "/scans/1/resources")], ["DICOM", "NIFTI"])
        self.assertEqual([row["Name"] for row in self.rows(DICOM + "/files")], ["1-001.dcm", "1-002.dcm"])
        self.assertEqual(len(self.rows(MR1 + "/reconstructions/recon1/files")), 1)


class Objects(ServerTest):
    def test_existence_head_and_missing_objects(self):
        self.assertEqual(self.request("GET", S01 + "?format=json")[0].status, 200)
        self.assertEqual(self.request("GET", "/data/archive/projects/P1/subjects/NOPE")[0].status, 404)
        reply, body = self.request("HEAD", DICOM + "/files/1-001.dcm")
        self.assertEqual((reply.status, body, reply.headers["Content-Length"]), (200, b"", "2048"))
        self.assertRegex(reply.headers["Last-Modified"], r"^\w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d GMT$")

    def test_put_creates_with_a_new_accession_id_and_delete_removes(self):
        reply, body = self.request("PUT", "/data/archive/projects/P2/subjects/NEW1?xsiType=xnat:subjectData")
        self.assertEqual((reply.status, body), (201, b"XNAT_S00004"))
        reply, body = self.request("PUT", "/data/archive/projects/P2/subjects/NEW1/experiments/E1")
        self.assertEqual(reply.status, 400, "an experiment needs its session type")
        reply, body = self.request("PUT", "/data/archive/projects/P2/subjects/NEW1/experiments/E1"
                                          "?xsiType=xnat:mrSessionData")
        self.assertEqual((reply.status, body), (201, b"XNAT_E00006"))
        self.assertEqual(self.request("DELETE", "/data/archive/projects/P2/subjects/NEW1")[0].status, 200)
        self.assertEqual(self.request("GET", "/data/archive/projects/P2/subjects/NEW1")[0].status, 404)

    def test_a_type_that_is_not_of_the_kind_made_is_refused(self):
        for path, xsi_type in (("/data/archive/projects/P2/subjects/X", "xnat:projectData"),
                               ("/data/archive/projects/P2/subjects/X", "xnat:mrSessionData"),
                               (MR1 + "/scans/9", "xnat:subjectData"),
                               (MR1 + "/assessors/A9", "xnat:mrScanData")):
            reply, _ = self.request("PUT", path + "?xsiType=" + xsi_type)
            self.assertEqual(reply.status, 400, (path, xsi_type))
        self.assertNotIn("X", [row["label"] for row in self.rows("/data/archive/projects/P2/subjects")])
        self.assertEqual(self.request("PUT", MR1 + "/scans/9?xsiType=xnat:ctScanData")[0].status, 201)


class EncodedNames(ServerTest):
    def setUp(self):
        self.scope = Scope("names")
        self.connection = self.scope.connection()

    def test_an_encoded_step_names_exactly_its_own_object(self):
        project = "/data/archive/projects/NAMES/subjects/"
        for step, label in (("a%2Fb", "a/b"), ("q%3Fx", "q?x"), ("h%231", "h#1"), ("%2541", "%41"), ("A", "A")):
            reply, body = self.request("GET", project + step + "?format=json")
            self.assertEqual(reply.status, 200, step)
            self.assertEqual(json.loads(body)["items"][0]["data_fields"]["label"], label)
        self.assertEqual(self.request("GET", project + "a%2Fb/resources/r%3F1/files/f%231.txt")[1], b"slash subject\n")
        reply, _ = self.request("PUT", project + "new%2Fone?xsiType=xnat:subjectData")
        self.assertEqual(reply.status, 201)
        self.assertIn("new/one", [row["label"] for row in self.rows(project[:-1])])


class Files(ServerTest):
    def test_upload_conflict_overwrite_and_catalogue_digests(self):
        target = DICOM + "/files/new.txt?inbody=true"
        self.assertEqual(self.request("PUT", target, body=b"first")[0].status, 200)
        self.assertEqual(self.request("PUT", target, body=b"second")[0].status, 409)
        self.assertEqual(self.request("PUT", target + "&overwrite=true", body=b"third")[0].status, 200)
        self.assertEqual(self.request("GET", DICOM + "/files/new.txt")[1], b"third")
        digest = hashlib.md5(b"third").hexdigest()
        expected = {"lower": 'digest="%s"' % digest, "upper": 'digest="%s"' % digest.upper(),
                    "wrong": 'digest="%032x"' % (int(digest, 16) ^ 1), "missing": None}
        for mode, attribute in expected.items():
            self.scope.set_knobs(digest=mode)
            catalogue = self.request("GET", DICOM + "?format=json")[1].decode()
            self.assertTrue(catalogue.startswith("<?xml ") and "<cat:Catalog" in catalogue)
            entry = [line for line in catalogue.splitlines() if 'name="new.txt"' in line][0]
            if attribute is None:
                self.assertNotIn("digest=", entry)
            else:
                self.assertIn(attribute, entry)
            # File listings write their digest column the same way.
            listed = [row for row in self.rows(DICOM + "/files") if row["Name"] == "new.txt"][0]["digest"]
            self.assertEqual('digest="%s"' % listed if listed else None, attribute)

    def test_chunked_upload_into_a_new_resource(self):
        self.connection.putrequest("PUT", self.scope.prefix + S01 + "/resources/fresh/files/c.bin?inbody=true")
        self.connection.putheader("Authorization", BASIC)
        self.connection.putheader("Transfer-Encoding", "chunked")
        self.connection.endheaders()
        for piece in (b"abc", b"defgh"):
            self.connection.send(b"%x\r\n%s\r\n" % (len(piece), piece))
        self.connection.send(b"0\r\n\r\n")
        self.assertEqual(self.connection.getresponse().read(), b"")
        self.assertEqual(self.request("GET", S01 + "/resources/fresh/files/c.bin")[1], b"abcdefgh")

    def test_zip_downloads(self):
        cases = {DICOM + "/files": ["1-001.dcm", "1-002.dcm"],
                 MR1 + "/scans/ALL/files": ["1-001.dcm", "1-002.dcm", "t1.nii.gz", "2-001.dcm"],
                 MR1 + "/reconstructions/ALL/resources/files": ["recon.nii"],
                 S01 + "/resources/ALL/files": ["notes.txt"]}
        for path, names in cases.items():
            reply, body = self.request("GET", path + "?format=zip")
            self.assertEqual(reply.headers["Content-Type"], "application/zip")
            entries = zipfile.ZipFile(io.BytesIO(body)).namelist()
            self.assertEqual([entry.rsplit("/", 1)[-1] for entry in entries], names, path)

    def test_dicom_slices_are_part10_files_of_one_series(self):
        archive = {"users": {USER: PASSWORD}, "projects": [{"ID": "D", "resources": [{"label": "DICOM", "files": [
            {"name": "%d.dcm" % number, "dicom": {"series": 4, "instance": number, "rows": 64, "columns": 32}}
            for number in (1, 2)]}]}]}
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "dicom.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(archive, stream)
            scope = Scope(path)
        self.scope.close()
        self.scope = scope
        slices = []
        for number in (1, 2):
            reply, body = self.request("GET", "/data/archive/projects/D/resources/DICOM/files/%d.dcm" % number)
            self.assertEqual(int(reply.headers["Content-Length"]), len(body))
            self.assertEqual(body[128:132], b"DICM")
            elements = dicom_elements(body)
            self.assertEqual(elements[(0x0002, 0x0010)], b"1.2.840.10008.1.2.1\0")
            self.assertEqual(elements[(0x0028, 0x0010)], struct.pack("<H", 64))
            self.assertEqual(elements[(0x0028, 0x0011)], struct.pack("<H", 32))
            self.assertEqual(elements[(0x0020, 0x0013)].strip(), str(number).encode())
            self.assertEqual(len(elements[(0x7FE0, 0x0010)]), 64 * 32 * 2)
            self.assertTrue(body.endswith(elements[(0x7FE0, 0x0010)]))
            catalogue = self.request("GET", "/data/archive/projects/D/resources/DICOM")[1].decode()
            entry = [line for line in catalogue.splitlines() if 'name="%d.dcm"' % number in line][0]
            self.assertIn('digest="%s"' % hashlib.md5(body).hexdigest(), entry)
            slices.append(elements)
        self.assertEqual(slices[0][(0x0020, 0x000E)], slices[1][(0x0020, 0x000E)])
        self.assertNotEqual(slices[0][(0x0008, 0x0018)], slices[1][(0x0008, 0x0018)])
        self.assertNotEqual(slices[0][(0x7FE0, 0x0010)], slices[1][(0x7FE0, 0x0010)])


def dicom_elements(data):
    """{(group, element): value} of a DICOM Part 10 file in explicit VR little endian."""
    elements, position = {}, 132
    while position < len(data):
        group, element, vr = struct.unpack_from("<HH2s", data, position)
        if vr in (b"OB", b"OW", b"OF", b"SQ", b"UT", b"UN"):
            length, position = struct.unpack_from("<I", data, position + 8)[0], position + 12
        else:
            length, position = struct.unpack_from("<H", data, position + 6)[0], position + 8
        elements[(group, element)] = data[position:position + length]
        position += length
    return elements


class Midas(ServerTest):
    def midas(self, query):
        reply, body = self.request("GET", "/api/json?" + query, auth=False)
        self.assertEqual(reply.status, 200)
        return json.loads(body)

    def test_methods_answer_status_code_message_and_data(self):
        self.assertEqual(self.midas("method=midas.version"),
                         {"stat": "ok", "code": "0", "message": "", "data": {"version": "3.4.2"}})
        self.assertEqual(len(self.midas("method=midas.community.list")["data"]), 2)
        self.assertEqual(self.midas("method=midas.community.search&search=femur")["data"][0]["name"], "Femur study")
        self.assertEqual(self.midas("method=midas.community.search&search=none")["data"], [])
        self.assertEqual(self.midas("b=2&a=1&method=midas.echo")["data"], {"b": "2", "a": "1"})
        unknown = self.midas("method=midas.nothing")
        self.assertEqual((unknown["stat"], unknown["code"], unknown["data"]), ("fail", "-1", ""))
        self.assertEqual(self.midas("")["message"], "No method given")


class Knobs(ServerTest):
    def test_knobs_stay_in_their_scope(self):
        other = Scope()
        try:
            other.set_knobs(rules=[{"path": "/data/version", "status": 503}])
            self.assertEqual(self.request("GET", "/data/version")[0].status, 200)
            connection = other.connection()
            connection.request("GET", other.prefix + "/data/version", headers={"Authorization": BASIC})
            self.assertEqual(connection.getresponse().status, 503)
            connection.close()
        finally:
            other.close()

    def test_rules_override_status_a_limited_number_of_times_and_chunk_replies(self):
        self.scope.set_knobs(rules=[{"path": "^/data/version$", "method": "GET", "status": 500, "times": 1},
                                    {"path": "files/1-001", "chunked": True, "trickle": {"bytes": 512, "intervalMs": 1}}])
        self.assertEqual(self.request("GET", "/data/version")[0].status, 500)
        self.assertEqual(self.request("GET", "/data/version")[0].status, 200)
        reply, body = self.request("GET", DICOM + "/files/1-001.dcm")
        self.assertEqual((reply.headers["Transfer-Encoding"], reply.headers["Content-Length"], len(body)),
                         ("chunked", None, 2048))

    def test_hang_and_drop_leave_the_client_without_a_reply(self):
        self.scope.set_knobs(rules=[{"path": "/data/version", "hang": True}, {"path": "/data/auth", "drop": True}])
        self.connection.timeout = 0.3
        with self.assertRaises(OSError):
            self.request("GET", "/data/version")
        self.connection.close()
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.request("GET", "/data/auth")
        self.assertEqual([entry["status"] for entry in self.scope.log()], ["hung", "dropped"])

    def test_a_held_request_is_told_and_answers_once_released(self):
        self.scope.set_knobs(rules=[{"path": "^/data/version$", "hold": True, "times": 1}])
        self.assertEqual(self.scope.control("POST", "/held/next?waitMs=0"), {"request": None})
        replies = []
        client = threading.Thread(target=lambda: replies.append(self.request("GET", "/data/version")))
        client.start()
        held = self.scope.control("POST", "/held/next?waitMs=20000")["request"]
        self.assertEqual((held["method"], held["path"], held["status"]), ("GET", "/data/version", "held"))
        self.assertEqual(replies, [])
        self.assertEqual([entry["status"] for entry in self.scope.log()], ["held"])
        # Told once: the next wait finds nothing new.
        self.assertEqual(self.scope.control("POST", "/held/next?waitMs=0"), {"request": None})
        self.scope.control("POST", "/held/%d/release" % held["sequence"])
        client.join(20)
        self.assertEqual(replies[0][0].status, 200)
        self.assertEqual([entry["status"] for entry in self.scope.log()], [200])
        with self.assertRaises(RuntimeError):
            self.scope.control("POST", "/held/%d/release" % held["sequence"])
        # The rule held one request only.
        self.assertEqual(self.request("GET", "/data/version")[0].status, 200)

    def test_a_reply_held_after_part_of_its_body_goes_on_once_released(self):
        self.scope.set_knobs(rules=[{"path": "files/1-001.dcm$", "holdAfterBytes": 1000}])
        self.connection.request("GET", self.scope.prefix + DICOM + "/files/1-001.dcm", headers={"Authorization": BASIC})
        reply = self.connection.getresponse()
        self.assertEqual(len(reply.read(1000)), 1000)
        held = self.scope.control("POST", "/held/next?waitMs=20000")["request"]
        self.assertEqual((held["status"], held["sentBytes"]), ("held", 1000))
        self.scope.control("POST", "/held/%d/release" % held["sequence"])
        self.assertEqual(len(reply.read()), 1048)
        self.assertEqual(self.scope.log()[-1]["status"], 200)
        with self.assertRaises(RuntimeError):
            self.scope.set_knobs(rules=[{"holdAfterBytes": 0}])

    def test_a_request_is_admitted_when_it_comes_even_if_its_session_runs_out_while_held(self):
        self.scope.set_knobs(sessionValidityMs=1500, rules=[{"path": "^/data/version$", "hold": True}])
        self.scope.control("POST", "/clock/stop")
        _, session = self.request("GET", "/data/JSESSION")
        cookie = {"Cookie": "JSESSIONID=" + session.decode()}
        replies = []
        client = threading.Thread(
            target=lambda: replies.append(self.request("GET", "/data/version", headers=cookie, auth=False)))
        client.start()
        held = self.scope.control("POST", "/held/next?waitMs=20000")["request"]
        self.scope.control("POST", "/clock/advance?ms=1600")  # the session's validity passes while it is held
        self.scope.control("POST", "/held/%d/release" % held["sequence"])
        client.join(20)
        self.assertEqual(replies[0][0].status, 200)
        self.assertEqual(self.request("GET", "/data/auth", headers=cookie, auth=False)[0].status, 401)

    def test_deleting_a_scope_lets_its_held_requests_go(self):
        other = Scope()
        other.set_knobs(rules=[{"path": "^/data/version$", "hold": True}])
        connection = other.connection()
        connection.request("GET", other.prefix + "/data/version", headers={"Authorization": BASIC})
        self.assertIsNotNone(other.control("POST", "/held/next?waitMs=20000")["request"])
        other.close()
        self.assertEqual(connection.getresponse().status, 200)
        connection.close()

    def test_last_modified_in_each_http_date_form(self):
        forms = {"rfc1123": r"^\w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d GMT$",
                 "rfc850": r"^\w{6,9}, \d\d-\w{3}-\d\d \d\d:\d\d:\d\d GMT$",
                 "asctime": r"^\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}$"}
        for form, pattern in forms.items():
            self.scope.set_knobs(lastModified=form)
            reply, _ = self.request("HEAD", DICOM + "/files/1-001.dcm")
            self.assertRegex(reply.headers["Last-Modified"], pattern)

    def test_the_log_counts_the_body_bytes_sent(self):
        self.request("GET", DICOM + "/files/1-001.dcm")
        self.request("HEAD", DICOM + "/files/1-001.dcm")
        self.assertEqual([entry["sentBytes"] for entry in self.scope.log()], [2048, 0])

    def test_bad_knobs_are_refused_and_the_log_records_requests(self):
        with self.assertRaises(RuntimeError):
            self.scope.set_knobs(rules=[{"pth": "typo"}])
        self.request("GET", "/data/archive/projects?columns=ID&format=json", headers={"X-Test": "1"})
        entry = self.scope.log()[-1]
        self.assertEqual((entry["method"], entry["path"], entry["status"]), ("GET", "/data/archive/projects", 200))
        self.assertEqual(entry["query"], [["columns", "ID"], ["format", "json"]])
        self.assertIn(["X-Test", "1"], entry["headers"])


if __name__ == "__main__":
    unittest.main()
