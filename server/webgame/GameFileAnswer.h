#pragma once
// The browser game's files at WEB_GAME_PATH: GET and HEAD only, a file whose copy the browser
// still has answered with 304, gzip when the browser takes it.
#include "server/request/TWebAnswer.h"
#include "server/webgame/TGameFiles.h"

// Whether a path is the game's (with or without its trailing '/'), served or not.
bool IsGamePath(const std::string& path);

// `files` is null when the server was not given the game: then there is nothing there (404).
TWebAnswer AnswerGameFile(const TWebRequest& request, TGameFiles* files);
