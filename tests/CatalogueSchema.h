// SPDX-License-Identifier: MIT
#pragma once

// The two tables of "BASE.dat" with every column the program reads, for the
// catalogues that tests, fuzz targets and benchmarks write.
inline constexpr const char *kCatalogueSchema = R"(
CREATE TABLE "TABLE1" ("Название" TEXT, "Тип" TEXT,
 "Золото" INTEGER, "Древесина" INTEGER, "Руда" INTEGER, "Ртуть" INTEGER, "Сера" INTEGER, "Кристаллы" INTEGER, "Самоцветы" INTEGER,
 "Нападение" INTEGER, "Защита" INTEGER, "Сила магии" INTEGER, "Знания" INTEGER, "Инициатива" INTEGER, "Боевой дух" INTEGER, "Удача" INTEGER,
 "Очки аммуниции" INTEGER, "Цена ремонта" INTEGER, "Доп" TEXT, "Прочность" INTEGER, "Номер сета" INTEGER, "Уровень" INTEGER);
CREATE TABLE "TABLE2" ("Название" TEXT, "Номер сета" INTEGER, "Число предметов" INTEGER,
 "Нападение" INTEGER, "Защита" INTEGER, "Сила магии" INTEGER, "Знания" INTEGER, "Инициатива" INTEGER, "Боевой дух" INTEGER, "Удача" INTEGER,
 "Доп" TEXT, "Кольцо1" TEXT, "Кольцо2" TEXT, "Оружие" TEXT, "Шляпа" TEXT, "Броня" TEXT, "Сапоги" TEXT, "Шея" TEXT, "Спина" TEXT, "Щит" TEXT);
)";
