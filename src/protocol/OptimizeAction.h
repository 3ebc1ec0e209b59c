// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/ActionContext.h"

namespace evalprotocol {

// {"action":"optimize", "weights":{column: number}, "limits":{...}, "keep":[slots],
// "exclude":[names], "distinctRings":bool, "apply":bool}: the best outfit for
// the goal as the state line's "optimum", worn as well when "apply" is true.
void optimizeOutfit(ActionContext &c);

} // namespace evalprotocol
