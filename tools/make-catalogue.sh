#!/bin/sh
# Builds the bundled item catalogue (an SQLite database) from its SQL source
# and checks that the result is consistent.
#
# Usage: tools/make-catalogue.sh [SQL] [OUT]
#   SQL  defaults to data/catalogue.sql in the repository
#   OUT  defaults to data/BASE.dat in the repository
#
# The old OUT is deleted first.  If any check fails, OUT is removed again and
# the script exits with status 1 after printing the offending rows.

set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
sql=${1:-"$root/data/catalogue.sql"}
out=${2:-"$root/data/BASE.dat"}

if ! command -v sqlite3 >/dev/null 2>&1; then
    echo "make-catalogue: sqlite3 command-line tool not found" >&2
    exit 1
fi
if [ ! -r "$sql" ]; then
    echo "make-catalogue: cannot read $sql" >&2
    exit 1
fi

rm -f "$out" "$out-journal"
if ! sqlite3 -bail "$out" < "$sql"; then
    echo "make-catalogue: $sql did not load" >&2
    rm -f "$out"
    exit 1
fi

# Each check prints a heading and the rows that break it; a clean catalogue
# prints nothing.
problems=$(sqlite3 -separator ' | ' "$out" <<'CHECKS'
-- Every slot of every set row: the kind it takes and the piece it names.
CREATE TEMP VIEW pieces AS
          SELECT rowid AS r, "Название" AS sname, "Номер сета" AS sno, 'Кольцо1' AS slot, 'Кольцо'         AS kind, "Кольцо1" AS piece FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Кольцо2', 'Кольцо',         "Кольцо2" FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Оружие',  'Оружие',         "Оружие"  FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Шляпа',   'Головной убор',  "Шляпа"   FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Броня',   'Броня',          "Броня"   FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Сапоги',  'Обувь',          "Сапоги"  FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Шея',     'Предмет на шею', "Шея"     FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Спина',   'Плащ',           "Спина"   FROM "TABLE2"
UNION ALL SELECT rowid, "Название", "Номер сета", 'Щит',     'Щит',            "Щит"     FROM "TABLE2";

SELECT 'set piece is not an item of that kind and set:', sname, sno, slot, piece
  FROM pieces p
 WHERE piece IS NULL
    OR (piece <> '0'
        AND NOT EXISTS (SELECT 1 FROM "TABLE1" t
                         WHERE t."Название" = p.piece AND t."Тип" = p.kind AND t."Номер сета" = p.sno));

SELECT 'piece count does not match the pieces listed:', t."Название", t."Номер сета", t."Число предметов"
  FROM "TABLE2" t
 WHERE t."Число предметов" <> (SELECT count(*) FROM pieces p WHERE p.r = t.rowid AND p.piece <> '0');

SELECT 'set rows are not adjacent or out of range:', "Номер сета"
  FROM "TABLE2" GROUP BY "Номер сета"
HAVING max(rowid) - min(rowid) + 1 <> count(*) OR "Номер сета" NOT BETWEEN 1 AND 39;

SELECT 'item belongs to a set that does not list it:', t."Название", t."Номер сета"
  FROM "TABLE1" t
 WHERE t."Номер сета" <> 0 AND t."Название" <> 'NONE'
   AND NOT EXISTS (SELECT 1 FROM pieces p WHERE p.sno = t."Номер сета" AND p.piece = t."Название");

SELECT 'item name is not unique:', "Название", count(*)
  FROM "TABLE1" GROUP BY "Название" HAVING count(*) > 1;

-- The set chooser lists every row; a name given twice puts the first row on for both.
SELECT 'set name is not unique:', "Название", count(*)
  FROM "TABLE2" GROUP BY "Название" HAVING count(*) > 1;

SELECT 'bad item row:', rowid, "Название"
  FROM "TABLE1"
 WHERE "Название" IS NULL OR "Название" = '' OR instr("Название", '/') > 0 OR instr("Название", '\') > 0
    OR ("Тип" NOT IN ('Кольцо', 'Оружие', 'Головной убор', 'Броня', 'Обувь', 'Предмет на шею', 'Плащ', 'Щит')
        AND "Название" <> 'NONE')
    OR "Доп" IS NULL OR "Прочность" IS NULL OR "Прочность" <= 0
    OR "Номер сета" IS NULL OR "Номер сета" NOT BETWEEN 0 AND 40
    OR "Уровень" IS NULL
    OR coalesce("Золото" + "Древесина" + "Руда" + "Ртуть" + "Сера" + "Кристаллы" + "Самоцветы"
              + "Нападение" + "Защита" + "Сила магии" + "Знания" + "Инициатива" + "Боевой дух" + "Удача"
              + "Очки аммуниции" + "Цена ремонта", 'null') = 'null';

SELECT 'the first item row must be NONE:', "Название"
  FROM "TABLE1" WHERE rowid = (SELECT min(rowid) FROM "TABLE1") AND "Название" <> 'NONE';

SELECT 'bad set row:', rowid, "Название"
  FROM "TABLE2"
 WHERE "Название" IS NULL OR "Доп" IS NULL
    OR coalesce("Число предметов" + "Нападение" + "Защита" + "Сила магии" + "Знания"
              + "Инициатива" + "Боевой дух" + "Удача", 'null') = 'null';
CHECKS
)

if [ -n "$problems" ]; then
    echo "make-catalogue: $out is inconsistent:" >&2
    printf '%s\n' "$problems" >&2
    rm -f "$out"
    exit 1
fi

items=$(sqlite3 "$out" 'SELECT count(*) FROM "TABLE1"')
sets=$(sqlite3 "$out" 'SELECT count(*) FROM "TABLE2"')
echo "make-catalogue: wrote $out ($items item rows, $sets set rows)"
