"""A stand-in XNAT archive server for tests and benchmarks (Python standard library only).

It keeps an archive in memory, answers the REST requests of XNAT clients on 127.0.0.1, and lets
tests turn knobs (delays, hangs, status overrides, slow or chunked replies, digest faults, session
validity) and read a log of every request.  See README.md beside this package.
"""
