// The report's values of the catapult: which drag the throw met is said
// beside the values of both drags.
#include <gtest/gtest.h>

#include <algorithm>

#include "DesignedSetup.h"
#include "ReportContents.h"
#include "SetupChanges.h"

namespace velmora {
namespace {

TEST(ReportSetup, TheDragLawStandsBeforeTheQuadraticDragsValues) {
  const struct {
    TDragLaw Law;
    const char* Line;
  } cases[] = {
      {TDragLaw::AsSpecified, "Drag law: as specified"},
      {TDragLaw::Quadratic, "Drag law: quadratic"},
  };
  for (const auto& c : cases) {
    TSetupData page = DesignedSetup();
    page.DragLaw = c.Law;
    const std::vector<std::string> setup =
        ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {}).Setup;
    EXPECT_EQ(std::count(setup.begin(), setup.end(), c.Line), 1) << c.Line;
    const auto law = std::find(setup.begin(), setup.end(), c.Line);
    ASSERT_NE(law, setup.end()) << c.Line;
    ASSERT_NE(law + 1, setup.end());
    EXPECT_EQ((law + 1)->rfind(std::string(EntryShortName(TEntry::DragCd)) + ":", 0), 0u)
        << *(law + 1);
    // Every entry still has its own line.
    EXPECT_EQ(setup.size(), static_cast<size_t>(kEntryCount) + 1);
  }
}

}  // namespace
}  // namespace velmora
