#!/bin/sh
# Makes the Jet 4 test catalogues in tests/data/jet from their sources there.
#
# Usage: tools/make-jet-fixtures.sh CONVERTER_DIR
#   CONVERTER_DIR holds the SQLite-to-Jet converter: sqlite_to_jet.py and the
#   Jackcess jars (jackcess.jar, commons-lang3.jar, commons-logging.jar).
#   Needs python3, sqlite3 and a Java development kit. Tests never run this:
#   the .mdb files are committed.
#
#   sample.mdb          the bundled catalogue (data/catalogue.sql)
#   missing-table.mdb   from missing-table.sql
#   missing-column.mdb  from missing-column.sql
#   types.mdb           from types.dump (every column type; TypedJetWriter.java)
#   truncated.mdb, cut-short.mdb, scrambled.mdb
#                       damaged copies of sample.mdb

set -eu

if [ $# -ne 1 ] || [ ! -r "$1/sqlite_to_jet.py" ]; then
    echo "usage: $0 CONVERTER_DIR (the folder of sqlite_to_jet.py)" >&2
    exit 2
fi
converter=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/tests/data/jet"
work=$(mktemp -d "${TMPDIR:-/tmp}/jet-fixtures.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/tools/make-catalogue.sh" "$root/data/catalogue.sql" "$work/sample.sqlite" >/dev/null
python3 "$converter/sqlite_to_jet.py" "$work/sample.sqlite" "$out/sample.mdb"

for name in missing-table missing-column; do
    sqlite3 -bail "$work/$name.sqlite" < "$out/$name.sql"
    python3 "$converter/sqlite_to_jet.py" "$work/$name.sqlite" "$out/$name.mdb"
done

classpath="$converter/jackcess.jar:$converter/commons-lang3.jar:$converter/commons-logging.jar"
javac -cp "$classpath" -d "$work" "$root/tools/jet-fixtures/TypedJetWriter.java"
java -cp "$classpath:$work" TypedJetWriter "$out/types.dump" "$out/types.mdb"

# Damaged copies: cut inside the catalogue pages, cut before the last data
# pages, and page headers (page types, owners, row counts, row offsets)
# overwritten with the same pseudo-random bytes every time.
python3 - "$out" <<'PY'
import random, sys
out = sys.argv[1]
sample = open(out + "/sample.mdb", "rb").read()
page = 4096
open(out + "/truncated.mdb", "wb").write(sample[:3 * page + 100])
open(out + "/cut-short.mdb", "wb").write(sample[:len(sample) - 2 * page])
rng = random.Random(9)
data = bytearray(sample)
for start in range(2 * page, len(data), page):
    for i in range(start, start + 32):
        data[i] = rng.randrange(256)
open(out + "/scrambled.mdb", "wb").write(bytes(data))
PY
ls -l "$out"
