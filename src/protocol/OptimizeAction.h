// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/ActionContext.h"

namespace evalprotocol {

// {"action":"optimize", "weights":{column: number}, "limits":{...}, "keep":[slots],
// "exclude":[names], "distinctRings":bool, "apply":bool, "timeLimit":seconds}:
// the best outfit for the goal as the state line's "optimum", worn as well
// when "apply" is true; "proven" tells whether the search finished (past the
// time limit the optimum is the best found by then).
// "owned":[names] and "onlyOwned":bool price the items to buy only; "min" and
// "max" bound results by name; "top":N gives the N best as "optima"; "apply":K
// wears the K-th of them.
void optimizeOutfit(ActionContext &c);
// {"action":"frontier", "resource":column, ...the goal as for optimize}: the
// budget curve as "frontier", by rising cost; "apply":K wears its K-th point.
void planFrontier(ActionContext &c);

} // namespace evalprotocol
