/*
 * Lists loaded images by weak reference, so the list keeps none of them alive.
 */
#include "platform/sdl/SdlLoadedImages.h"

#include "platform/ImageBackend.h"

std::vector<std::weak_ptr<TImage>>& LoadedImages() {
    static std::vector<std::weak_ptr<TImage>> images;
    return images;
}

void BackendImageLoaded(const ImageRef& image) {
    LoadedImages().push_back(image);
}
