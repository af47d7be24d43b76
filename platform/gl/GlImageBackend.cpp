/*
 * Lists each loaded image by weak reference, keeping none alive.
 */
#include "platform/ImageBackend.h"
#include "platform/gl/LoadedImages.h"

void BackendImageLoaded(const ImageRef& image) {
    LoadedImages().push_back(image);
}
