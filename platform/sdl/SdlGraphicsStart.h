#pragma once
// The part of opening the window that needs no window yet: the video system and the GL
// driver. Done at platform start, while the pictures load; false (the reason is kept for
// Graphics to report) when there is no display or no OpenGL.
bool PrepareGraphics();
