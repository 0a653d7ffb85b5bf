#!/usr/bin/env python3
"""A mail submission sink for the tests: STARTTLS on a plain port, required
before AUTH LOGIN/PLAIN of one test account, every accepted message written
whole to a folder. Prints "PORT <n>" once it listens; stops when its standard
input closes."""

import argparse
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Folder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = os.path.join(self.folder, "%04d.eml" % self.count)
        # Written beside, then renamed, so a reader never sees half a message.
        with open(name + ".part", "wb") as out:
            out.write(envelope.original_content)
        os.rename(name + ".part", name)
        # The message as a standard mail reader sees it, so tests need no
        # MIME parser of their own.
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            parts.append({
                "contentType": part.get_content_type(),
                "disposition": part.get_content_disposition(),
                "filename": part.get_filename(),
                "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
            })
        summary = {
            "mailFrom": envelope.mail_from,
            "rcptTos": envelope.rcpt_tos,
            "headerNames": list(message.keys()),
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": None if message["Subject"] is None else str(message["Subject"]),
            "replyTo": None if message["Reply-To"] is None else str(message["Reply-To"]),
            "contentType": message.get_content_type(),
            "parts": parts,
        }
        with open(os.path.join(self.folder, "%04d.json" % self.count), "w") as out:
            json.dump(summary, out)
        return "250 OK"


class Account:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login == self.user and auth_data.password == self.password
        return AuthResult(success=ok, handled=False)


class BoundController(Controller):
    """Listens on a socket bound here, so the port is free for sure."""

    def __init__(self, handler, sock, **kwargs):
        self.sock = sock
        super().__init__(handler, hostname="127.0.0.1", port=sock.getsockname()[1], **kwargs)

    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, sock=self.sock)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(args.cert, args.key)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    controller = BoundController(
        Folder(args.out),
        sock,
        tls_context=tls,
        require_starttls=True,
        auth_required=True,
        auth_require_tls=True,
        authenticator=Account(args.user, args.password),
    )
    controller.start()
    print("PORT %d" % controller.port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
