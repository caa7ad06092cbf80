/*
 * Drives the certificate picker, viewer and import as a user would, and checks the answers against
 * the store's folder and the openssl command. Each test queues its steps on a pilot before the
 * blocking call; the dialogs use up the steps in order, and the pilot's record is checked
 * afterwards. FMagasins belongs to the fixture, so it exists before a test body opens a store and
 * is destroyed after it. The thumbprint links the parts: openssl prints it, the viewer displays it
 * and the store names the certificate's file after it.
 */
#include "gui/dialogues/DialoguesCertificats.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/gui/PiloteDialogues.h"

namespace ql::test_DialoguesCertificats {
namespace {

namespace fs = std::filesystem;

// What openssl prints of a file (its standard output, joined).
std::string Openssl(const std::vector<std::string>& AArguments, int* AStatut = nullptr) {
  std::vector<std::string> arguments = {"openssl"};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  // Going through env finds openssl on the PATH. The list starts with the program's own name, so
  // {"pkey", "-in", f} is run as: env openssl pkey -in f.
  platform::TProcessusEnfant openssl("/usr/bin/env", [&] {
    std::vector<std::string> tout = {"env"};
    tout.insert(tout.end(), arguments.begin(), arguments.end());
    return tout;
  }());
  std::string sortie;
  while (std::optional<std::string> ligne = openssl.LireLigne()) sortie += *ligne;
  // The output is read to its end first, then the exit status is collected.
  const int statut = openssl.Attendre();
  if (AStatut != nullptr) *AStatut = statut;
  return sortie;
}

// "AB:CD:..." as openssl's fingerprint prints it.
std::string EmpreinteSha1Openssl(const fs::path& AFichier) {
  const std::string sortie = Openssl({"x509", "-noout", "-fingerprint", "-sha1", "-in", AFichier.string()});
  // Keeps what follows the equals sign. Without one, find returns npos, npos + 1 wraps to 0 and
  // the whole output comes back, so an openssl error message would show up in the failed
  // comparison.
  return sortie.substr(sortie.find('=') + 1);
}

// Every label of a dialog, in order.
QStringList Etiquettes(QWidget* ADialogue) {
  QStringList textes;
  // findChildren also goes down into nested widgets, so labels inside group boxes or frames are
  // included.
  for (const QLabel* etiquette : ADialogue->findChildren<QLabel*>()) textes << etiquette->text();
  return textes;
}

// The file dialog answered as a user would: the path typed into its name
// field, then Enter.
void TaperFichier(QWidget* ADialogue, const fs::path& AChemin) {
  // "fileNameEdit" is the object name in Qt's own file dialog; a native system dialog has no such
  // child and would fail the next line.
  auto* nom = ADialogue->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(nom, nullptr);
  nom->setFocus();
  QTest::keyClicks(nom, QString::fromStdString(AChemin.string()));
  QTest::keyClick(nom, Qt::Key_Return);
}

void TaperMotDePasse(QWidget* ADialogue, const QString& AMotDePasse) {
  // Takes a line edit without naming it, so it suits a prompt with a single field.
  auto* saisie = ADialogue->findChild<QLineEdit*>();
  ASSERT_NE(saisie, nullptr);
  EXPECT_EQ(saisie->echoMode(), QLineEdit::Password);
  QTest::keyClicks(saisie, AMotDePasse);
  QTest::mouseClick(test::BoutonDeLegende(ADialogue, "OK"), Qt::LeftButton);
}

class DialoguesCertificats : public testing::Test {
 protected:
  // Uses the same store name and flag as the tests' OuvrirMagasinCertificats calls, so the folder
  // inspected is that of the store under test.
  fs::path DossierMagasin() const { return fs::path(StringVersUtf8(DossierMagasinCertificats(u"MY", true))); }
  size_t NombreFichiersMagasin() const {
    // The folder may not exist yet, and directory_iterator would throw on it; a missing folder
    // counts as 0 files.
    if (!fs::exists(DossierMagasin())) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(DossierMagasin()), fs::directory_iterator()));
  }
  TMagasinsCertificatsDeTest FMagasins;
};

