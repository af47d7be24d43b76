/*
 * Describes the interleaved vertices to the GL, starting at a chosen vertex so that a draw can
 * begin anywhere in the buffer.
 */
#include "platform/gl/TGlVertex.h"

#include "platform/gl/GlApi.h"

void TGlVertex::PointAttributes(size_t first) {
    const size_t base = first * sizeof(TGlVertex);
    // With a buffer bound, the GL takes this pointer as a byte offset into it.
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TGlVertex), at(offsetof(TGlVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TGlVertex), at(offsetof(TGlVertex, U)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the program as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TGlVertex),
                          at(offsetof(TGlVertex, Color)));
}
