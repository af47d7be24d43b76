#include "platform/TPicturePrefetch.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/TImage.h"

namespace {

using TDecoded = std::optional<TPngPicture>;

// Function statics: images may be made during static initialisation (as tests do).
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::future<TDecoded>>& Pending() {
    static std::map<std::string, std::future<TDecoded>> table;
    return table;
}

} // namespace

void PrefetchPictures(const std::vector<std::string>& paths) {
    // Pictures of an earlier prefetch that were never taken may be stale by now.
    ClearPrefetchedPictures();
    // A few workers walk the list in order, so the pictures named first are ready first.
    auto queue = std::make_shared<std::vector<std::pair<std::string, std::promise<TDecoded>>>>();
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (const std::string& path : paths) {
            if (PictureKept(path)) continue;
            queue->emplace_back(path, std::promise<TDecoded>());
            Pending()[path] = queue->back().second.get_future();
        }
    }
    auto next = std::make_shared<std::atomic<size_t>>(0);
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
    for (unsigned i = 0; i < workers; ++i) {
        std::thread([queue, next] {
            for (size_t at = (*next)++; at < queue->size(); at = (*next)++) {
                auto& [path, promise] = (*queue)[at];
                promise.set_value(ReadPng(path));
            }
        }).detach();
    }
}

std::optional<TDecoded> TakePrefetchedPicture(const std::string& path) {
    std::future<TDecoded> decoding;
    {
        std::lock_guard<std::mutex> guard(Lock());
        auto found = Pending().find(path);
        if (found == Pending().end()) return std::nullopt;
        decoding = std::move(found->second);
        Pending().erase(found);
    }
    return decoding.get();
}

void ClearPrefetchedPictures() {
    std::map<std::string, std::future<TDecoded>> left;
    {
        std::lock_guard<std::mutex> guard(Lock());
        left.swap(Pending());
    }
    for (auto& [path, decoding] : left) decoding.wait();
}