TEST_F(DialoguesCertificats, ThePickerListsTheStoresCertificatesAndAnswersThePickedOneOrNilOnCancel) {
  FMagasins.Installer(u"MY", true, "rsa-chiffrement.crt");
  FMagasins.Installer(u"MY", true, "rsa-signature.crt");
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
  QStringList sujets;
  test::TPiloteDialogues pilote;
  // First run: the subjects are copied while the dialog is open, since the list may be gone once
  // the call returns.
  pilote.Puis([&](QWidget* ADialogue) {
    auto* liste = ADialogue->findChild<QTreeWidget*>("certificats");
    ASSERT_NE(liste, nullptr);
    for (int i = 0; i < liste->topLevelItemCount(); ++i) sujets << liste->topLevelItem(i)->text(0);
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, "Annuler"), Qt::LeftButton);
  });
  EXPECT_EQ(ChoisirCertificatDansMagasin(magasin, nullptr), nullptr);
  EXPECT_EQ(pilote.Vus().at(0).Titre, "Sélectionner un certificat");
  ASSERT_EQ(sujets.size(), 2);
  // The subjects are joined before the search, so the order in which the store lists them does not
  // matter.
  EXPECT_TRUE(sujets.join("|").contains("rsa-chiffrement"));
  EXPECT_TRUE(sujets.join("|").contains("rsa-signature"));

  // OK stays disabled until a line is picked; a click on the signature's line, then OK.
  bool okDesactive = false;
  pilote.Puis([&](QWidget* ADialogue) {
    auto* liste = ADialogue->findChild<QTreeWidget*>("certificats");
    ASSERT_NE(liste, nullptr);
    // Read before the click on a line, as that click is what enables the button.
    okDesactive = !test::BoutonDeLegende(ADialogue, "OK")->isEnabled();
    for (int i = 0; i < liste->topLevelItemCount(); ++i) {
      QTreeWidgetItem* ligne = liste->topLevelItem(i);
      if (ligne->text(0).contains("rsa-signature")) {
        // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the tree widget itself.
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(ligne).center());
      }
    }
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, "OK"), Qt::LeftButton);
  });
  const IPtr<ICertificat> choisi = ChoisirCertificatDansMagasin(magasin, nullptr);
  EXPECT_TRUE(okDesactive);
  ASSERT_NE(choisi, nullptr);
  // The expected certificate is loaded separately, so the two are compared by thumbprint and not
  // by pointer.
  EXPECT_EQ(choisi->Empreinte(kAlgorithmeEmpreinteSHA1),
            CertificatTLSDeTest("rsa-signature.crt")->Empreinte(kAlgorithmeEmpreinteSHA1));
}

TEST_F(DialoguesCertificats, TheViewerShowsTheSubjectAndTheThumbprintOpensslPrintsAndNothingToEdit) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  QStringList textes;
  // Starts at -1 so that a step that never ran cannot pass for a dialog with 0 fields.
  int editables = -1;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    textes = Etiquettes(ADialogue);
    editables = static_cast<int>(ADialogue->findChildren<QLineEdit*>().size());
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, "Fermer"), Qt::LeftButton);
  });
  AfficherCertificat(certificat, nullptr);
  ASSERT_EQ(pilote.Vus().size(), 1u);
  EXPECT_EQ(pilote.Vus()[0].Titre, "Certificat");
  EXPECT_EQ(editables, 0);
  const QString tout = textes.join("\n");
  EXPECT_TRUE(tout.contains("CN=rsa-chiffrement")) << tout.toStdString();
  EXPECT_TRUE(tout.contains("Autorite RSA"));
  // The dialog shows the certificate of the .pem file while openssl reads the .crt, so the two
  // must hold the same certificate.
  EXPECT_TRUE(tout.contains(QString::fromStdString(EmpreinteSha1Openssl(DossierPkiTLS() / "rsa-chiffrement.crt"))));
  EXPECT_TRUE(tout.contains("Chiffrement de clés"));
  EXPECT_TRUE(tout.contains("Authentification du client"));
  EXPECT_TRUE(tout.contains("Vous avez une clé privée qui correspond à ce certificat."));
}

TEST_F(DialoguesCertificats, ImportingAContainerAsksThePasswordAgainAfterAWrongOneAndStoresItWithItsKey) {
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
  QString etiquetteMotDePasse;
  test::TPiloteDialogues pilote;
  // Five steps for one import: the file, a wrong password, its error box, the right password, the
  // success box. The import must return to the password prompt by itself, without asking for the
  // file again.
  pilote.Puis([&](QWidget* ADialogue) { TaperFichier(ADialogue, DossierPkiTLS() / "rsa-chiffrement.p12"); })
      .Puis([&](QWidget* ADialogue) {
        etiquetteMotDePasse = Etiquettes(ADialogue).join("");
        TaperMotDePasse(ADialogue, "mauvais");
      })
      .Cliquer("OK")
      .Puis([&](QWidget* ADialogue) { TaperMotDePasse(ADialogue, "secret"); })
      .Cliquer("OK");
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import de certificats", magasin, true), 1);
  ASSERT_EQ(pilote.Vus().size(), 5u);
  EXPECT_TRUE(pilote.ScriptFini());
  EXPECT_EQ(pilote.Vus()[0].Titre, "Import de certificats");
  EXPECT_EQ(pilote.Vus()[1].Titre, "Mot de passe");
  EXPECT_TRUE(etiquetteMotDePasse.contains("rsa-chiffrement.p12"));
  EXPECT_EQ(pilote.Vus()[2].Texte, "Le mot de passe est incorrect. Saisissez le mot de passe du fichier.");
  EXPECT_EQ(pilote.Vus()[4].Texte, "L'importation a réussi : 1 certificat(s) ajouté(s).");

  const std::string empreinte = EmpreinteSha1Openssl(DossierPkiTLS() / "rsa-chiffrement.crt");
  std::string nom = empreinte;
  // openssl separates the bytes with colons and the file name does not: "AB:CD" becomes "ABCD".
  std::erase(nom, ':');
  fs::path fichier;
  for (const auto& entree : fs::directory_iterator(DossierMagasin())) {
    // The comparison ignores case, so the test does not depend on whether the store writes the
    // name in upper or lower case.
    if (QString::fromStdString(entree.path().filename().string()).compare(QString::fromStdString(nom + ".pem"),
                                                                         Qt::CaseInsensitive) == 0) {
      fichier = entree.path();
    }
  }
  ASSERT_FALSE(fichier.empty()) << nom;
  // The file also holds the private key, so exactly owner read and write (0600) is required; one
  // more bit for group or others fails.
  EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EmpreinteSha1Openssl(fichier), empreinte);
  int statut = -1;
  (void)Openssl({"pkey", "-in", fichier.string(), "-noout"}, &statut);
  // openssl pkey exits with 0 only if it could load a key, which shows that the key was stored
  // with the certificate.
  EXPECT_EQ(statut, 0);
}

