// velmora-run takes a project where it takes a catapult file: it throws the
// catapult the project holds, and refuses one it cannot open with why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Project.h"
#include "VelmoraRunProcess.h"
#include "WholeFile.h"

namespace {

using namespace velmora_run_test;

class VelmoraRunProject : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-run-project-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // A project holding the sample catapult's text, its version as given.
  std::string Project(int version) const {
    velmora::TProject project;
    project.Catapult = ReadAll(std::string(SAMPLES_DIR) + "/SpringUp.cat");
    std::string text = velmora::ProjectText(project);
    const std::string current = "\"version\": " + std::to_string(velmora::kProjectVersion);
    text.replace(text.find(current), current.size(), "\"version\": " + std::to_string(version));
    const std::string path = (Folder / "Event.velmora").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path Folder;
};

TEST_F(VelmoraRunProject, AProjectThrowsTheCatapultItHolds) {
  const std::string project = Project(velmora::kProjectVersion);
  for (const char* options : {"", "--summary ", "--converged --format=json "}) {
    const TRunResult fromProject = VelmoraRun(options + project);
    const TRunResult fromFile = VelmoraRun(options + std::string(SAMPLES_DIR) + "/SpringUp.cat");
    EXPECT_EQ(fromProject.status, 0) << fromProject.err;
    EXPECT_EQ(fromProject.out, fromFile.out) << options;
    EXPECT_EQ(fromProject.err, "");
  }
  const TRunResult piped = VelmoraRun("- < " + project);
  EXPECT_EQ(piped.out, VelmoraRun(std::string(SAMPLES_DIR) + "/SpringUp.cat").out);
}

TEST_F(VelmoraRunProject, AProjectOfANewerVersionIsRefusedWithTheReason) {
  const std::string project = Project(velmora::kProjectVersion + 1);
  const TRunResult run = VelmoraRun(project);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velmora-run: " + project +
                         " was not opened: it was saved by a newer Velmora (project version " +
                         std::to_string(velmora::kProjectVersion + 1) +
                         "; this one opens versions 1 to " +
                         std::to_string(velmora::kProjectVersion) + ")\n");
}

}  // namespace
