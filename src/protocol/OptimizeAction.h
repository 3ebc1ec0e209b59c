// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/ActionContext.h"

namespace evalprotocol {

// {"action":"optimize", "weights":{column: number}, "limits":{...}, "keep":[slots],
// "exclude":[names], "distinctRings":bool, "apply":bool, "timeLimit":seconds}:
// the best outfit for the goal as the state line's "optimum", worn as well
// when "apply" is true; "proven" tells whether the search finished (past the
// time limit the optimum is the best found by then).
void optimizeOutfit(ActionContext &c);

} // namespace evalprotocol
