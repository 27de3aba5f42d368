#pragma once

#include <QIcon>

// The picker's node images by index: 0/1 other (collapsed/expanded), 2/3 department, 4/5 group
// header (expanded/collapsed), 6 to 9 users by presence (6 offline, 7 online, 8 other state,
// 9 away or busy). Drawn here so that they follow the screen's scale.
QIcon pickerImage(int index);
