#!/usr/bin/env python3
"""A scripted HTTP(S) server on 127.0.0.1 for the network tests.

Prints its port on the first line of standard output, then serves until it is
killed or its lifetime ends. Routes:
  /echo          200, a JSON object of the method, path, headers and body
  /status/N      status N with the body "page N"
  /empty         200 with an empty body
  /bytes/N       200 with N bytes of a repeating pattern (sent in pieces)
  /stream/N      200 with N bytes of the pattern, no Content-Length (closes)
  /slow          waits 10 s before answering
  /trickle/N     200 with N bytes of the pattern, 64 KiB every 0.1 s
  /cut           announces 100 bytes, sends 10 and closes
  /redirect      302 to /echo on the same server
  /redirect-http 302 to an http address
  /redirect-loop 302 to itself
  POST /put?path=route  stores the body; GET route then answers 200 with it
A scripted language-model service and relay:
  POST /script   queues an answer: the body is {"status": N, "body": text,
                 "path": route (default /v1/messages), "delay": seconds
                 to wait before answering (default none)}
  POST /v1/messages  records the request and sends the next queued answer
                 (404 when none is queued)
  GET /last?path=route  the last recorded request of the route (default
                 /v1/messages), as /echo shows it, and "count" of them
The relay's account routes:
  GET /app/signin?redirect_uri=..&state=..&code_challenge=..&...  what the
                 user's browser would be sent back to after signing in:
                 {"callback": redirect_uri?code=..&state=..}
  POST /api/app/token  records the request; a queued answer when there is
                 one; else a code whose verifier matches its challenge (and
                 the same redirect_uri) gets tokens, a refresh token gets a new
                 access token, anything else 400 {"error": "invalid_grant"}
"""
import base64
import hashlib
import secrets
import urllib.parse
import argparse
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    server_version = "TestServer"

    def log_message(self, fmt, *args):
        pass

    def send_body(self, status, body, ctype="text/plain", extra=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if body:
            self.wfile.write(body)

    def send_pattern(self, n):
        pattern = bytes(range(256)) * 256
        sent = 0
        while sent < n:
            piece = pattern[: min(len(pattern), n - sent)]
            self.wfile.write(piece)
            sent += len(piece)

    def describe(self, body):
        return {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
        }

    def answer(self, body):
        path = self.path.split("?")[0]
        state = self.server.state
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        if path == "/script":
            scripted = json.loads(body.decode("utf-8"))
            with state["lock"]:
                state["queue"].setdefault(scripted.get("path", "/v1/messages"), []).append(scripted)
            self.send_body(200, b"queued")
            return
        if path == "/put":
            with state["lock"]:
                state["files"][query.get("path", ["/"])[0]] = body
            self.send_body(200, b"stored")
            return
        with state["lock"]:
            stored = state["files"].get(path) if self.command == "GET" else None
        if stored is not None:
            self.send_body(200, stored, "application/octet-stream")
            return
        if path in ("/v1/messages", "/api/app/token"):
            with state["lock"]:
                state["last"][path] = self.describe(body)
                state["count"][path] = state["count"].get(path, 0) + 1
                queue = state["queue"].get(path, [])
                scripted = queue.pop(0) if queue else None
            if scripted is not None:
                if scripted.get("delay"):
                    time.sleep(float(scripted["delay"]))
                self.send_body(scripted["status"], scripted["body"].encode("utf-8"), "application/json")
            elif path == "/api/app/token":
                self.token(body)
            else:
                self.send_body(404, b"nothing scripted")
            return
        if path == "/last":
            route = query.get("path", ["/v1/messages"])[0]
            with state["lock"]:
                last = dict(state["last"].get(route) or {})
                last["count"] = state["count"].get(route, 0)
            self.send_body(200, json.dumps(last).encode(), "application/json")
            return
        if path == "/app/signin":
            code = "code-" + secrets.token_urlsafe(8)
            redirect = query.get("redirect_uri", [""])[0]
            with state["lock"]:
                state["codes"][code] = (query.get("code_challenge", [""])[0], redirect)
            callback = redirect + "?" + urllib.parse.urlencode({"code": code, "state": query.get("state", [""])[0]})
            self.send_body(200, json.dumps({"callback": callback}).encode(), "application/json")
            return
        scheme = "https" if self.server.secure else "http"
        base = "%s://127.0.0.1:%d" % (scheme, self.server.server_address[1])
        if path == "/echo":
            self.send_body(200, json.dumps(self.describe(body)).encode(), "application/json")
        elif path.startswith("/status/"):
            code = int(path[8:])
            self.send_body(code, ("page %d" % code).encode())
        elif path == "/empty":
            self.send_body(200, b"")
        elif path.startswith("/bytes/"):
            n = int(path[7:])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.send_pattern(n)
        elif path.startswith("/stream/"):
            n = int(path[8:])
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.send_pattern(n)
            self.close_connection = True
        elif path.startswith("/trickle/"):
            n = int(path[9:])
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            pattern = bytes(range(256)) * 256
            for at in range(0, n, len(pattern)):
                self.wfile.write(pattern[: min(len(pattern), n - at)])
                self.wfile.flush()
                time.sleep(0.1)
        elif path == "/slow":
            time.sleep(10)
            self.send_body(200, b"late")
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/redirect":
            self.send_body(302, b"moved", extra={"Location": base + "/echo"})
        elif path == "/redirect-http":
            self.send_body(302, b"moved", extra={"Location": "http://127.0.0.1:9/echo"})
        elif path == "/redirect-loop":
            self.send_body(302, b"moved", extra={"Location": base + "/redirect-loop"})
        else:
            self.send_body(404, b"not found")

    def token(self, body):
        try:
            request = json.loads(body.decode("utf-8"))
        except ValueError:
            request = {}
        answer = None
        if request.get("grant_type") == "refresh_token" and request.get("refresh_token"):
            answer = {"access_token": "at-refreshed", "expires_in": 3600}
        elif "code" in request:
            with self.server.state["lock"]:
                challenge, redirect = self.server.state["codes"].pop(request["code"], (None, None))
            verifier = request.get("code_verifier", "").encode()
            made = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
            if challenge is not None and made == challenge and redirect == request.get("redirect_uri"):
                answer = {"access_token": "at-1", "refresh_token": "rt-1", "expires_in": 3600}
        if answer is None:
            self.send_body(400, b'{"error":"invalid_grant"}', "application/json")
        else:
            self.send_body(200, json.dumps(answer).encode(), "application/json")

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(n) if n > 0 else b""
        self.answer(body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--lifetime", type=float, default=120.0)
    args = ap.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.secure = bool(args.cert)
    server.state = {"lock": threading.Lock(), "queue": {}, "last": {}, "count": {}, "codes": {}, "files": {}}
    if server.secure:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # The server never outlives its test run.
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
