#pragma once
// A corner of a quad as the GL reads it from the vertex buffer: attribute 0 the window
// position, 1 the page coordinates, 2 the colour.
#include <cstddef>
#include <cstdint>

struct TGlVertex {
    float X, Y, U, V;
    uint32_t Color; // red, green, blue, alpha bytes in memory order

    // Points the three attributes at the bound vertex buffer, from the given vertex on.
    static void PointAttributes(size_t first);
};
