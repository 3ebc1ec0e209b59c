// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/ActionContext.h"

// fitting-eval actions that look at the catalogue against the outfit and
// change nothing: the catalogue browser's list and the sets' progress.
namespace evalprotocol {

// {"action":"browse","slot":S} with optional "filter", "maxLevel", "maxGold",
// "onlySets", "allKinds", "sort" and "descending".
void browseCatalogue(ActionContext &c);
// {"action":"sets"}
void listSets(ActionContext &c);

} // namespace evalprotocol
