// SPDX-License-Identifier: MIT
#pragma once

#include "BenchCatalogue.h"

#include "evaluation/OutfitSession.h"

#include <QImage>
#include <QStringList>

#include <memory>

namespace bench {

// A session on a generated catalogue, opened as at start-up (without the
// doll picture), wearing the catalogue's outfit, put on slot by slot.
// Raises std::runtime_error when the catalogue does not open cleanly.
std::unique_ptr<OutfitSession> openSession(const GeneratedCatalogue &catalogue);

// The session on the catalogue of `items` items, opened and recalculated
// once (so the lookup views exist) and kept while the process runs.
OutfitSession &sharedSession(int items);

// The absolute picture files of the names, as the program finds them.
QStringList pictureFiles(const GeneratedCatalogue &catalogue, const QStringList &names);

// The floor of every picture load: read the file whole and decode it as a
// bitmap. Returns the image so the work cannot be optimised away.
QImage readAndDecode(const QString &file);

} // namespace bench
