"""One running server: the plain and TLS listeners, the scopes, the spool folder for uploads, the
idle watchdog and shutdown."""

import json
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

from .scope import ScopeRegistry, DEFAULT_KEY
from .transport import Listener, tls_context

CERT_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "certs")


class ServerState:
    def __init__(self, archive="default", port=0, tls_port=0, tls=True, idle_exit=None, log_file=None,
                 parent_pid=None):
        self.spool_dir = tempfile.mkdtemp(prefix="xnat-stand-in-")
        self.registry = ScopeRegistry(archive)
        self.stop_event = threading.Event()
        self.idle_exit = idle_exit
        self.parent_pid = parent_pid
        self.last_activity = time.time()
        self._log_lock = threading.Lock()
        self._log_stream = open(log_file, "a", encoding="utf-8") if log_file else None
        self.ca_bundle = os.path.join(CERT_DIR, "ca.pem")
        self.listeners = [Listener(self, port)]
        if tls:
            context = tls_context(os.path.join(CERT_DIR, "server.pem"), os.path.join(CERT_DIR, "server.key"))
            self.listeners.append(Listener(self, tls_port, context))
        self._threads = []

    @property
    def http_port(self):
        return self.listeners[0].server_address[1]

    @property
    def https_port(self):
        return self.listeners[1].server_address[1] if len(self.listeners) > 1 else None

    def info(self):
        return {"pid": os.getpid(), "http": self.http_port, "https": self.https_port, "caBundle": self.ca_bundle,
                "url": "http://127.0.0.1:%d" % self.http_port, "scopes": self.registry.keys()}

    def scope_for(self, raw_path):
        """(scope, path below it) for a request path; (None, path) for an unknown scope."""
        if raw_path.startswith("/_scopes/"):
            key, _, rest = raw_path[len("/_scopes/"):].partition("/")
            return self.registry.get(key), "/" + rest
        return self.registry.get(DEFAULT_KEY), raw_path

    def touch(self):
        self.last_activity = time.time()

    def write_log(self, message, exception=False):
        if self._log_stream is None:
            return
        with self._log_lock:
            self._log_stream.write("%s %s\n" % (time.strftime("%H:%M:%S"), message))
            if exception:
                traceback.print_exc(file=self._log_stream)
            self._log_stream.flush()

    # Running --------------------------------------------------------------------------------
    def start(self):
        for listener in self.listeners:
            thread = threading.Thread(target=listener.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
            thread.start()
            self._threads.append(thread)
        if self.idle_exit or self.parent_pid:
            threading.Thread(target=self._watchdog, daemon=True).start()

    def _watchdog(self):
        """Stops a server that nobody uses any more: idle too long, or its parent process gone."""
        while not self.stop_event.wait(1):
            if self.idle_exit and time.time() - self.last_activity > self.idle_exit:
                self.write_log("idle for %d s: stopping" % self.idle_exit)
                self.request_shutdown()
            if self.parent_pid and os.getppid() != self.parent_pid:
                self.write_log("parent process %d ended: stopping" % self.parent_pid)
                self.request_shutdown()

    def request_shutdown(self):
        """Stops the listeners from another thread; returns at once."""
        if not self.stop_event.is_set():
            self.stop_event.set()
            threading.Thread(target=self._shutdown, daemon=True).start()

    def _shutdown(self):
        for listener in self.listeners:
            listener.shutdown()

    def wait(self):
        self.stop_event.wait()
        for thread in self._threads:
            thread.join(10)
        for listener in self.listeners:
            listener.server_close()
        self.registry.release_all()
        shutil.rmtree(self.spool_dir, ignore_errors=True)
        if self._log_stream is not None:
            self._log_stream.close()


def process_alive(pid):
    """Whether the process runs (an ended one that its parent has not yet reaped does not)."""
    try:
        with open("/proc/%d/stat" % pid, encoding="ascii") as stream:
            return stream.read().rpartition(")")[2].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def announce(state, port_file):
    """Prints the server's facts as one JSON line and writes them to the port file (atomically)."""
    text = json.dumps(state.info())
    if port_file:
        temporary = port_file + ".tmp%d" % os.getpid()
        with open(temporary, "w", encoding="utf-8") as stream:
            stream.write(text + "\n")
        os.replace(temporary, port_file)
    sys.stdout.write(text + "\n")
    sys.stdout.flush()
