"""An SMTP peer for the feedback-mail tests: TLS from the first byte on 127.0.0.1, login
required. Usage: smtp_peer.py CERT KEY ACCOUNT PASSWORD FOLDER
Prints its port once it listens; writes each message it accepts, parsed by Python's own
mail reader, as FOLDER/<n>.json."""
import asyncio
import base64
import email
import email.policy
import json
import os
import pathlib
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    cert, key, account, password, folder = sys.argv[1:6]
    folder = pathlib.Path(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        accepted = (isinstance(auth_data, LoginPassword) and auth_data.login == account.encode()
                    and auth_data.password == password.encode())
        # handled=False: a refused login gets the usual 535 and the peer goes on serving.
        return AuthResult(success=accepted, handled=False)

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            message = email.message_from_bytes(envelope.content, policy=email.policy.default)
            parts = [{"contentType": part.get_content_type(), "fileName": part.get_filename(),
                      "data": base64.b64encode(part.get_payload(decode=True) or b"").decode()}
                     for part in message.walk() if not part.is_multipart()]
            sender = message["from"].addresses[0]
            record = {"authenticated": bool(session.authenticated), "mailFrom": envelope.mail_from,
                      "rcptTos": envelope.rcpt_tos, "subject": str(message["subject"]),
                      "fromName": sender.display_name, "fromAddress": sender.addr_spec,
                      "to": str(message["to"]), "hasDate": message["date"] is not None,
                      "hasMessageId": message["message-id"] is not None, "parts": parts}
            Handler.count += 1
            target = folder / f"{Handler.count}.json"
            partial = folder / f".{Handler.count}.json.part"
            partial.write_text(json.dumps(record))
            os.replace(partial, target)
            return "250 OK"

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    # With TLS under the whole connection aiosmtpd does not count it as TLS: without
    # auth_require_tls=False it would offer no AUTH at all.
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(Handler(), hostname="127.0.0.1", authenticator=authenticator, auth_required=True,
                     auth_require_tls=False, loop=loop),
        host="127.0.0.1", port=0, ssl=context))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
