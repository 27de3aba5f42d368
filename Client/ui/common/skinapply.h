#pragma once

#include "skinlist.h"

// Shows a skin on every window of the client: its style sheet, and its font name for windows
// that do not set their own font.
void applySkinLook(const settingsdialog::SkinLook &look);
