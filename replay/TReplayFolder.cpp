/*
 * The constructor checks the source, Enter builds the folder and makes it the process's working
 * directory, and the destructor leaves and deletes it. Folder stays empty until a directory was
 * really created, which tells the destructor whether there is anything to undo.
 */
#include "replay/TReplayFolder.h"

#include <random>
#include <system_error>

TReplayFolder::TReplayFolder(const std::filesystem::path& source) {
    std::error_code error;
    // Made absolute because Enter changes the working directory, after which a relative path would
    // lead elsewhere.
    Source = std::filesystem::absolute(source, error);
    if (error || !std::filesystem::is_directory(Source / "grafiken", error)) {
        Error =
            "no grafiken/ in " + source.string() + ": give the folder the game's pictures are in";
    }
}

TReplayFolder::~TReplayFolder() {
    if (Folder.empty()) return;
    std::error_code error;
    // Steps out before deleting; remove_all deletes the links themselves, not the files they lead
    // to.
    std::filesystem::current_path(Source, error);
    std::filesystem::remove_all(Folder, error);
}

bool TReplayFolder::Enter() {
    if (!Error.empty()) return false;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        Error = "no temporary folder: " + error.message();
        return false;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 10 && Folder.empty(); ++attempt) {
        const std::filesystem::path candidate =
            temporary / ("glitzerpost-replay-" + std::to_string(random()));
        // A name already taken gives false, and the loop tries another number.
        if (std::filesystem::create_directory(candidate, error)) Folder = candidate;
    }
    if (Folder.empty()) {
        Error = "cannot make a folder in " + temporary.string();
        return false;
    }
    for (const char* name : {"grafiken", "sound"}) {
        if (!std::filesystem::exists(Source / name)) continue;
        std::filesystem::create_directory_symlink(Source / name, Folder / name, error);
        if (error) {
            Error = "cannot link " + std::string(name) + ": " + error.message();
            return false;
        }
    }
    std::filesystem::current_path(Folder, error);
    if (error) {
        Error = "cannot enter " + Folder.string() + ": " + error.message();
        return false;
    }
    return true;
}
