#!/usr/bin/env python3
"""Signs a release package for the updater (docs/updates.md).

  sign_release.py keygen --secret-key FILE --public-key FILE
      Makes a key pair: the secret key file (mode 0600, keep it out of the
      repository) and the public key in the form of config/update-pubkey.txt.

  sign_release.py sign --package FILE --version VERSION [--platform linux-x86_64]
                       [--secret-key-file FILE] [--url URL --manifest FILE [--notes TEXT]]
      Prints the package's signature (the manifest's `signature`). With
      --manifest, writes the whole update manifest for --url as well. The
      secret key comes from --secret-key-file or, when that is not given,
      from the environment variable FC_UPDATE_SECRET_KEY (the key file's text).

Needs the Python package `cryptography` (Debian: python3-cryptography).
"""

import argparse
import base64
import datetime
import hashlib
import json
import os
import secrets
import sys
import time

try:
    from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
    from cryptography.hazmat.primitives.serialization import Encoding, NoEncryption, PrivateFormat, PublicFormat
except ImportError:  # pragma: no cover
    sys.exit("sign_release.py needs the Python package cryptography (Debian: python3-cryptography)")

SECRET_ENV = "FC_UPDATE_SECRET_KEY"


def b64(data: bytes) -> str:
    return base64.b64encode(data).decode("ascii")


def key_id_text(key_id: bytes) -> str:
    return key_id[::-1].hex().upper()


def two_lines(comment: str, payload: bytes) -> str:
    return b64(f"untrusted comment: {comment}\n{b64(payload)}\n".encode("utf-8"))


def read_two_lines(text: str, tag: bytes, size: int, what: str) -> bytes:
    try:
        lines = base64.b64decode(text.strip(), validate=True).decode("utf-8").splitlines()
        raw = base64.b64decode(lines[1], validate=True)
    except Exception as exc:  # noqa: BLE001
        sys.exit(f"the {what} is not in the key format: {exc}")
    if len(lines) != 2 or not lines[0].startswith("untrusted comment: ") or len(raw) != size or raw[:2] != tag:
        sys.exit(f"the {what} is not in the key format")
    return raw


def keygen(args: argparse.Namespace) -> None:
    key_id = secrets.token_bytes(8)
    private = Ed25519PrivateKey.generate()
    seed = private.private_bytes(Encoding.Raw, PrivateFormat.Raw, NoEncryption())
    public = private.public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)
    shown = key_id_text(key_id)
    fd = os.open(args.secret_key, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w") as out:
        out.write(two_lines(f"feltcompass secret key id: {shown}", b"Ed" + key_id + seed) + "\n")
    with open(args.public_key, "w") as out:
        out.write(two_lines(f"feltcompass key id: {shown}", b"Ed" + key_id + public) + "\n")
    print(f"key id {shown}", file=sys.stderr)


def load_secret(args: argparse.Namespace) -> tuple[bytes, Ed25519PrivateKey]:
    if args.secret_key_file:
        with open(args.secret_key_file) as f:
            text = f.read()
    else:
        text = os.environ.get(SECRET_ENV, "")
        if not text:
            sys.exit(f"give --secret-key-file or set {SECRET_ENV}")
    raw = read_two_lines(text, b"Ed", 2 + 8 + 32, "secret key")
    return raw[2:10], Ed25519PrivateKey.from_private_bytes(raw[10:])


def signature_for(package: bytes, version: str, platform: str, file_name: str, args: argparse.Namespace) -> str:
    key_id, private = load_secret(args)
    digest = hashlib.blake2b(package, digest_size=64).digest()
    sig = private.sign(digest)
    trusted = f"timestamp:{int(time.time())} file:{file_name} version:{version} platform:{platform}"
    global_sig = private.sign(sig + trusted.encode("utf-8"))
    text = (
        f"untrusted comment: signature from feltcompass secret key {key_id_text(key_id)}\n"
        f"{b64(b'ED' + key_id + sig)}\n"
        f"trusted comment: {trusted}\n"
        f"{b64(global_sig)}\n"
    )
    return b64(text.encode("utf-8"))


def sign(args: argparse.Namespace) -> None:
    with open(args.package, "rb") as f:
        package = f.read()
    file_name = os.path.basename(args.package).replace(" ", "_")
    signature = signature_for(package, args.version, args.platform, file_name, args)
    if args.manifest:
        if not args.url or not args.url.startswith("https://"):
            sys.exit("--manifest needs the package's --url, an https URL")
        manifest = {
            "version": args.version,
            "notes": args.notes,
            "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
            "platforms": {args.platform: {"url": args.url, "signature": signature}},
        }
        with open(args.manifest, "w") as out:
            json.dump(manifest, out, indent=2, sort_keys=True)
            out.write("\n")
    print(signature)


def main() -> None:
    parser = argparse.ArgumentParser(description="Signs Feltcompass release packages.")
    sub = parser.add_subparsers(dest="command", required=True)
    k = sub.add_parser("keygen", help="make a key pair")
    k.add_argument("--secret-key", required=True)
    k.add_argument("--public-key", required=True)
    k.set_defaults(run=keygen)
    s = sub.add_parser("sign", help="sign a package")
    s.add_argument("--package", required=True)
    s.add_argument("--version", required=True)
    s.add_argument("--platform", default="linux-x86_64")
    s.add_argument("--secret-key-file")
    s.add_argument("--url")
    s.add_argument("--manifest")
    s.add_argument("--notes", default="")
    s.set_defaults(run=sign)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
