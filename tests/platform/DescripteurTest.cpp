/*
 * Checks that a descriptor is open after opening and no longer after closing, that -1 is accepted
 * as no descriptor, and that a missing file throws with a Windows operation name and code.
 */
#include "platform/Descripteur.h"

#include <gtest/gtest.h>

#include "platform/ErreurPlateforme.h"
#include "platform/Processus.h"

namespace ql::platform::test_Descripteur {
namespace {

TEST(Descripteur, OpenedThenClosed) {
  // The running program's own file is sure to exist.
  const int descripteur = OuvrirDescripteurLecture(CheminExecutable());
  EXPECT_TRUE(DescripteurOuvert(descripteur));
  FermerDescripteur(descripteur);
  EXPECT_FALSE(DescripteurOuvert(descripteur));
  EXPECT_FALSE(DescripteurOuvert(-1));
  FermerDescripteur(-1);  // left alone
}

TEST(Descripteur, AMissingFileIsReportedWithItsCode) {
  try {
    OuvrirDescripteurLecture("/nonexistent-folder/missing-file");
    ADD_FAILURE() << "opened";
  } catch (const ErreurPlateforme& e) {
    EXPECT_EQ(e.Operation(), "CreateFile");
    EXPECT_EQ(e.Code(), ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ql::platform::test_Descripteur
