/*
 * Checks who closes a file descriptor given to an IHandle: the object owns it, closes it when
 * another value replaces it or when the last reference goes, and leaves it open when the same
 * value is set again.
 */
#include "framework/systeme/I_Handle.h"

#include <gtest/gtest.h>

#include "platform/fichiers/Descripteur.h"
#include "platform/systeme/Processus.h"

namespace ql::test_I_Handle {
namespace {

// A real descriptor: the test program's own file, opened for reading.
int OuvrirDescripteurDeTest() { return platform::OuvrirDescripteurLecture(platform::CheminExecutable()); }

TEST(ObjHandle, TheHeldDescriptorIsClosedWhenReplacedOrReleasedOnly) {
  const int premier = OuvrirDescripteurDeTest();
  IPtr<IHandle> handle = CreerHandle(premier);
  EXPECT_EQ(handle->GetHandle(), premier);

  handle->SetHandle(premier);  // the same one: kept open
  EXPECT_TRUE(platform::DescripteurOuvert(premier));

  const int second = OuvrirDescripteurDeTest();
  handle->SetHandle(second);
  EXPECT_FALSE(platform::DescripteurOuvert(premier));
  EXPECT_TRUE(platform::DescripteurOuvert(second));
  EXPECT_EQ(handle->GetHandle(), second);

  handle = nullptr;
  EXPECT_FALSE(platform::DescripteurOuvert(second));
}

TEST(ObjHandle, NoHandleHeldClosesNothing) {
  // This descriptor is never given to the handle object. It shows that releasing an invalid handle
  // closes no unrelated descriptor, and the test has to close it itself.
  const int descripteur = OuvrirDescripteurDeTest();
  IPtr<IHandle> handle = CreerHandle(kHandleInvalide);
  handle->SetHandle(kHandleInvalide);
  handle = nullptr;
  EXPECT_TRUE(platform::DescripteurOuvert(descripteur));
  platform::FermerDescripteur(descripteur);
}

}  // namespace
}  // namespace ql::test_I_Handle
