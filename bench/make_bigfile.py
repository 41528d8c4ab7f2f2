#!/usr/bin/env python3
"""Writes one exchange file of at least MIN_MB megabytes (10^6 bytes) made of the DATA
sections of the corpus files, taken in name order and again until the size
is reached, each copy's instance numbers moved above those written before so
that they stay unique. Strings and comments are copied as they are. The same
corpus gives the same file, byte for byte.

Usage: make_bigfile.py CORPUS_DIR OUT [MIN_MB]
"""
import os
import re
import sys

# A string, a comment, an instance number, a section keyword, or a byte.
TOKEN = re.compile(rb"'(?:[^']|'')*'|/\*.*?\*/|#(\d+)|(DATA|ENDSEC)\s*;|[^'/#DE]+|.", re.S)

HEADER = (b"ISO-10303-21;\nHEADER;\n"
          b"FILE_DESCRIPTION(('corpus DATA sections, renumbered'),'2;1');\n"
          b"FILE_NAME('big.stp','2000-01-01T00:00:00',(''),(''),'','','');\n"
          b"FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n")
FOOTER = b"ENDSEC;\nEND-ISO-10303-21;\n"


def data_sections(text, offset):
    """The DATA records of the file with every number moved up by offset,
    and the largest number met (before moving)."""
    out = []
    inside = False
    top = 0
    for m in TOKEN.finditer(text):
        word = m.group(2)
        if word == b"DATA":
            inside = True
            continue
        if word == b"ENDSEC":
            inside = False
            continue
        if not inside:
            continue
        if m.group(1) is not None:
            n = int(m.group(1))
            top = max(top, n)
            out.append(b"#%d" % (n + offset))
        else:
            out.append(m.group(0))
    return b"".join(out), top


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    corpus, path = sys.argv[1], sys.argv[2]
    want = int(float(sys.argv[3] if len(sys.argv) > 3 else 100) * 1000000)
    names = sorted(n for n in os.listdir(corpus) if re.search(r"\.(step|stp)$", n, re.I))
    if not names:
        sys.exit("no exchange files in " + corpus)
    tmp = path + ".part"
    written = len(HEADER) + len(FOOTER)
    offset = 0
    with open(tmp, "wb") as out:
        out.write(HEADER)
        while written < want:
            for name in names:
                with open(os.path.join(corpus, name), "rb") as f:
                    body, top = data_sections(f.read(), offset)
                body = body.strip(b"\r\n") + b"\n"
                out.write(body)
                written += len(body)
                offset += top
                if written >= want:
                    break
        out.write(FOOTER)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
