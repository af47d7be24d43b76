// The yardstick for the game's CPU use: a minimal SDL2 program that draws one full-window
// picture per frame at 100 frames per second and does nothing else. Its window can be
// resized as the game's: the 800 by 600 picture is then scaled the same way, filling what
// its shape allows, filtered bilinearly (sampled nearest at one to one, as the game does).
// Usage: reference_window PICTURE.png
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reference_window PICTURE.png\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) return 1;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 1;

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("Reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                          int(image.width), int(image.height));
    SDL_UpdateTexture(texture, nullptr, pixels.data(), int(image.width * 4));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderSetLogicalSize(renderer, 800, 600);

    const Uint64 start = SDL_GetTicks64();
    Uint64 next = start;
    long frames = 0;
    Uint64 firstFrame = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int width = 0, height = 0;
                SDL_GetRendererOutputSize(renderer, &width, &height);
                const bool unscaled =
                    (width == 800 && height >= 600) || (height == 600 && width >= 800);
                SDL_SetTextureScaleMode(texture,
                                        unscaled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            }
            if (event.type == SDL_QUIT) {
                // The measuring script checks that the yardstick really ran at 100 Hz.
                std::printf("%.2f frames per second, first frame at %llu\n",
                            double(frames) * 1000.0 / double(SDL_GetTicks64() - start),
                            static_cast<unsigned long long>(firstFrame));
                SDL_Quit();
                return 0;
            }
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (frames == 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            firstFrame = Uint64(now.tv_sec) * 1000000000u + Uint64(now.tv_nsec);
        }
        ++frames;
        next += 10;
        const Uint64 now = SDL_GetTicks64();
        if (next > now) SDL_Delay(Uint32(next - now));
    }
}
