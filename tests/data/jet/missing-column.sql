-- The sample catalogue's columns without "Уровень", the level an item needs.
CREATE TABLE "TABLE1" ("Название" TEXT, "Тип" TEXT,
 "Золото" INTEGER, "Древесина" INTEGER, "Руда" INTEGER, "Ртуть" INTEGER, "Сера" INTEGER, "Кристаллы" INTEGER, "Самоцветы" INTEGER,
 "Нападение" INTEGER, "Защита" INTEGER, "Сила магии" INTEGER, "Знания" INTEGER, "Инициатива" INTEGER, "Боевой дух" INTEGER, "Удача" INTEGER,
 "Очки аммуниции" INTEGER, "Цена ремонта" INTEGER, "Доп" TEXT, "Прочность" INTEGER, "Номер сета" INTEGER);
CREATE TABLE "TABLE2" ("Название" TEXT, "Номер сета" INTEGER, "Число предметов" INTEGER,
 "Нападение" INTEGER, "Защита" INTEGER, "Сила магии" INTEGER, "Знания" INTEGER, "Инициатива" INTEGER, "Боевой дух" INTEGER, "Удача" INTEGER,
 "Доп" TEXT, "Кольцо1" TEXT, "Кольцо2" TEXT, "Оружие" TEXT, "Шляпа" TEXT, "Броня" TEXT, "Сапоги" TEXT, "Шея" TEXT, "Спина" TEXT, "Щит" TEXT);
INSERT INTO "TABLE1" VALUES ('NONE', 'Пусто', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 40);
INSERT INTO "TABLE1" VALUES ('Медное кольцо', 'Кольцо', 180, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 20, '', 20, 0);
INSERT INTO "TABLE2" VALUES ('Пара', 1, 2, 1, 0, 0, 0, 0, 0, 0, '', 'Медное кольцо', 'Медное кольцо', '0', '0', '0', '0', '0', '0', '0');
