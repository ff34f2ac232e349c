#!/usr/bin/env bash
# Makes the signed files the signature tests read, with the real minisign tool:
#   signed-fixtures.sh <folder>
# two key pairs (the maker's and another), "both.pub" holding the two public
# keys one after the other as a maker publishes them while rotating, a package
# signed in minisign's default form (prehashed) and in its legacy form, the same
# package signed by the other key, an empty file, and a release manifest signed
# with the release number in its trusted comment. Each signature is checked with
# minisign itself before the tests use it.
set -euo pipefail
out=${1:?usage: $0 <folder>}
command -v minisign >/dev/null || { echo "minisign is missing (Debian package minisign)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cd "$out"

minisign -G -W -p maker.pub -s maker.key </dev/null >/dev/null
minisign -G -W -p other.pub -s other.key </dev/null >/dev/null
cat other.pub maker.pub > both.pub

# More than a few read buffers long, and not a whole number of them.
head -c 300001 /dev/urandom > Dravon.7z
: > Vazio.txt
{
  echo "RADOvidadevoze manifesto 1"
  echo "liberacao 408"
  echo "arquivo $(stat -c %s Dravon.7z) $(sha256sum Dravon.7z | cut -c1-64) pacotes/Dravon.7z"
} > Manifesto.txt

sign() { # <key> <file> <signature> [minisign options...]
  local key=$1 file=$2 signature=$3; shift 3
  minisign -S -s "$key" -m "$file" -x "$signature" "$@" </dev/null >/dev/null
}
sign maker.key Dravon.7z Dravon.7z.minisig -t "liberacao:408 RADOvidadevoze"
sign maker.key Dravon.7z Dravon.7z.legacy.minisig -l
sign other.key Dravon.7z Dravon.7z.other.minisig
sign maker.key Vazio.txt Vazio.txt.minisig
sign maker.key Manifesto.txt Manifesto.txt.minisig -t "liberacao:408 RADOvidadevoze"

check() { # <public key> <file> <signature>
  minisign -V -q -p "$1" -m "$2" -x "$3" || { echo "minisign does not verify its own $3" >&2; exit 1; }
}
check maker.pub Dravon.7z Dravon.7z.minisig
check maker.pub Dravon.7z Dravon.7z.legacy.minisig
check other.pub Dravon.7z Dravon.7z.other.minisig
check maker.pub Vazio.txt Vazio.txt.minisig
check maker.pub Manifesto.txt Manifesto.txt.minisig
echo "signed fixtures in $out"
