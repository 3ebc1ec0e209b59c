-- A catalogue without its set table.
CREATE TABLE "TABLE1" ("Название" TEXT, "Тип" TEXT, "Золото" INTEGER);
INSERT INTO "TABLE1" VALUES ('NONE', 'Пусто', 0);
INSERT INTO "TABLE1" VALUES ('Кольцо', 'Кольцо', 10);
