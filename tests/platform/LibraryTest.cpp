#include <string>

#include "TestSupport.h"
#include "platform/Platform.h"

namespace {

TEST(LibraryLoading, MissingLibraryGivesAnEmptyHandle) {
  EXPECT_EQ(LoadLibraryByName("NoSuchQuelmLibrary"), nullptr);
  EXPECT_EQ(FindLibrarySymbol(nullptr, "x"), nullptr);
  FreeLibraryHandle(nullptr);
}

TEST(LibraryLoading, APathIsNeverTakenAsAName) {
  // Only a base name is searched; a name that carries a folder is refused.
  EXPECT_EQ(LoadLibraryByName("./libc"), nullptr);
  EXPECT_EQ(LoadLibraryByName(""), nullptr);
}

}  // namespace
