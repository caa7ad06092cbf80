/*
 * Opens the permissions editor on SDDL strings, works its boxes through a scripted pilot and
 * compares the string that comes back. Editer answers whether a descriptor was applied, and the
 * string is expected to change only then. It blocks until the dialog closes, so the steps are
 * queued beforehand; a click that opens a second dialog runs the next step inside the current one.
 * The boxes are found by object names ending in a right's index in DroitsReservation, so the order
 * of that list matters.
 */
#include "gui/dialogues/EditeurSddl.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <string>

#include "platform/reseau/Sddl.h"
#include "tests/gui/PiloteDialogues.h"

namespace ql::test_EditeurSddl {
namespace {

// The rights of an URL reservation, offered on the general page.
std::vector<SI_ACCESS> DroitsReservation() {
  // Index 0 gives "autoriser-0" and "refuser-0" for GX, index 1 the same pair for GW. The third
  // right is marked specific, not general, and must not appear on the page.
  return {{{}, platform::kDroitGenericExecute, u"Écouter", SI_ACCESS_GENERAL},
          {{}, platform::kDroitGenericWrite, u"Déléguer", SI_ACCESS_GENERAL},
          {{}, platform::kDroitGenericAll, u"Avancé seulement", SI_ACCESS_SPECIFIC}};
}

// A local group named unlike every user (a name of both is the user's):
// the test user's own group when it is one, else the first such group.
struct TGroupe {
  // Left empty when no suitable group exists; callers have to check it before use.
  std::string Nom;
  std::string Sid;
};
TGroupe GroupeDeTest() {
  // getpwnam returning null means that no user bears the group's name, so typing that name can
  // only mean the group.
  if (const group* groupe = getgrgid(getegid()); groupe != nullptr && getpwnam(groupe->gr_name) == nullptr) {
    return {groupe->gr_name, platform::SidGroupeLocal(groupe->gr_gid)};
  }
  TGroupe trouve;
  // Rewinds the group database, so the search starts at its first entry whatever was read before.
  setgrent();
  while (const group* groupe = getgrent()) {
    if (getpwnam(groupe->gr_name) == nullptr) {
      // The name is copied into a std::string, because the C library may overwrite its entry at
      // the next call.
      trouve = {groupe->gr_name, platform::SidGroupeLocal(groupe->gr_gid)};
      break;
    }
  }
  endgrent();
  return trouve;
}

QCheckBox* Case(QWidget* ADialogue, const char* ANom) {
  auto* coche = ADialogue->findChild<QCheckBox*>(ANom);
  // ASSERT needs a function returning void, so a missing box is recorded as a failure and null is
  // returned.
  EXPECT_NE(coche, nullptr) << ANom;
  return coche;
}

void Cliquer(QWidget* ADialogue, const QString& ALegende) {
  QAbstractButton* bouton = test::BoutonDeLegende(ADialogue, ALegende);
  ASSERT_NE(bouton, nullptr) << ALegende.toStdString();
  QTest::mouseClick(bouton, Qt::LeftButton);
}

// Types an account's name into the prompt "Ajouter..." opens, then OK.
test::TPiloteDialogues::TAction TaperCompte(const QString& ANom) {
  // The name is captured by value: the step runs later, when the argument of TaperCompte may no
  // longer exist.
  return [ANom](QWidget* ADialogue) {
    auto* saisie = ADialogue->findChild<QLineEdit*>();
    ASSERT_NE(saisie, nullptr);
    QTest::keyClicks(saisie, ANom);
    Cliquer(ADialogue, "OK");
  };
}

TEST(EditeurSddl, ClosingWithoutAChangeAnswersFalseAndLeavesTheSddl) {
  const IPtr<TEditeurSddl> editeur = Creer<TEditeurSddl>();
  String sddl = u"D:(A;;GX;;;S-1-5-32-545)";
  QStringList comptes;
  QStringList droits;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    auto* liste = ADialogue->findChild<QListWidget*>("comptes");
    ASSERT_NE(liste, nullptr);
    for (int i = 0; i < liste->count(); ++i) comptes << liste->item(i)->text();
    for (const QLabel* etiquette : ADialogue->findChildren<QLabel*>()) droits << etiquette->text();
    // The account's listen right is shown allowed.
    EXPECT_TRUE(Case(ADialogue, "autoriser-0")->isChecked());
    EXPECT_FALSE(Case(ADialogue, "autoriser-1")->isChecked());
    // Apply stays disabled as long as nothing has been changed.
    EXPECT_FALSE(test::BoutonDeLegende(ADialogue, "Appliquer")->isEnabled());
    Cliquer(ADialogue, "OK");
  });
  EXPECT_FALSE(editeur->Editer(nullptr, u"http://+:8080/castellan/", sddl, DroitsReservation()));
  // The SID must keep its numeric form. An applied descriptor is written with the alias BU
  // instead, as the next test shows, so this also proves that nothing was rewritten.
  EXPECT_EQ(sddl, u"D:(A;;GX;;;S-1-5-32-545)");
  ASSERT_EQ(pilote.Vus().size(), 1u);
  EXPECT_EQ(pilote.Vus()[0].Titre, "Autorisations pour http://+:8080/castellan/");
  EXPECT_EQ(comptes, QStringList({"BUILTIN\\Utilisateurs"}));
  // Only the general rights are offered.
  EXPECT_TRUE(droits.contains("Écouter"));
  EXPECT_TRUE(droits.contains("Déléguer"));
  EXPECT_FALSE(droits.contains("Avancé seulement"));
}

