#!/bin/sh
# Makes the TLS listener's self-signed certificate for 127.0.0.1 and localhost (valid for 100 years).
# ca.pem is the same certificate: the file a client trusts when a test wants the listener trusted.
# These are test fixtures only: the key protects nothing.
set -eu
cd "$(dirname "$0")"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 36500 \
  -keyout server.key -out server.pem \
  -subj "/O=Tarvic tests/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign" \
  -addext "extendedKeyUsage=serverAuth"
cp server.pem ca.pem
