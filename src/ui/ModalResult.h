// SPDX-License-Identifier: MIT
#pragma once

// The modal results the dialogs close with.
enum ModalResult { mrOk = 1, mrCancel = 2, mrNo = 7, mrAll = 8 };
