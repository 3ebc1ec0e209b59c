// SPDX-License-Identifier: MIT
#include "BenchCatalogue.h"
#include "CatalogueSchema.h"
#include "evaluation/Vocabulary.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

// Name of the key/value file that generate writes last and readMeta reads back to decide whether a
// folder already holds a finished catalogue.
const QString kMetaFile = u"catalogue.txt"_s;

// The slot kinds, in slot order 0-8.
enum Kind { Ring, Weapon, Helmet, Armour, Boots, Neck, Cloak, Shield, KindCount };
// Maps each of the nine slots to the kind of item it takes; slots 0 and 1 both take rings, so
// finding the slots of a kind always goes through this table.
constexpr std::array<Kind, 9> kSlotKind = {Ring, Ring, Weapon, Helmet, Armour, Boots, Neck, Cloak, Shield};

// A kind's name is that of the first slot that takes it.
QString kindName(Kind kind)
{
    // std::find returns the first match, so Ring resolves to slot 0 and never to slot 1; every
    // Kind below KindCount occurs in the table, so the index stays in 0-8.
    const auto slot = std::find(kSlotKind.begin(), kSlotKind.end(), kind) - kSlotKind.begin();
    // The kind column therefore holds the vocabulary's name for that slot.
    return vocab::kSlotKinds[size_t(slot)];
}

// Naming material and frequency for one kind, indexed by Kind in kKinds.
struct KindNames {
    int weight; // share of the catalogue, in percent
    std::vector<QString> nouns;
};

// One entry per Kind in enum order; the weights add up to 14+16+12+14+11+11+10+12 = 100, which the
// weighted draw in generate needs so that a draw below 100 always lands inside the table.
const std::array<KindNames, KindCount> kKinds = {{
    {14, {u"Кольцо"_s, u"Перстень"_s, u"Печатка"_s, u"Кольцо-оберег"_s, u"Перстень-печатка"_s}},
    {16,
     {u"Меч"_s, u"Топор"_s, u"Булава"_s, u"Кинжал"_s, u"Посох"_s, u"Лук"_s, u"Копьё"_s, u"Алебарда"_s, u"Молот"_s,
      u"Сабля"_s}},
    {12, {u"Шлем"_s, u"Корона"_s, u"Капюшон"_s, u"Венец"_s, u"Диадема"_s, u"Шапка"_s}},
    {14, {u"Кираса"_s, u"Кольчуга"_s, u"Латы"_s, u"Доспех"_s, u"Мантия"_s, u"Куртка"_s}},
    {11, {u"Сапоги"_s, u"Ботинки"_s, u"Поножи"_s, u"Сандалии"_s}},
    {11, {u"Амулет"_s, u"Ожерелье"_s, u"Медальон"_s, u"Талисман"_s, u"Кулон"_s}},
    {10, {u"Плащ"_s, u"Накидка"_s, u"Шкура"_s, u"Пелерина"_s}},
    {12, {u"Щит"_s, u"Баклер"_s, u"Павеза"_s, u"Тарч"_s}},
}};

// Owner phrases combined with a kind's nouns to make item names; the first setCount of them (at
// most 39) also name the sets.
const std::array<QString, 40> kOwners = {
    u"северного ветра"_s,  u"лесного стрелка"_s,     u"тёмного мага"_s,        u"старого рыцаря"_s,
    u"горного короля"_s,   u"морского змея"_s,       u"огненного дракона"_s,   u"ледяной бури"_s,
    u"лунного света"_s,    u"солнечного жреца"_s,    u"болотной ведьмы"_s,     u"степного кочевника"_s,
    u"тайного ордена"_s,   u"пепельного легиона"_s,  u"белого волка"_s,        u"чёрного ворона"_s,
    u"золотого льва"_s,    u"железной стражи"_s,     u"древнего короля"_s,     u"пустынного странника"_s,
    u"ночного охотника"_s, u"кровавой луны"_s,       u"звёздного неба"_s,      u"каменного великана"_s,
    u"грозового утёса"_s,  u"зимнего рассвета"_s,    u"весенней грозы"_s,      u"осеннего листопада"_s,
    u"вечного пламени"_s,  u"бездонной пропасти"_s,  u"павшего героя"_s,       u"святого паладина"_s,
    u"дикого варвара"_s,   u"мудрого друида"_s,      u"хитрого вора"_s,        u"верного оруженосца"_s,
    u"гномьего кузнеца"_s, u"эльфийского лучника"_s, u"демонического князя"_s, u"безымянного бродяги"_s,
};

