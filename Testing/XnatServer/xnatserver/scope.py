"""Scopes: isolated worlds on one server, each with its own archive copy, knobs, sessions,
request log and held requests, so that tests running at the same time never see each other's
settings.

A scope is reached below /_scopes/<key>/ (so its server URL is http://127.0.0.1:<port>/_scopes/<key>);
the scope "default" answers at the server's root."""

import re
import threading
import time

from .archiveloader import build_archive
from .knobs import Knobs
from .sessions import SessionStore

SCOPE_KEY = re.compile(r"^[A-Za-z0-9_.-]{1,80}$")
DEFAULT_KEY = "default"
LOG_LIMIT = 100000


class Scope:
    def __init__(self, key, archive_name):
        self.key = key
        self.archive_name = archive_name
        self.lock = threading.RLock()
        self.archive = build_archive(archive_name)
        self.knobs = Knobs()
        self.knob_settings = {}
        self.sessions = SessionStore()
        self._log = []
        self._sequence = 0
        # Requests a rule holds until the test releases them: their release events by sequence,
        # and those not yet handed to a test that waits for the next one.
        self._held = {}
        self._unannounced = []
        self._held_arrived = threading.Condition(self.lock)
        self._closed = False

    def record(self, method, target, path, query_pairs, headers, connection, tls):
        """Adds a request to the log; the returned entry gets its status when the reply is sent."""
        with self.lock:
            self._sequence += 1
            entry = {"sequence": self._sequence, "time": time.time(), "method": method, "target": target,
                     "path": path, "query": [list(pair) for pair in query_pairs],
                     "headers": [[name, value] for name, value in headers], "connection": connection,
                     "tls": tls, "status": None, "bodyBytes": 0}
            self._log.append(entry)
            if len(self._log) > LOG_LIMIT:
                del self._log[: len(self._log) - LOG_LIMIT]
            return entry

    def log(self):
        with self.lock:
            return [dict(entry) for entry in self._log]

    def clear_log(self):
        with self.lock:
            self._log = []

    # Held requests --------------------------------------------------------------------------
    def hold(self, entry, stop_event):
        """Holds the request of the log entry (its status "held") until the test releases it, the
        scope goes or the server stops; then its status is what it was before."""
        release = threading.Event()
        with self.lock:
            if self._closed:
                return
            status = entry["status"]
            entry["status"] = "held"
            self._held[entry["sequence"]] = release
            self._unannounced.append(entry)
            self._held_arrived.notify_all()
        while not release.wait(0.05) and not stop_event.is_set():
            pass
        with self.lock:
            self._held.pop(entry["sequence"], None)
            self._unannounced = [waiting for waiting in self._unannounced if waiting is not entry]
            entry["status"] = status

    def next_held(self, wait_seconds):
        """The log entry of the oldest held request not handed out before, once there is one;
        None when none arrives within the wait."""
        with self.lock:
            if not self._held_arrived.wait_for(lambda: self._unannounced or self._closed, wait_seconds):
                return None
            if not self._unannounced:
                return None
            return dict(self._unannounced.pop(0))

    def release_held(self, sequence):
        """Lets the held request of that sequence go on; whether one was held."""
        with self.lock:
            release = self._held.pop(sequence, None)
        if release is None:
            return False
        release.set()
        return True

    def release(self):
        with self.lock:
            self._closed = True
            for release in self._held.values():
                release.set()
            self._held.clear()
            self._held_arrived.notify_all()
            for file_node in self.archive.root.walk("file"):
                if file_node.content is not None:
                    file_node.content.release()


class ScopeRegistry:
    def __init__(self, default_archive):
        self._lock = threading.Lock()
        self._scopes = {DEFAULT_KEY: Scope(DEFAULT_KEY, default_archive)}

    def get(self, key):
        with self._lock:
            return self._scopes.get(key)

    def create(self, key, archive_name):
        """A fresh scope under `key` (an existing one is replaced and its data released)."""
        if not SCOPE_KEY.match(key):
            raise ValueError("scope keys are 1 to 80 letters, digits, '_', '.' or '-'")
        scope = Scope(key, archive_name)
        with self._lock:
            old = self._scopes.get(key)
            self._scopes[key] = scope
        if old is not None:
            old.release()
        return scope

    def delete(self, key):
        with self._lock:
            scope = self._scopes.pop(key, None) if key != DEFAULT_KEY else None
        if scope is not None:
            scope.release()
        return scope is not None

    def keys(self):
        with self._lock:
            return sorted(self._scopes)

    def release_all(self):
        with self._lock:
            scopes = list(self._scopes.values())
        for scope in scopes:
            scope.release()
