#!/usr/bin/python3
"""What Python's own HTTP client makes of the bytes http_wire_test.cpp reads: the outside view of a
reply's status, fields and body, and of Basic credentials.

  http_wire_oracle.py CASES   one answer line per case line of the file CASES:
    reply METHOD HEX          -> "STATUS HEX(body) NAME=HEX(value)..." (the final reply, after any
                                 100 Continue), or "error EXCEPTION"
    basic HEX(user) HEX(pw)   -> the Authorization value, "Basic " and base64 of user:pw
"""
import base64
import http.client
import io
import sys


class Bytes:
    def __init__(self, data):
        self.data = data

    def makefile(self, mode):
        return io.BufferedReader(io.BytesIO(self.data))


def reply(method, data):
    r = http.client.HTTPResponse(Bytes(data), method=method)
    try:
        r.begin()
        body = r.read()
    except (http.client.HTTPException, ValueError) as e:
        return "error " + type(e).__name__
    fields = " ".join("%s=%s" % (name.lower(), value.encode("latin-1").hex()) for name, value in r.getheaders())
    return ("%d %s %s" % (r.status, body.hex() or "-", fields)).rstrip()


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if words[0] == "reply":
                print(reply(words[1], bytes.fromhex(words[2])))
            else:
                user, password = (bytes.fromhex(w) if w != "-" else b"" for w in words[1:3])
                print("Basic " + base64.b64encode(user + b":" + password).decode())


if __name__ == "__main__":
    main()
