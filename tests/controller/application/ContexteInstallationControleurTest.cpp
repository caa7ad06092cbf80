#include "controller/application/ContexteInstallationControleur.h"

#include <gtest/gtest.h>

#include "controller/journaux/JournalException.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql::test_ContexteInstallationControleur {
namespace {

TPorteeEnregistrements RienAInstaller(TContexteInstallationControleur& AContexte) {
  return TPorteeEnregistrements(AContexte.Dictionnaire);
}

// One line of a table, as the root's: its declaration.
struct TLigne {
  const TypeDeclarationInstallateur* Declaration;
};

constexpr TypeDeclarationInstallateur kFaitPersistance{u"InstallerA", RienAInstaller, {siPersistance}, {}};
constexpr TypeDeclarationInstallateur kLitPersistance{u"InstallerB", RienAInstaller, {siEnvoiMail}, {siPersistance}};
constexpr TypeDeclarationInstallateur kFaitAussiPersistance{u"InstallerC", RienAInstaller, {siPersistance}, {}};

// The check the root's table passes when compiling: an output read only
// after an earlier line made it, and made once.
constexpr TLigne kDansLOrdre[] = {{&kFaitPersistance}, {&kLitPersistance}};
constexpr TLigne kLuAvantDEtreFait[] = {{&kLitPersistance}, {&kFaitPersistance}};
constexpr TLigne kFaitDeuxFois[] = {{&kFaitPersistance}, {&kFaitAussiPersistance}, {&kLitPersistance}};
static_assert(SortiesInstallationOrdonnees(kDansLOrdre));
static_assert(!SortiesInstallationOrdonnees(kLuAvantDEtreFait));
static_assert(!SortiesInstallationOrdonnees(kFaitDeuxFois));

class ContexteInstallationControleur : public ::testing::Test {
 protected:
  TDictionnaireExtensions FDictionnaire;
  TComposantsControleur FComposants;
  TContexteInstallationControleur FContexte{FDictionnaire, FComposants};
};

// An installer reads what an earlier one made, through its declaration;
// reading an output it does not declare, or one not made yet, or making one
// twice or one it does not declare, raises at once naming the installer and
// the output, instead of handing a nil on.
TEST_F(ContexteInstallationControleur, AnOutputIsReadOnlyAsDeclaredAndOnceMade) {
  const IPtr<IJournalException> journal = Creer<TJournalException>(u"");
  FContexte.EnCours = &kLitPersistance;
  try {
    static_cast<void>(FContexte.Prendre<siPersistance>());
    ADD_FAILURE() << "read before it was made";
  } catch (const ESortieInstallation& e) {
    EXPECT_EQ(e.Message(), u"L'installateur InstallerB lit le composant Persistance, qui n'est pas encore fait");
  }
  try {
    static_cast<void>(FContexte.Prendre<siJournalException>());
    ADD_FAILURE() << "read without being declared";
  } catch (const ESortieInstallation& e) {
    EXPECT_EQ(e.Message(), u"L'installateur InstallerB lit ou fait le composant JournalException sans le déclarer");
  }
  EXPECT_THROW(FContexte.Donner<siJournalException>(journal), ESortieInstallation);

  FContexte.EnCours = &kFaitPersistance;
  EXPECT_THROW(FContexte.Donner<siEnvoiMail>(nullptr), ESortieInstallation);
  FContexte.EnCours = nullptr;
  EXPECT_EQ(FContexte.Donner<siJournalException>(journal), journal);
  FContexte.EnCours = &kFaitPersistance;
  static_cast<void>(FContexte.Donner<siPersistance>(nullptr));
  try {
    static_cast<void>(FContexte.Donner<siPersistance>(nullptr));
    ADD_FAILURE() << "made twice";
  } catch (const ESortieInstallation& e) {
    EXPECT_EQ(e.Message(), u"L'installateur InstallerA fait le composant Persistance, déjà fait");
  }
  // Made (nil here): the reader that declares it gets what was made.
  FContexte.EnCours = &kLitPersistance;
  EXPECT_EQ(FContexte.Prendre<siPersistance>(), nullptr);
  FContexte.EnCours = nullptr;
  EXPECT_EQ(FContexte.Consulter<siJournalException>(), journal);
  EXPECT_EQ(FContexte.Consulter<siEnvoiMail>(), nullptr);
}

}  // namespace
}  // namespace ql::test_ContexteInstallationControleur