// Effect texts drawn for about 15% of items and 40% of sets.
const std::array<QString, 10> kExtras = {
    u"Сопротивление магии огня +10%"_s,
    u"Защита от проклятий"_s,
    u"+1 к скорости на поле боя"_s,
    u"Снижает стоимость заклинаний школы Тьмы на 1"_s,
    u"Удар молнией при атаке с вероятностью 5%"_s,
    u"Регенерация 2 единиц здоровья в ход"_s,
    u"Иммунитет к ослеплению"_s,
    u"+15% к опыту за бой"_s,
    u"Ответный удар без ограничения"_s,
    u"Сопротивление магии воды +10%"_s,
};

// A small deterministic generator, so every run measures the same catalogue.
class Random {
public:
    // The seed fully decides the sequence, so equal seeds give equal catalogues.
    explicit Random(quint64 seed) : m_state(seed) {}
    // Advances the state by a fixed step and scrambles it with shift-xor and multiply rounds; the
    // multiplications wrap modulo 2^64 as unsigned arithmetic does.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces a 64-bit draw modulo n, giving 0..n-1.
    int below(int n) { return int(next() % quint64(n)); }
    // Inclusive on both ends: between(2, 400) yields one of the 399 values 2..400.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // below(100) is 0-99, so chance(30) succeeds for the 30 draws 0-29.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

// Builds the numeral greedily from the largest part down; e.g. 14 takes X, then IV, giving "XIV".
QString roman(int n)
{
    static const std::array<std::pair<int, const char *>, 9> parts = {
        {{100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    QString out;
    for (const auto &[value, letters] : parts)
        for (; n >= value; n -= value)
            out += QLatin1String(letters);
    return out;
}

// One TABLE1 row before it is written; writeDatabase binds the fields in declaration order.
struct ItemRow {
    QString name;
    Kind kind = Ring;
    // Seven resource prices; index 0 is the main price, from which repair is derived.
    std::array<int, 7> price{};
    // Seven parameters; makeItem redraws index 4 on its own after the common loop.
    std::array<int, 7> params{};
    int ammo = 0;
    int repair = 0;
    QString extra;
    int durability = 1;
    int set = 0;
    int level = 0;
    // Set by generate as worn items and set pieces are chosen, so that no item is used twice; the
    // empty-slot row is reserved from the start.
    bool reserved = false; // worn outside a set, or already a set piece
};

// One TABLE2 row; a set may be written twice, a partial-bonus row before the full one.
struct SetRow {
    QString name;
    int number = 0;
    // Pieces actually found, which is fewer than the slots asked for when a kind has run out.
    int count = 0;
    std::array<int, 7> bonus{};
    QString extra;
    // Piece names by slot index; a slot without a piece holds the text "0".
    std::array<QString, 9> pieces;
};

// Names stay unique within a kind: serial picks a noun and an owner, and once every pair is used
// an edition numeral is appended. Rings have 5 nouns x 40 owners = 200 combinations; serial 203
// gives combination 3, so noun 3, owner 0, edition 1 and the suffix " II".
ItemRow makeItem(Random &random, Kind kind, int serial)
{
    const KindNames &names = kKinds[kind];
    const int combinations = int(names.nouns.size() * kOwners.size());
    const int combination = serial % combinations;
    const int edition = serial / combinations;
    ItemRow row;
    row.kind = kind;
    row.name = names.nouns[size_t(combination % int(names.nouns.size()))] + u' '
        + kOwners[size_t(combination / int(names.nouns.size()))];
    // The first pass over the combinations gets no suffix, and editions start at II.
    if (edition > 0)
        row.name += u' ' + roman(edition + 1);
    // Main price 100-20000 in steps of 50.
    row.price[0] = random.between(2, 400) * 50;
    // Resources 1-2 appear 30% of the time, 3-6 only 10%.
    for (size_t r = 1; r < 3; ++r)
        row.price[r] = random.chance(30) ? random.between(1, 20) : 0;
    for (size_t r = 3; r < 7; ++r)
        row.price[r] = random.chance(10) ? random.between(1, 10) : 0;
    for (int &p : row.params)
        p = random.chance(40) ? random.between(1, 6) : random.chance(5) ? -random.between(1, 3) : 0;
    row.params[4] = random.chance(20) ? random.between(1, 10) : 0;
    row.ammo = random.between(1, 12);
    // A tenth of the main price, truncated.
    row.repair = row.price[0] / 10;
    if (random.chance(15))
        row.extra = kExtras[size_t(random.below(int(kExtras.size())))];
    row.durability = random.between(10, 120);
    row.level = random.between(1, 25);
    return row;
}

// A random unreserved item of the kind, or -1.
int pickUnreserved(Random &random, const std::vector<ItemRow> &rows, const std::vector<std::vector<int>> &byKind,
                   Kind kind)
{
    // Up to 64 random tries spread the picks over the kind; the linear scan afterwards still finds
    // an unreserved item whenever one exists.
    const std::vector<int> &candidates = byKind[kind];
    for (int attempt = 0; attempt < 64 && !candidates.empty(); ++attempt) {
        const int i = candidates[size_t(random.below(int(candidates.size())))];
        if (!rows[size_t(i)].reserved)
            return i;
    }
    for (int i : candidates)
        if (!rows[size_t(i)].reserved)
            return i;
    // Every item of the kind is reserved, or the kind has no items.
    return -1;
}

// Turns any sqlite result other than the expected one into an exception carrying sqlite's message;
// steps pass SQLITE_DONE as expected.
void check(sqlite3 *db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
}

void bindText(sqlite3 *db, sqlite3_stmt *s, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes sqlite copy the bytes, which is needed because utf8 is freed when
    // this function returns.
    check(db, sqlite3_bind_text(s, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

// Creates the file, runs the schema and fills both tables inside one transaction; any failure
// throws and the guard closes the handle.
void writeDatabase(const QString &file, const std::vector<ItemRow> &items, const std::vector<SetRow> &sets)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    // sqlite3_open can hand back a handle even when it fails, so it is closed before throwing.
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    // No journal, no syncing, and every insert inside one transaction that the final COMMIT ends.
    check(db,
          sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr));
    check(db, sqlite3_exec(db, kCatalogueSchema, nullptr, nullptr, nullptr));

    sqlite3_stmt *s = nullptr;
    // 22 placeholders: name, kind, 7 prices, 7 parameters, ammo, repair, extra, durability, set
    // and level, bound below in that order.
    check(db,
          sqlite3_prepare_v2(db, "INSERT INTO TABLE1 VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &s,
                             nullptr));
    for (const ItemRow &row : items) {
        int c = 1;
        bindText(db, s, c++, row.name);
        // The empty-slot row's kind is KindCount, which kindName cannot look up (std::find would
        // return the end), so it gets a text of its own.
        bindText(db, s, c++, row.kind == KindCount ? u"Пусто"_s : kindName(row.kind));
        for (int v : row.price)
            check(db, sqlite3_bind_int(s, c++, v));
        for (int v : row.params)
            check(db, sqlite3_bind_int(s, c++, v));
        check(db, sqlite3_bind_int(s, c++, row.ammo));
        check(db, sqlite3_bind_int(s, c++, row.repair));
        bindText(db, s, c++, row.extra);
        check(db, sqlite3_bind_int(s, c++, row.durability));
        check(db, sqlite3_bind_int(s, c++, row.set));
        check(db, sqlite3_bind_int(s, c++, row.level));
        // Each insert must end with SQLITE_DONE; reset lets the same statement take the next row's
        // bindings.
        check(db, sqlite3_step(s), SQLITE_DONE);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);

    // 20 placeholders: name, number, count, 7 bonuses, extra and the nine piece names.
    check(db,
          sqlite3_prepare_v2(db, "INSERT INTO TABLE2 VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &s,
                             nullptr));
    for (const SetRow &row : sets) {
        int c = 1;
        bindText(db, s, c++, row.name);
        check(db, sqlite3_bind_int(s, c++, row.number));
        check(db, sqlite3_bind_int(s, c++, row.count));
        for (int v : row.bonus)
            check(db, sqlite3_bind_int(s, c++, v));
        bindText(db, s, c++, row.extra);
        for (const QString &piece : row.pieces)
            bindText(db, s, c++, piece);
        check(db, sqlite3_step(s), SQLITE_DONE);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
}

// A 50x50 gradient: hue tells pictures apart, saturation runs 60-207 down the rows and value
// 120-218 across the columns, all inside QColor's 0-255 range.
void writePicture(const QDir &dir, const QString &name, int hue)
{
    const int side = 50;
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixelColor(x, y, QColor::fromHsv(hue % 360, 60 + 3 * y, 120 + 2 * x));
    const QString path = dir.filePath(u"images/"_s + name + u".bmp"_s);
    if (!image.save(path, "BMP"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// One subfolder per size, e.g. "items-1000".
QString folderName(int items)
{
    return u"items-%1"_s.arg(items);
}

// Parses key<TAB>value lines, skipping those without a tab; returns true only when all nine worn
// entries were read, leaving the items check to the caller.
bool readMeta(const QDir &dir, GeneratedCatalogue &out)
{
    QFile file(dir.filePath(kMetaFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    size_t worn = 0;
    out.chooserRows.clear();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString key = line.left(tab);
        const QString value = line.mid(tab + 1);
        // Worn lines beyond nine are ignored rather than written past the array.
        if (key == u"items"_s)
            out.items = value.toInt();
        else if (key == u"worn"_s && worn < out.worn.size())
            out.worn[worn++] = value;
        else if (key == u"row"_s)
            out.chooserRows << value;
    }
    out.dir = dir;
    // The file size is not in the meta file, so it is measured from disk.
    out.fileBytes = QFileInfo(dir.filePath(u"BASE.dat"_s)).size();
    return worn == out.worn.size();
}

} // namespace

GeneratedCatalogue generate(const QDir &dir, int items)
{
    if (!dir.mkpath(u"images"_s))
        throw std::runtime_error("cannot create " + dir.path().toStdString());
    // An old BASE.dat would be reopened as-is by sqlite3_open, and the meta file is written last,
    // so a run stopped midway leaves a folder readMeta rejects.
    QFile::remove(dir.filePath(kMetaFile));
    QFile::remove(dir.filePath(u"BASE.dat"_s));
    // The seed depends only on the size, so each size yields the same catalogue on every run.
    Random random(0x5EED0000ULL + quint64(items));

    // Every kind appears at least twice; the rest follow the kinds' shares.
    std::vector<Kind> kinds;
    for (int i = 0; i < items; ++i) {
        // The first 16 items are two of each kind, so even small catalogues have every kind.
        if (i < 2 * KindCount) {
            kinds.push_back(Kind(i % KindCount));
            continue;
        }
        // Weights are subtracted until the draw fits inside one: 35 skips Ring (14) to 21, Weapon
        // (16) to 5, and lands on Helmet.
        int pick = random.below(100);
        Kind k = Ring;
        while (pick >= kKinds[k].weight) {
            pick -= kKinds[k].weight;
            k = Kind(k + 1);
        }
        kinds.push_back(k);
    }
    std::vector<ItemRow> rows;
    // Room for the empty-slot row inserted at the front.
    rows.reserve(size_t(items) + 1);
    // Per-kind counters give each item a distinct serial within its kind, hence a distinct name.
    std::array<int, KindCount> serial{};
    for (Kind k : kinds)
        rows.push_back(makeItem(random, k, serial[k]++));
    // Fisher-Yates shuffle of the finished rows, so table order no longer follows the kind
    // pattern.
    for (size_t i = rows.size(); i > 1; --i)
        std::swap(rows[i - 1], rows[size_t(random.below(int(i)))]);

    // The row that empty slots find: a kind no slot lists, set 40, level 0.
    ItemRow none;
    none.name = vocab::kEmptySlot;
    none.kind = KindCount;
    none.set = 40;
    none.level = 0;
    none.reserved = true;
    // Inserted at index 0 after the shuffle, so item rows are 1..items.
    rows.insert(rows.begin(), none);

    std::vector<std::vector<int>> byKind(KindCount);
    // Starts at 1: the empty-slot row's kind has no byKind list and must never be picked.
    for (int i = 1; i < int(rows.size()); ++i)
        byKind[rows[size_t(i)].kind].push_back(i);

    GeneratedCatalogue out;
    out.items = items;
    out.dir = dir;
    std::vector<SetRow> sets;
    if (items > 0) {
        // Sets: about one item in twenty, a set having five pieces on average;
        // set numbers run from 1 to 39 (0 is no set, 40 the empty slot's).
        const int setItems = (items + 10) / 20;
        const int setCount = std::clamp((setItems + 2) / 5, 1, 39);
        const int wornSet = (setCount + 1) / 2;

        // The worn outfit outside its set comes first, so no set takes it.
        std::array<int, 9> wornRow{};
        // These four slots are worn outside any set; the other five, 0, 3, 4, 6 and 7, come from
        // wornSet, so the outfit covers all nine.
        for (int slot : {1, 2, 5, 8}) {
            wornRow[size_t(slot)] = pickUnreserved(random, rows, byKind, kSlotKind[size_t(slot)]);
            rows[size_t(wornRow[size_t(slot)])].reserved = true;
        }

        int inSets = 0;
        for (int number = 1; number <= setCount; ++number) {
            std::vector<int> slots;
            if (number == wornSet) {
                slots = {0, 3, 4, 6, 7};
            } else {
                // Slot 1 is left out of the draw: a second ring is only added beside slot 0, 30%
                // of the time, so a set never holds slot 1 alone.
                std::vector<int> free = {0, 2, 3, 4, 5, 6, 7, 8};
                // Each drawn slot is removed from free, so 3-6 distinct slots result.
                const int pieces = random.between(3, 6);
                for (int p = 0; p < pieces; ++p) {
                    const size_t i = size_t(random.below(int(free.size())));
                    slots.push_back(free[i]);
                    free.erase(free.begin() + qsizetype(i));
                }
                if (std::count(slots.begin(), slots.end(), 0) && random.chance(30))
                    slots.push_back(1);
                std::sort(slots.begin(), slots.end());
            }
            SetRow full;
            full.name = u"Комплект "_s + kOwners[size_t(number - 1)];
            full.number = number;
            full.pieces.fill(u"0"_s);
            for (int slot : slots) {
                const int i = pickUnreserved(random, rows, byKind, kSlotKind[size_t(slot)]);
                // When a kind has no unreserved item left, the slot keeps "0" and the count is not
                // raised.
                if (i < 0)
                    continue;
                ItemRow &piece = rows[size_t(i)];
                piece.reserved = true;
                piece.set = number;
                full.pieces[size_t(slot)] = piece.name;
                ++full.count;
                ++inSets;
                // A worn-set slot whose piece was not found keeps wornRow 0, the empty-slot row.
                if (number == wornSet)
                    wornRow[size_t(slot)] = i;
            }
            for (int &b : full.bonus)
                b = random.chance(50) ? random.between(1, 4) : 0;
            if (random.chance(40))
                full.extra = kExtras[size_t(random.below(int(kExtras.size())))];
            // Some sets give a smaller bonus for part of the pieces: that row comes first.
            if (number == wornSet || (full.count >= 4 && number % 2 == 1)) {
                SetRow part = full;
                part.count = full.count - 2;
                for (int &b : part.bonus)
                    b /= 2;
                part.extra.clear();
                sets.push_back(part);
            }
            sets.push_back(full);
        }
        // Further items carry a set's number without being one of its named pieces.
        for (int attempt = 0; inSets < setItems && attempt < 16 * items; ++attempt) {
            // 1 + below(items) skips the empty-slot row at index 0.
            ItemRow &row = rows[size_t(1 + random.below(items))];
            if (row.reserved)
                continue;
            row.reserved = true;
            row.set = 1 + random.below(setCount);
            ++inSets;
        }
        for (size_t slot = 0; slot < 9; ++slot)
            out.worn[slot] = rows[size_t(wornRow[slot])].name;
    } else {
        out.worn.fill(vocab::kEmptySlot);
    }

    writeDatabase(dir.filePath(u"BASE.dat"_s), rows, sets);

    // The dolls, as a real catalogue has them: without them every start and
    // change of faction would measure the missing picture's error instead.
    QStringList pictured{vocab::kEmptySlot};
    for (int faction = 0; faction < vocab::FactionCount; ++faction)
        pictured << u"kukla"_s + QString::number(faction + 1);
    for (const QString &name : out.worn)
        pictured << name;
    // The empty-slot row comes first but its kind is KindCount, so only real rings are taken.
    for (const ItemRow &row : rows) {
        if (out.chooserRows.size() == 5)
            break;
        if (row.kind == Ring) {
            out.chooserRows << row.name;
            pictured << row.name;
        }
    }
    pictured.removeDuplicates();
    for (qsizetype i = 0; i < pictured.size(); ++i)
        writePicture(dir, pictured[i], int(37 * i));

    QFile meta(dir.filePath(kMetaFile));
    if (!meta.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("cannot write " + meta.fileName().toStdString());
    QTextStream text(&meta);
    // The layout readMeta parses; written after the database and pictures, so a readable meta file
    // marks a complete folder.
    text << "items\t" << items << '\n';
    for (const QString &name : out.worn)
        text << "worn\t" << name << '\n';
    for (const QString &name : std::as_const(out.chooserRows))
        text << "row\t" << name << '\n';
    text.flush();
    meta.close();
    out.fileBytes = QFileInfo(dir.filePath(u"BASE.dat"_s)).size();
    return out;
}

QDir dataFolder()
{
    // A configured folder keeps catalogues between runs, and catalogue() reuses them through
    // readMeta.
    const QString configured = qEnvironmentVariable("FITTING_BENCH_DATA");
    if (!configured.isEmpty())
        return QDir(configured);
    // Made once per process; QTemporaryDir removes it with its contents when destroyed at exit.
    static QTemporaryDir temporary;
    if (!temporary.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    return QDir(temporary.path());
}

const GeneratedCatalogue &catalogue(int items)
{
    // One entry per size for the process; std::map nodes never move, so returned references stay
    // valid as sizes are added.
    static std::map<int, GeneratedCatalogue> made;
    if (auto it = made.find(items); it != made.end())
        return it->second;
    const QDir dir(dataFolder().filePath(folderName(items)));
    GeneratedCatalogue c;
    // A missing or incomplete meta file, or one written for another size, means generating again.
    if (!readMeta(dir, c) || c.items != items)
        c = generate(dir, items);
    return made.emplace(items, std::move(c)).first->second;
}

} // namespace bench
