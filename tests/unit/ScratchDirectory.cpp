#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

ScratchDirectory::ScratchDirectory() : Origin(std::filesystem::current_path()) {
    // Tests run side by side: each needs a directory no other test can pick.
    std::string name =
        (std::filesystem::temp_directory_path() / "glitzerpost-scratch-XXXXXX").string();
    if (!mkdtemp(name.data())) {
        // Going on would let the test write into the source tree.
        std::fprintf(stderr, "cannot make a scratch directory in %s\n", name.c_str());
        std::abort();
    }
    Directory = name;
    for (const char* assets : {"grafiken", "sound"}) {
        std::error_code error;
        std::filesystem::create_directory_symlink(Origin / assets, Directory / assets, error);
        EXPECT_FALSE(error) << "cannot link " << assets << ": " << error.message();
    }
    std::filesystem::current_path(Directory);
}

ScratchDirectory::~ScratchDirectory() {
    std::filesystem::current_path(Origin);
    if (Directory.empty()) return;
    // Removes the links, not what they point to.
    std::error_code error;
    std::filesystem::remove_all(Directory, error);
    EXPECT_FALSE(error) << "cannot remove " << Directory << ": " << error.message();
}