TEST_F(DialoguesCertificats, ImportRefusesAnOversizedFileOrOneWithoutCertificateAndCancelAddsNothing) {
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
  const size_t avant = NombreFichiersMagasin();
  const TDossierTemporaireTest dossier;
  const fs::path gros = dossier.Chemin() / "gros.pem";
  {
    std::string octets = test::ContenuFichier(DossierPkiTLS() / "rsa-chiffrement.crt");
    // One byte over the limit: 1048577 against 1048576. The content begins with a valid
    // certificate, so size alone is the reason for the refusal.
    octets.resize(1024 * 1024 + 1, '\n');
    std::ofstream(gros, std::ios::binary) << octets;
  }
  const fs::path texte = dossier.Chemin() / "texte.cer";
  std::ofstream(texte) << "bonjour\n";
  test::TPiloteDialogues pilote;
  // The steps serve four imports: two dialogs for the oversized file, two for the text file, two
  // for the container cancelled at its password and one for the cancelled file dialog, hence the 7
  // expected below.
  pilote.Puis([&](QWidget* ADialogue) { TaperFichier(ADialogue, gros); })
      .Cliquer("OK")
      .Puis([&](QWidget* ADialogue) { TaperFichier(ADialogue, texte); })
      .Cliquer("OK")
      .Puis([&](QWidget* ADialogue) { TaperFichier(ADialogue, DossierPkiTLS() / "rsa-chiffrement.p12"); })
      .Cliquer("Annuler")
      .Cliquer("Annuler");
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import", magasin, true), 0);
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import", magasin, true), 0);
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import", magasin, true), 0);
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import", magasin, true), 0);
  ASSERT_EQ(pilote.Vus().size(), 7u);
  EXPECT_TRUE(pilote.ScriptFini());
  // The even places 0, 2, 4 and 6 of the record are the file dialogs; 1 and 3 are the error boxes
  // and 5 is the password prompt.
  EXPECT_EQ(pilote.Vus()[1].Texte, "Le fichier gros.pem est trop grand pour être un certificat (plus de 1048576 octets).");
  EXPECT_EQ(pilote.Vus()[1].Icone, QMessageBox::Critical);
  EXPECT_TRUE(pilote.Vus()[3].Texte.startsWith("Le fichier texte.cer ne contient aucun certificat lisible : "));
  EXPECT_EQ(pilote.Vus()[5].Titre, "Mot de passe");
  // Compared with the count taken before the imports, so a leftover file would show even if the
  // store did not list it.
  EXPECT_EQ(NombreFichiersMagasin(), avant);
  EXPECT_TRUE(magasin->Certificats().empty());
}

TEST_F(DialoguesCertificats, AStoreThatCannotBeWrittenShowsItsFailureAndNothingMoreIsAdded) {
  const IPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
  // The place of the certificate's file is taken by a folder: the store
  // cannot write it, whoever runs the test.
  std::string nom = EmpreinteSha1Openssl(DossierPkiTLS() / "rsa-chiffrement.crt");
  std::erase(nom, ':');
  fs::create_directories(DossierMagasin());
  // Both the lower-case name and openssl's own case are blocked, so the write fails whichever of
  // the two the store uses.
  fs::create_directory(DossierMagasin() / (QString::fromStdString(nom).toLower().toStdString() + ".pem"));
  fs::create_directory(DossierMagasin() / (nom + ".pem"));
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) { TaperFichier(ADialogue, DossierPkiTLS() / "rsa-chiffrement.crt"); })
      .Cliquer("OK");
  EXPECT_EQ(ImporterCertificatsAvecAssistant(nullptr, u"Import", magasin, true), 0);
  ASSERT_EQ(pilote.Vus().size(), 2u);
  EXPECT_TRUE(pilote.Vus()[1].Texte.startsWith("Échec de l'ajout d'un certificat")) << pilote.Vus()[1].Texte.toStdString();
  // The two folders are still there with their .pem names, and the store must not list them as
  // certificates.
  EXPECT_TRUE(magasin->Certificats().empty());
}

}  // namespace
}  // namespace ql::test_DialoguesCertificats
