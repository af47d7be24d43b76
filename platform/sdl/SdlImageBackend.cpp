#include "platform/ImageBackend.h"

// Frames become textures at their first draw; nothing to prepare before.
void BackendImageLoaded(const ImageRef& /*image*/) {}
