// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/ActionContext.h"

// The planning actions of fitting-eval: undo, redo, outfit codes and the
// comparison with a pinned outfit.
namespace evalprotocol::planning {

void undo(ActionContext &c);
void redo(ActionContext &c);
// The state line carries "code"; nothing changes.
void code(ActionContext &c);
// Applies "code": all of it as one step, or nothing.
void load(ActionContext &c);
void pin(ActionContext &c);
// Writes the outfit file at "path" as the window's save does; nothing else changes.
void saveFile(ActionContext &c);
// Opens the outfit file at "path" as the window's open does: all of it as one step, or nothing.
void openFile(ActionContext &c);

// Once an outfit is pinned, every state line carries "compare".
void addComparison(ActionContext &c);

} // namespace evalprotocol::planning
