"""Replies the REST layer hands to the transport: status, headers and a body of known or unknown
length, streamed by the transport outside every lock."""

import email.utils
import html
import time

from .content import BytesContent, Content, stream_pieces

REASONS = {200: "OK", 201: "Created", 204: "No Content", 400: "Bad Request", 401: "Unauthorized",
           403: "Forbidden", 404: "Not Found", 405: "Method Not Allowed", 409: "Conflict",
           500: "Internal Server Error", 503: "Service Unavailable"}


class Response:
    def __init__(self, status, body=b"", content_type="text/plain;charset=UTF-8", headers=None):
        self.status = status
        self.headers = list(headers or [])
        if content_type:
            self.headers.append(("Content-Type", content_type))
        if isinstance(body, (bytes, bytearray)):
            body = BytesContent(body)
        self._body = body
        if isinstance(body, Content):
            self.length = body.size
        else:  # a rewound binary file object (a spooled zip)
            body.seek(0, 2)
            self.length = body.tell()
            body.seek(0)

    def add_header(self, name, value):
        self.headers.append((name, value))
        return self

    def set_last_modified(self, timestamp):
        self.last_modified = timestamp
        return self.add_header("Last-Modified", http_date(timestamp))

    def restyle_last_modified(self, form):
        """Writes Last-Modified in the date form given (see http_date)."""
        stamp = getattr(self, "last_modified", None)
        if stamp is not None:
            self.headers = [(name, http_date(stamp, form) if name == "Last-Modified" else value)
                            for name, value in self.headers]

    def chunks(self, chunk_size=1 << 20):
        body = self._body
        if isinstance(body, Content):
            yield from body.chunks(chunk_size)
        else:
            yield from stream_pieces(body, chunk_size)

    def close(self):
        if not isinstance(self._body, Content):
            self._body.close()


def http_date(timestamp, form="rfc1123"):
    """An HTTP date: "rfc1123" (Sun, 06 Nov 1994 08:49:37 GMT), "rfc850" (Sunday, 06-Nov-94
    08:49:37 GMT) or "asctime" (Sun Nov  6 08:49:37 1994), always in GMT."""
    if form == "rfc850":
        return time.strftime("%A, %d-%b-%y %H:%M:%S GMT", time.gmtime(timestamp))
    if form == "asctime":
        moment = time.gmtime(timestamp)
        return time.strftime("%a %b ", moment) + ("%2d" % moment.tm_mday) + time.strftime(" %H:%M:%S %Y", moment)
    return email.utils.formatdate(timestamp, usegmt=True)


def error_page(status, message=""):
    """The HTML page a servlet container sends with an error status."""
    reason = REASONS.get(status, "Error")
    text = ("<html><head><title>Status page</title></head><body><h3>%s</h3><p>%s</p></body></html>\n"
            % (html.escape(reason), html.escape(message or reason)))
    return Response(status, text.encode("utf-8"), "text/html;charset=UTF-8")


def text(body, status=200):
    return Response(status, body.encode("utf-8") if isinstance(body, str) else body)


def json_body(body, status=200):
    return Response(status, body, "application/json")
