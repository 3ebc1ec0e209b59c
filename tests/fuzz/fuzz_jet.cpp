// SPDX-License-Identifier: MIT
// Arbitrary bytes behind a Jet signature as the catalogue file: start-up
// reads it through the catalogue tool's own process, and every row of both
// tables is then read. A damaged file must end in start-up errors within the
// tool's limits; the fitting room itself never crashes or hangs.
#include "catalogue/AppError.h"
#include "catalogue/Catalogue.h"
#include "FuzzSupport.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    if (qEnvironmentVariableIsEmpty("FITTING_CATALOGUE"))
        qputenv("FITTING_CATALOGUE", FITTING_CATALOGUE_TOOL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    if (file.size() >= 19)
        file.replace(4, 15, "Standard Jet DB");
    const QDir dir = fuzz::scratchFolder();
    fuzz::writeFile(dir.filePath(u"BASE.dat"_s), file);

    Catalogue catalogue;
    QStringList errors;
    catalogue.open(dir, [&](const QString &m) { errors << m; });
    for (Dataset *table : {&catalogue.ADOTable1, &catalogue.ADOTable2}) {
        fuzz::require(table->isOpen() || !errors.isEmpty(), "a table is closed without an error");
        if (!table->isOpen())
            continue;
        try {
            table->First();
            for (int row = 0; row < table->RecordCount(); ++row) {
                (void)table->GetFieldValue(u"Название"_s);
                table->Next();
            }
            table->Locate(u"Название"_s, u"NONE"_s);
        } catch (const AppError &) {
        }
    }
    return 0;
}
