"""What the server's own Python tests share: finding the server and a scope of their own on it."""

import atexit
import http.client
import json
import os
import subprocess
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(os.path.dirname(HERE), "xnat_server.py")
USER, PASSWORD = "tarvic", "Pa55:w0rd"

_private = None


def server_facts():
    """The facts of the CTest fixture's server (XNAT_SERVER_PORT_FILE), or of a private one."""
    global _private
    port_file = os.environ.get("XNAT_SERVER_PORT_FILE")
    if port_file and os.path.exists(port_file):
        with open(port_file, encoding="utf-8") as stream:
            return json.load(stream)
    if _private is None:
        process = subprocess.Popen([sys.executable, LAUNCHER, "serve"], stdout=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL)
        facts = json.loads(process.stdout.readline())
        atexit.register(lambda: (process.terminate(), process.wait(10)))
        _private = facts
    return _private


class Scope:
    """A scope of its own on the server, deleted by close()."""

    def __init__(self, archive="default"):
        self.facts = server_facts()
        self.key = "py-" + uuid.uuid4().hex[:12]
        self.control("PUT", "", {"archive": archive})
        self.prefix = "/_scopes/" + self.key
        self.url = "http://127.0.0.1:%d%s" % (self.facts["http"], self.prefix)

    def control(self, method, what, body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.facts["http"], timeout=10)
        data = json.dumps(body).encode("utf-8") if body is not None else None
        connection.request(method, "/_control/scopes/" + self.key + what, body=data)
        reply = connection.getresponse()
        payload = reply.read()
        connection.close()
        if reply.status >= 300:
            raise RuntimeError("control %s %s: %d %s" % (method, what, reply.status, payload))
        return json.loads(payload) if payload else None

    def set_knobs(self, **knobs):
        return self.control("PUT", "/knobs", knobs)

    def log(self):
        return self.control("GET", "/log")

    def connection(self):
        return http.client.HTTPConnection("127.0.0.1", self.facts["http"], timeout=10)

    def close(self):
        self.control("DELETE", "")