TEST(EditeurSddl, GrantingListenToTheUsersGroupAndApplyingWritesItsAllowEntryAndADenyBoxItsDenyEntry) {
  const TGroupe groupe = GroupeDeTest();
  ASSERT_FALSE(groupe.Nom.empty());
  const std::string& sidGroupe = groupe.Sid;
  const IPtr<TEditeurSddl> editeur = Creer<TEditeurSddl>();
  String sddl = u"D:(A;;GX;;;S-1-5-32-545)";
  int nombreComptes = -1;
  int ligneCourante = -1;
  bool appliquerActif = false;
  // Starts at true, the opposite of what is expected, so a step that did not reach the reading
  // fails the test.
  bool appliquerApres = true;
  test::TPiloteDialogues pilote;
  // Each click on "Ajouter..." returns once its prompt (and the refusal of
  // an unknown name) is answered by the steps queued after this one.
  pilote
      .Puis([&](QWidget* ADialogue) {
        // The first click is answered by the step typing the group's name, the second by the one
        // typing the unknown name and then by the OK on its refusal.
        Cliquer(ADialogue, "Ajouter...");
        Cliquer(ADialogue, "Ajouter...");
        auto* liste = ADialogue->findChild<QListWidget*>("comptes");
        ASSERT_NE(liste, nullptr);
        nombreComptes = liste->count();
        ligneCourante = liste->currentRow();
        // Both boxes act on the selected account, which is the group just added, and not on the
        // one listed first.
        QTest::mouseClick(Case(ADialogue, "autoriser-0"), Qt::LeftButton);
        QTest::mouseClick(Case(ADialogue, "refuser-1"), Qt::LeftButton);
        appliquerActif = test::BoutonDeLegende(ADialogue, "Appliquer")->isEnabled();
        Cliquer(ADialogue, "Appliquer");
        // Applying takes the changes in, so the button must be disabled again.
        appliquerApres = test::BoutonDeLegende(ADialogue, "Appliquer")->isEnabled();
        Cliquer(ADialogue, "Annuler");
      })
      .Puis(TaperCompte(QString::fromStdString(groupe.Nom)))
      .Puis(TaperCompte("compte-inconnu-de-ce-poste"))
      .Cliquer("OK");
  const bool change = editeur->Editer(nullptr, u"http://+:8080/", sddl, DroitsReservation());
  EXPECT_TRUE(pilote.ScriptFini());
  // In order of opening: the editor, the two account prompts and the refusal, although the editor
  // is the last to close.
  ASSERT_EQ(pilote.Vus().size(), 4u);
  EXPECT_EQ(pilote.Vus()[1].Titre, "Sélectionner des utilisateurs ou des groupes");
  EXPECT_EQ(pilote.Vus()[3].Titre, "Nom introuvable");
  EXPECT_TRUE(pilote.Vus()[3].Texte.contains("« compte-inconnu-de-ce-poste »"));
  // The unknown name added nothing; the group stays selected.
  EXPECT_EQ(nombreComptes, 2);
  EXPECT_EQ(ligneCourante, 1);
  EXPECT_TRUE(appliquerActif);
  EXPECT_FALSE(appliquerApres);
  // Applied, then cancelled: the applied descriptor stays.
  EXPECT_TRUE(change);
  // The deny entry comes first although the allow box was ticked before it, and the numeric SID
  // comes back as BU. The group gets one entry for each kind: GW denied, GX allowed.
  const std::string attendu = "D:(D;;GW;;;" + sidGroupe + ")(A;;GX;;;BU)(A;;GX;;;" + sidGroupe + ")";
  EXPECT_EQ(StringVersUtf8(sddl), attendu);
  // Reading the result and writing it again must give the same text.
  EXPECT_EQ(platform::EcrireSddl(platform::LireSddl(StringVersUtf8(sddl))), attendu);
}

