#pragma once
// Told of every image as soon as it is loaded, so that a back end can prepare it for
// drawing ahead of its first use.
#include "platform/TImage.h"

void BackendImageLoaded(const ImageRef& image);
