// "highscore.dat" need not be a plain file: a player may link it to a list kept elsewhere, or
// something else may stand in its place. A save goes through the links to the file they name
// and leaves every link as it was; what is not a regular file is neither read nor replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/THighscoreList.h"

namespace fs = std::filesystem;

namespace {

const char* const FILE_NAME = "highscore.dat";

std::string ThreeRecords() {
    return ValidRecord(300, "Anna") + ValidRecord(200, "Bert") + ValidRecord(100, "Cleo");
}

// The names of the files in directory whose names start with start.
std::vector<std::string> FilesStartingWith(const fs::path& directory, const std::string& start) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(start, 0) == 0) names.push_back(name);
    }
    return names;
}

} // namespace

// The list is loaded through the links, a new entry saved, and the file the links name holds
// it; the links stay links, and no temporary file is left anywhere.
TEST(HighscoreLink, ASaveThroughLinksReplacesTheFileTheyNameAndKeepsTheLinks) {
    const struct {
        const char* What;
        std::function<void(const fs::path& scratch)> Make;
        std::vector<std::string> Links; // each still a link afterwards
        std::string Target;             // the file that holds the list
        std::vector<std::string> LoadedFirst;
    } cases[] = {
        {"a link to a file in another directory",
         [](const fs::path&) { fs::create_symlink("lists/real.dat", FILE_NAME); },
         {FILE_NAME},
         "lists/real.dat",
         {"Anna", "Bert", "Cleo"}},
        {"a link by absolute path",
         [](const fs::path& scratch) {
             fs::create_symlink(scratch / "lists" / "real.dat", FILE_NAME);
         },
         {FILE_NAME},
         "lists/real.dat",
         {"Anna", "Bert", "Cleo"}},
        // The second link's text is read from its own directory, "lists".
        {"a link to a link",
         [](const fs::path&) {
             fs::create_symlink("lists/hop", FILE_NAME);
             fs::create_symlink("real.dat", "lists/hop");
         },
         {FILE_NAME, "lists/hop"},
         "lists/real.dat",
         {"Anna", "Bert", "Cleo"}},
        // A link to nothing says where the list should be kept: the file is made there.
        {"a link to nothing",
         [](const fs::path&) { fs::create_symlink("lists/new.dat", FILE_NAME); },
         {FILE_NAME},
         "lists/new.dat",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDirectory scratch;
        fs::create_directory("lists");
        WriteFileBytes("lists/real.dat", ThreeRecords());
        c.Make(scratch.Path());

        THighscoreList list;
        list.Load();
        EXPECT_EQ(NamesOf(list), c.LoadedFirst);
        list.Insert(250, "Neu", 1, 2);

        for (const std::string& link : c.Links) EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.Target)));
        THighscoreList again;
        again.Load();
        EXPECT_EQ(NamesOf(again), NamesOf(list));
        EXPECT_EQ(ReadFileBytes(c.Target), ReadFileBytes(FILE_NAME));
        EXPECT_EQ(FilesStartingWith(".", std::string(FILE_NAME) + ".tmp"),
                  std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith("lists", "real.dat.tmp"), std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith("lists", "new.dat.tmp"), std::vector<std::string>{});
    }
}

// Links that lead nowhere a file could be: nothing is written and the links stay.
TEST(HighscoreLink, ALinkThatLeadsToNoFileGetsNothingWritten) {
    const struct {
        const char* What;
        std::function<void()> Make;
    } cases[] = {
        {"a loop of links",
         [] {
             fs::create_symlink("other.dat", FILE_NAME);
             fs::create_symlink(FILE_NAME, "other.dat");
         }},
        {"a link into a directory that does not exist",
         [] { fs::create_symlink("missing/real.dat", FILE_NAME); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDirectory scratch;
        c.Make();
        THighscoreList list;
        list.Load();
        EXPECT_TRUE(list.List.IsEmpty());
        list.Insert(250, "Neu", 1, 2);
        EXPECT_EQ(NamesOf(list), std::vector<std::string>{"Neu"});
        EXPECT_TRUE(fs::is_symlink(FILE_NAME));
        EXPECT_EQ(FilesStartingWith(".", std::string(FILE_NAME) + ".tmp"),
                  std::vector<std::string>{});
    }
}

// A pipe in the file's place, directly or behind a link, is not replaced by a save (nor read:
// HighscoreBoundedLoad.APipeInTheFilesPlaceIsNotRead).
TEST(HighscoreLink, APipeInTheFilesPlaceStaysAPipe) {
    for (const bool behindALink : {false, true}) {
        SCOPED_TRACE(behindALink ? "behind a link" : "in the file's place");
        ScratchDirectory scratch;
        const char* const pipePath = behindALink ? "pipe" : FILE_NAME;
        ASSERT_EQ(mkfifo(pipePath, 0666), 0);
        if (behindALink) fs::create_symlink(pipePath, FILE_NAME);
        THighscoreList list;
        list.Insert(250, "Neu", 1, 2);
        EXPECT_EQ(NamesOf(list), std::vector<std::string>{"Neu"});
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipePath)));
        EXPECT_EQ(fs::is_symlink(FILE_NAME), behindALink);
    }
}
