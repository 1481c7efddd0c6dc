"""The resource catalogue: the XML a GET of a resource answers, one entry per file with its MD5."""

from xml.sax.saxutils import quoteattr

# How the digest attribute is written, chosen by the "digest" knob.
DIGEST_MODES = ("lower", "upper", "wrong", "missing")


def digest_text(md5, mode):
    """The digest as the "digest" knob has the server write it (catalogues and file listings
    alike); None when it is left out."""
    if mode == "missing" or not md5:
        return None
    if mode == "upper":
        return md5.upper()
    if mode == "wrong":
        return "%032x" % (int(md5, 16) ^ 1)
    return md5


def _digest_attribute(md5, mode):
    text = digest_text(md5, mode)
    return "" if text is None else " digest=%s" % quoteattr(text)


def catalog_xml(resource, digest_mode="lower"):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<cat:Catalog xmlns:cat="http://nrg.wustl.edu/catalog" '
             'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" ID=%s>' % quoteattr(resource.id),
             "<cat:entries>"]
    for file_node in resource.children["files"]:
        name = file_node.id
        lines.append("<cat:entry URI=%s ID=%s name=%s format=%s content=%s%s/>" % (
            quoteattr(name), quoteattr(name), quoteattr(name),
            quoteattr(file_node.fields.get("file_format", "")),
            quoteattr(file_node.fields.get("file_content", "")),
            _digest_attribute(file_node.content.md5(), digest_mode)))
    lines.append("</cat:entries>")
    lines.append("</cat:Catalog>")
    return ("\n".join(lines) + "\n").encode("utf-8")
