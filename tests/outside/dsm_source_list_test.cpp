// Our DSM's list of sources, before any is open: the source by the identity it
// gives itself, nothing where the DSM finds no source file, and nothing after
// the one source. Built for Linux and Windows alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "twain_link.h"

namespace {

TEST(DsmSourceList, ListsTheSourceByItsIdentityAndNothingWhereThereIsNone) {
  TwainLink link;
  std::string error;
  ASSERT_TRUE(link.Load(std::string(SNAPSRC_BIN_DIR) + "/" + SNAPSRC_TEST_DSM, &error)) << error;
  ASSERT_EQ(link.OpenManager(nullptr), TWRC_SUCCESS);
  TempDir dir;
  const struct {
    std::string source;
    std::vector<std::string> listed;
  } cases[] = {
      {std::string(SNAPSRC_BIN_DIR) + "/SNAPSRC.DS", {"KiddoSnap - Transfer Photos to PC"}},
      {dir.File("missing.ds"), {}},
      // A file that is no loadable library is no source either.
      {dir.File("broken.ds"), {}},
  };
  WriteTextFile(dir.File("broken.ds"), "not a library");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ScopedEnvironment env;
    env.Set("TWAINDSM_SOURCE", c.source);
    std::vector<TW_IDENTITY> listed;
    ASSERT_EQ(link.ListSources(&listed), TWRC_SUCCESS);
    std::vector<std::string> names;
    for (const TW_IDENTITY& each : listed) {
      names.push_back(each.ProductName);
      EXPECT_EQ(each.Id, 0u) << "ids are given when a source opens";
    }
    EXPECT_EQ(names, c.listed);
  }
  EXPECT_EQ(link.CloseManager(), TWRC_SUCCESS);
}

}  // namespace
