#pragma once
// The table page's style sheet, inline in the page: the game's night sky, its gold and silver
// lettering and its font.
#include <string>

const std::string& TablePageStyle();
