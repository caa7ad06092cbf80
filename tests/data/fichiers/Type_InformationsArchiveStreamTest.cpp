/*
 * Checks that the optional fields of an archive entry's information start unset, that setting one
 * raises its own flag, and that a file's last write time is read through an open stream into
 * packed DOS form.
 */
#include "data/fichiers/Type_InformationsArchiveStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/base/Flux.h"
#include "framework/systeme/QLFile.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_Type_InformationsArchiveStream {
namespace {

TEST(Type_InformationsArchiveStream, FlagsFollowTheSetters) {
  TypeInformationsArchiveStream infos;
  EXPECT_FALSE(infos.AvecBaseDirectory || infos.AvecDerniereModification || infos.AvecAttributsExternes);
  infos.SetBaseDirectory(u"/données/bases");
  EXPECT_TRUE(infos.AvecBaseDirectory);
  EXPECT_EQ(infos.BaseDirectory, u"/données/bases");
  EXPECT_FALSE(infos.AvecDerniereModification);
}

TEST(Type_InformationsArchiveStream, LastWriteTimeInThePackedDosForm) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "base.ndb";
  // The temporary stream closes at the end of this statement, so its write cannot disturb the time
  // set below.
  std::ofstream(chemin) << "x";
  const String nom = Utf8VersString(chemin.string());
  // 2025-08-09 14:03:06 local time.
  const TDateTime date = HorodatageUtcMsEnDateTime(SystemTimeEnHorodatageUtcMs({2025, 8, 0, 9, 14, 3, 6, 0}), true);
  TFile::SetLastWriteTime(nom, date);
  TFileStream flux(nom, fmOpenRead);
  TypeInformationsArchiveStream infos;
  infos.SetDerniereModificationForFileStream(flux);
  // The date is (45 << 9) | (8 << 5) | 9 = 0x5B09, with years counted from 1980; the time is (14
  // << 11) | (3 << 5) | (6 / 2) = 0x7063, as seconds are kept in steps of two.
  EXPECT_TRUE(infos.AvecDerniereModification);
  // What Python's zipfile stores for (2025, 8, 9, 14, 3, 6).
  EXPECT_EQ(infos.DerniereModification, 0x5B097063u);
}

}  // namespace
}  // namespace ql::test_Type_InformationsArchiveStream
