/*
 * Keeps the one shared list, made on the first call; its weak entries keep no image alive.
 */
#include "platform/gl/LoadedImages.h"

std::vector<std::weak_ptr<TImage>>& LoadedImages() {
    static std::vector<std::weak_ptr<TImage>> images;
    return images;
}
