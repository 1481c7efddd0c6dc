"""Command line: serve in the foreground, start in the background (for a CTest fixture), stop.

    xnat_server.py serve [--archive NAME|FILE] [--port N] [--tls-port N] [--no-tls]
                         [--port-file FILE] [--idle-exit SECONDS] [--log-file FILE] [--parent-pid PID]
    xnat_server.py start --port-file FILE [the serve options]
    xnat_server.py stop  --port-file FILE
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time
import urllib.request

from .server import ServerState, announce, process_alive


def _options(parser):
    parser.add_argument("--archive", default="default", help="archive description: a name in archives/ or a file")
    parser.add_argument("--port", type=int, default=0, help="plain HTTP port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--tls-port", type=int, default=0, help="TLS port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--no-tls", action="store_true", help="no TLS listener")
    parser.add_argument("--port-file", help="file that receives the server's facts as JSON")
    parser.add_argument("--idle-exit", type=float, help="stop after this many seconds without a request")
    parser.add_argument("--log-file", help="file for the server's own log (errors, requests)")
    parser.add_argument("--parent-pid", type=int,
                        help="stop when the process that started the server (this pid) has ended")


def serve(args):
    state = ServerState(args.archive, args.port, args.tls_port, not args.no_tls, args.idle_exit, args.log_file,
                        args.parent_pid)
    signal.signal(signal.SIGTERM, lambda *unused: state.request_shutdown())
    signal.signal(signal.SIGINT, lambda *unused: state.request_shutdown())
    state.start()
    announce(state, args.port_file)
    try:
        state.wait()
    finally:
        if args.port_file and _read_port_file(args.port_file).get("pid") == os.getpid():
            os.unlink(args.port_file)
    return 0


def _read_port_file(path):
    try:
        with open(path, encoding="utf-8") as stream:
            return json.load(stream)
    except (OSError, ValueError):
        return {}


def _control(facts, path, method="POST", timeout=5):
    request = urllib.request.Request("http://127.0.0.1:%d/_control/%s" % (facts["http"], path), method=method, data=b"")
    with urllib.request.urlopen(request, timeout=timeout) as reply:
        return json.load(reply)


def stop(args):
    facts = _read_port_file(args.port_file)
    pid = facts.get("pid")
    if not pid:
        return 0
    try:
        _control(facts, "shutdown")
    except OSError:
        pass
    deadline = time.time() + 10
    while process_alive(pid) and time.time() < deadline:
        time.sleep(0.05)
    if process_alive(pid):
        os.kill(pid, signal.SIGTERM)
    if os.path.exists(args.port_file) and _read_port_file(args.port_file).get("pid") == pid:
        os.unlink(args.port_file)
    return 0


def start(args):
    """Starts `serve` as a process of its own session and returns once it listens."""
    if _read_port_file(args.port_file).get("pid"):
        stop(args)
    command = [sys.executable, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                            "xnat_server.py"), "serve"]
    for name in ("archive", "port", "tls_port", "port_file", "idle_exit", "log_file"):
        value = getattr(args, name)
        if value is not None:
            command += ["--" + name.replace("_", "-"), str(value)]
    if args.no_tls:
        command.append("--no-tls")
    # The server must not keep the caller's output open: CTest waits for a test's output to end.
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    line = child.stdout.readline()
    child.stdout.close()
    if not line:
        sys.stderr.write("the XNAT stand-in server did not start (exit status %s)\n" % child.wait())
        return 1
    sys.stdout.write(line.decode("utf-8"))
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(prog="xnat_server.py", description="Stand-in XNAT archive server")
    commands = parser.add_subparsers(dest="command", required=True)
    _options(commands.add_parser("serve", help="run in the foreground"))
    start_parser = commands.add_parser("start", help="run in the background; returns once listening")
    _options(start_parser)
    stop_parser = commands.add_parser("stop", help="stop the server of a port file")
    stop_parser.add_argument("--port-file", required=True)
    args = parser.parse_args(argv)
    if args.command == "start" and not args.port_file:
        parser.error("start needs --port-file")
    return {"serve": serve, "start": start, "stop": stop}[args.command](args)
