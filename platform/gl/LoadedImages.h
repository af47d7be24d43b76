#pragma once
// Every image loaded so far, in the order of loading, so that the renderer can make them
// textures ahead of their first draw when a frame leaves time to spare.
#include <memory>
#include <vector>

#include "platform/TImage.h"

std::vector<std::weak_ptr<TImage>>& LoadedImages();
