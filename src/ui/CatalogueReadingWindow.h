// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/CatalogueFile.h"

class QWidget;

// Reading a Jet catalogue can take a while. For the first moment nothing is
// shown, so that a quick read leaves the screen as it was; after that a small
// modal window names the file and offers "Отмена", which ends the reading.
// Events keep flowing meanwhile, so the program never looks hung.
namespace cataloguereading {

// How long a reading goes on before its window appears.
inline constexpr int kQuietMilliseconds = 500;

// The waiter that shows the window over `parent` (or on its own while
// `parent` is not yet shown).
cataloguefile::ReaderWaiter windowWaiter(QWidget *parent);

} // namespace cataloguereading
