// SPDX-License-Identifier: MIT
// Arbitrary bytes as the catalogue file: start-up, a recalculation, every
// slot's item chooser with one entry put on, and the set chooser with each
// of its first sets put on. Errors are expected; crashes, hangs and broken
// invariants are not.
#include "catalogue/AppError.h"
#include "FuzzSupport.h"
#include "evaluation/OutfitSession.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Pictures written for this input, removed after it.
QStringList g_written;

// Skips names that cannot be a file stem, as well as the empty-slot and kukla names. Those
// pictures are written once at start-up and must survive from one input to the next. Each path is
// written at most once per input and recorded so that it can be removed afterwards.
void providePicture(const QDir &dir, const QString &name)
{
    if (!fuzz::plainFileStem(name) || name == vocab::kEmptySlot || name.startsWith(u"kukla"_s))
        return;
    const QString path = dir.filePath(u"images/"_s + name + u".bmp"_s);
    if (g_written.contains(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(fuzz::tinyBitmap());
        g_written << path;
    }
}

// Returns false only for AppError. Any other exception escapes and is reported as a crash.
template<typename F> bool attempt(F &&f)
{
    try {
        f();
        return true;
    } catch (const AppError &) {
        return false;
    }
}

// Adds up the set counters for set numbers 0 through kMaxSetNumber. Each slot counts toward
// exactly one set, so the total must equal kSlotCount. Every result caption must also have text.
void checkComplete(const OutfitSession &s)
{
    int worn = 0;
    for (int i = 0; i <= vocab::kMaxSetNumber; ++i)
        worn += s.totals()[size_t(vocab::setCounter(i))];
    fuzz::require(worn == vocab::kSlotCount, "the set counters do not add up to nine");
    for (const Caption &c : s.resultCaptions())
        fuzz::require(!c.text.isEmpty(), "an empty result label");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    fuzz::writeStandardPictures(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QDir dir = fuzz::scratchFolder();
    // The whole input becomes BASE.dat, replacing the previous input's file.
    fuzz::writeFile(dir.filePath(u"BASE.dat"_s), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    {
        // The inner block destroys the session before the pictures written for this input are
        // removed.
        OutfitSession s(dir);
        s.startUp([](const QString &) {});
        if (attempt([&] { s.RecalcOutfit(); }))
            checkComplete(s);

        for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
            QStringList entries;
            if (!attempt([&] { s.openItemChooser(slot, entries); }) || entries.isEmpty())
                continue;
            // Spreads the choice over the list. For slot 2 with 5 entries, 14 % 5 gives entry 4.
            const QString entry = entries[(slot * 7) % entries.size()];
            providePicture(dir, entry);
            ItemDetails details;
            attempt([&] { s.showItemDetails(entry, details); });
            (void)s.priceLine(entry);
            if (attempt([&] { s.closeItemChooser({ItemChoice::Ok, entry}); }))
                checkComplete(s);
        }

        QStringList sets;
        if (attempt([&] { s.openSetChooser(sets); })) {
            for (qsizetype i = 0; i < sets.size() && i < 3; ++i) {
                attempt([&] {
                    // Before a set is put on, writes a picture for each piece named in that set's
                    // row so that loading its pictures can succeed.
                    Dataset &table = s.catalogue().ADOTable2;
                    table.Locate(vocab::column::Name, sets[i]);
                    for (const QString &column : vocab::kSetPieceColumns)
                        providePicture(dir, conv::textForm(table.GetFieldValue(column)));
                });
                if (attempt([&] { s.closeSetChooser({SetChoice::Ok, sets[i]}); }))
                    checkComplete(s);
            }
        }
        attempt([&] { s.reset(); });
    }
    // Leaves only the standard pictures behind, so the next input starts from the same folder
    // contents.
    for (const QString &path : g_written)
        QFile::remove(path);
    g_written.clear();
    return 0;
}
