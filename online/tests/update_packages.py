#!/usr/bin/python3
"""Setup packages for the update window's tests, signed at test time (openssl, osslsigncode).

  update_packages.py PROGRAM DIR

PROGRAM is the small Windows program the packages carry (it writes a marker file when started).
Writes into DIR: root.der (the test root the tests add to the prefix's Root store), and
  signed_pub.exe    signed by the publisher the tests pin, under the test root
  signed_other.exe  signed by another publisher under the same root
  unsigned.exe      not signed
  tampered.exe      signed_pub.exe with one byte of its code changed
  stray.exe         signed by a publisher under a root nobody trusts
  signed_big.exe    signed by the pinned publisher, padded to 8 MiB (a package as large as ours)
and keys.env: PUB_SHA256, OTHER_SHA256, STRAY_SHA256 (the signers' certificate fingerprints) and
ROOT_SHA1 (the name of the root's entry in the store).
"""
import hashlib
import os
import shutil
import subprocess
import sys

CONFIG = """[req]
distinguished_name=dn
[dn]
[ca]
basicConstraints=critical,CA:TRUE
keyUsage=critical,keyCertSign,cRLSign
subjectKeyIdentifier=hash
[signer]
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
"""


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def main():
    program, out = sys.argv[1], sys.argv[2]
    work = os.path.join(out, "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cnf = os.path.join(work, "ca.cnf")
    with open(cnf, "w") as f:
        f.write(CONFIG)

    def p(name):
        return os.path.join(work, name)

    def root(name, cn):
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p(name + ".key"),
            "-out", p(name + ".pem"), "-days", "30", "-subj", "/CN=" + cn, "-config", cnf, "-extensions", "ca")

    def signer(name, cn, ca):
        run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", p(name + ".key"), "-out", p(name + ".csr"),
            "-subj", "/CN=" + cn, "-config", cnf)
        run("openssl", "x509", "-req", "-in", p(name + ".csr"), "-CA", p(ca + ".pem"), "-CAkey", p(ca + ".key"),
            "-set_serial", "0x" + os.urandom(8).hex(), "-out", p(name + ".pem"), "-days", "30", "-extfile", cnf,
            "-extensions", "signer")
        run("openssl", "x509", "-in", p(name + ".pem"), "-outform", "DER", "-out", p(name + ".der"))
        with open(p(name + ".der"), "rb") as f:
            return hashlib.sha256(f.read()).hexdigest().upper()

    def sign(name, target, source=program):
        tmp = os.path.join(out, target + ".tmp")
        if os.path.exists(tmp):
            os.remove(tmp)
        run("osslsigncode", "sign", "-certs", p(name + ".pem"), "-key", p(name + ".key"), "-h", "sha256",
            "-n", "ZavFlv update test", "-in", source, "-out", tmp)
        os.replace(tmp, os.path.join(out, target))

    root("root", "ZavFlv Test Root")
    root("stray_root", "ZavFlv Stray Root")
    keys = {"PUB_SHA256": signer("pub", "ZavFlv Test Publisher", "root"),
            "OTHER_SHA256": signer("other", "ZavFlv Other Publisher", "root"),
            "STRAY_SHA256": signer("stray", "ZavFlv Test Publisher", "stray_root")}
    run("openssl", "x509", "-in", p("root.pem"), "-outform", "DER", "-out", os.path.join(out, "root.der"))
    with open(os.path.join(out, "root.der"), "rb") as f:
        keys["ROOT_SHA1"] = hashlib.sha1(f.read()).hexdigest().upper()
    sign("pub", "signed_pub.exe")
    sign("other", "signed_other.exe")
    sign("stray", "stray.exe")
    # the program with 8 MiB of data after its sections, which the signature covers as well
    with open(program, "rb") as f:
        data = f.read()
    big = p("big.exe")
    with open(big, "wb") as f:
        f.write(data + bytes((i * 7 + 3) & 0xFF for i in range(256)) * ((8 * 1024 * 1024 - len(data)) // 256))
    sign("pub", "signed_big.exe", big)
    shutil.copyfile(program, os.path.join(out, "unsigned.exe"))
    # one byte of the code section (the first KiB past the headers) changed
    with open(os.path.join(out, "signed_pub.exe"), "rb") as f:
        data = bytearray(f.read())
    data[0x400 + 16] ^= 0x5A
    with open(os.path.join(out, "tampered.exe"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, "keys.env.tmp"), "w") as f:
        for k, v in keys.items():
            f.write("%s=%s\n" % (k, v))
    os.replace(os.path.join(out, "keys.env.tmp"), os.path.join(out, "keys.env"))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