TEST(EditeurSddl, ARefusedSddlIsReportedAndEditerAnswersFalseUnlessANewDescriptorIsApplied) {
  const IPtr<TEditeurSddl> editeur = Creer<TEditeurSddl>();
  // X is not an entry type the editor can read, so it has to open with an error and an empty list.
  const String refuse = u"D:(X;;GX;;;BU)";
  String sddl = refuse;
  QString erreur;
  int comptes = -1;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    // If the label is missing, erreur stays empty and the check on its text fails.
    if (auto* etiquette = ADialogue->findChild<QLabel*>("erreur")) erreur = etiquette->text();
    comptes = ADialogue->findChild<QListWidget*>("comptes")->count();
    Cliquer(ADialogue, "OK");
  });
  EXPECT_FALSE(editeur->Editer(nullptr, u"http://+:8080/", sddl, DroitsReservation()));
  // OK without a change must hand back even an unreadable string as it was.
  EXPECT_EQ(sddl, refuse);
  EXPECT_TRUE(erreur.startsWith("Les autorisations actuelles ne peuvent pas être lues [0x00000057]"))
      << erreur.toStdString();
  EXPECT_EQ(comptes, 0);

  // A new descriptor applied from the empty one replaces it.
  pilote
      .Puis([&](QWidget* ADialogue) {
        Cliquer(ADialogue, "Ajouter...");
        // The added account becomes the selected one, so the box can be ticked straight away.
        QTest::mouseClick(Case(ADialogue, "autoriser-0"), Qt::LeftButton);
        // OK applies pending changes by itself, without a click on "Appliquer" first.
        Cliquer(ADialogue, "OK");
      })
      .Puis(TaperCompte(QString::fromStdString(GroupeDeTest().Nom)));
  EXPECT_TRUE(editeur->Editer(nullptr, u"http://+:8080/", sddl, DroitsReservation()));
  EXPECT_TRUE(pilote.ScriptFini());
  // The refused entry is gone: the new descriptor is built from the empty list, not merged with
  // the old text.
  EXPECT_EQ(StringVersUtf8(sddl), "D:(A;;GX;;;" + GroupeDeTest().Sid + ")");
}

TEST(EditeurSddl, RemovingTheSelectedAccountDropsItsEntriesAndKeepsTheOthers) {
  const IPtr<TEditeurSddl> editeur = Creer<TEditeurSddl>();
  String sddl = u"D:(D;;GW;;;WD)(A;;GX;;;BU)(A;OICI;GA;;;SY)";
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    auto* liste = ADialogue->findChild<QListWidget*>("comptes");
    ASSERT_NE(liste, nullptr);
    // Three entries but two accounts: the SY entry carries the flags OICI and is not listed.
    ASSERT_EQ(liste->count(), 2);
    EXPECT_EQ(liste->item(0)->text(), "Tout le monde");
    // No line has been clicked, so the first account is already selected on opening, and
    // "Supprimer" below acts on it.
    EXPECT_TRUE(Case(ADialogue, "refuser-1")->isChecked());
    Cliquer(ADialogue, "Supprimer");
    EXPECT_EQ(liste->count(), 1);
    Cliquer(ADialogue, "OK");
  });
  EXPECT_TRUE(editeur->Editer(nullptr, u"http://+:8080/", sddl, DroitsReservation()));
  // An entry with inheritance flags is not the dialog's to edit: it stays.
  EXPECT_EQ(StringVersUtf8(sddl), "D:(A;;GX;;;BU)(A;OICI;GA;;;SY)");
}

}  // namespace
}  // namespace ql::test_EditeurSddl
