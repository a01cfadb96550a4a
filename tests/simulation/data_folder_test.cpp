// Where the programs find their pictures: the working folder first, then the folder they were
// installed with, then their own folder.

#include "simulation/data_folder.h"
#include "simulation/world_pictures.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using namespace antsim;

namespace {

namespace fs = std::filesystem;

// Runs in `folder` for as long as it lives.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~TWorkingFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

} // namespace

TEST(DataFolderTest, WorkingFolderFirstThenTheInstalledPicturesThenTheProgramsFolder)
{
    struct Case {
        const char* name;
        bool inWorking, inShare, inProgram;
        const char* expected; // relative to the prefix; "." for the working folder
    };
    const Case cases[] = {
        {"the working folder has them", true, true, true, "."},
        {"an install", false, true, true, "share/antsim"},
        {"a build", false, false, true, "bin"},
        {"nowhere: the working folder's failure", false, false, false, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir prefix;
        for (const char* folder : {"work", "bin", "share/antsim"})
            fs::create_directories(prefix.path() / folder);
        const auto place = [&](bool there, const char* folder) {
            if (there)
                prefix.CopyGenerated(kBackgroundFile, std::string(folder) + "/" + kBackgroundFile);
        };
        place(c.inWorking, "work");
        place(c.inShare, "share/antsim");
        place(c.inProgram, "bin");
        const TWorkingFolder working(prefix.path() / "work");
        const std::string found = FindDataFolder(prefix.path() / "bin");
        if (std::string(c.expected) == ".") {
            EXPECT_EQ(found, ".");
        } else {
            EXPECT_TRUE(fs::equivalent(found, prefix.path() / c.expected)) << found;
        }
    }
    EXPECT_TRUE(fs::equivalent(ProgramFolder(), fs::canonical("/proc/self/exe").parent_path()));
}

// A working folder that holds some of the pictures is the one used, so that a missing one is named
// rather than silently taken, with all the others, from the installed set; the programs say which
// folder they use only when it is not the working one.
TEST(DataFolderTest, AWorkingFolderWithSomeOfThePicturesIsUsedAndItsMissingPictureNamed)
{
    struct Case {
        const char* name;
        std::vector<const char*> inWorking;
        const char* missing; // named by the failure to load from the working folder
    };
    const Case cases[] = {
        {"the dark picture and the stones", {kShadowFile, kFirstStoneFile}, kBackgroundFile},
        {"the dark picture alone", {kShadowFile}, kFirstStoneFile},
        {"a stone alone", {kFirstStoneFile}, kShadowFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir prefix;
        for (const char* folder : {"work", "bin", "share/antsim"})
            fs::create_directories(prefix.path() / folder);
        for (const char* file : {kBackgroundFile, kShadowFile, kFirstStoneFile})
            prefix.CopyGenerated(file, std::string("share/antsim/") + file);
        for (const char* file : c.inWorking)
            prefix.CopyGenerated(file, std::string("work/") + file);
        const TWorkingFolder working(prefix.path() / "work");
        const std::string found = FindDataFolder(prefix.path() / "bin");
        EXPECT_EQ(found, ".");
        EXPECT_EQ(DataFolderNote(found), "");
        TWorldPicturesPtr pictures;
        const TStatus status = LoadWorldPictures(found, pictures);
        ASSERT_FALSE(status);
        EXPECT_NE(status.Message().find(c.missing), std::string::npos) << status.Message();
    }
    const std::string installed = "/usr/share/antsim";
    EXPECT_NE(DataFolderNote(installed).find("\"" + installed + "\""), std::string::npos) << DataFolderNote(installed);
}
