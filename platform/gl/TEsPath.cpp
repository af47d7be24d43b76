#include "platform/gl/TEsPath.h"

#include "platform/gl/GlApi.h"

bool TEsPath::Offered(std::string& error) const {
    if (!GlIsDesktop() && GlVersion() >= 20) return true;
    error.clear();
    return false;
}

const char* TEsPath::VertexPrologue() const {
    return "#version 100\n";
}

const char* TEsPath::FragmentPrologue() const {
    // A page is up to 1024 texels across: a texel's place needs more than medium precision,
    // where the GPU has it.
    return "#version 100\n"
           "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
           "precision highp float;\n"
           "#else\n"
           "precision mediump float;\n"
           "#endif\n";
}
