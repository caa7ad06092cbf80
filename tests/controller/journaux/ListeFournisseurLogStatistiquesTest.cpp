// The daily transfer of the statistics logs and the encrypted archive, the
// archive checked by an independent reader (tests/fixtures/archive_chiffree.py)
// with the test certificate's private key.
#include "controller/journaux/ListeFournisseurLogStatistiques.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "controller/journaux/ChiffrementArchive.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/traces/TraceurAsyncLogStatistiques.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/journaux/FournisseursLogStatistiquesDeTest.h"
#include "tests/security/secretsbase/ScriptBlocSecretDeTest.h"

namespace ql::test_ListeFournisseurLogStatistiques {
namespace {

using Octets = std::vector<uint8_t>;
namespace fs = std::filesystem;

using test::EcrireOctets;
using test::LireArchive;
using test::TFichiersTemporairesArchive;
using test::TFournisseurDeTest;
using test::TPersistanceCertificatArchive;

std::string Majuscules(std::string ATexte) {
  for (char& c : ATexte) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ATexte;
}

class ListeFournisseurLogStatistiques : public ::testing::Test {
 protected:
  void SetUp() override {
    FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
    fs::create_directories(FTemporaires->FDossier);
    fs::create_directories(Jours());
  }
  fs::path Jours() const { return FDossier.Chemin() / "jours"; }
  fs::path Export() const { return FDossier.Chemin() / "export"; }
  String Texte(const fs::path& AChemin) const { return Utf8VersString(AChemin.string()); }
  // No temporary copy is left, whatever happened.
  void TearDown() override { EXPECT_TRUE(fs::is_empty(FTemporaires->FDossier)); }

  IPtr<TListeFournisseurLogStatistiques> Liste() {
    return Creer<TListeFournisseurLogStatistiques>(nullptr, FJournal, FTemporaires, FGestion, u"Controller", 4);
  }

  TMagasinsCertificatsDeTest FMagasins;
  TDossierTemporaireTest FDossier;
  IPtr<TGestionChiffrementAsymCertificatBasNiveauServeur> FGestion =
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
          Creer<TPersistanceCertificatArchive>(CertificatTLSDeTest("rsa-chiffrement.crt")->Empreinte(kAlgorithmeEmpreinteSHA1)),
          2);
  IPtr<TFichiersTemporairesArchive> FTemporaires = Creer<TFichiersTemporairesArchive>(FDossier.Chemin() / "tmp");
  IPtr<test::TJournalOperationsDeTest> FJournal = Creer<test::TJournalOperationsDeTest>();
};

// The archive, read by the independent reader: an empty file gives no block,
// exactly one block size one block, one byte more a second block of 16
// bytes; the archives of one object share their key, IV and key block.
TEST_F(ListeFournisseurLogStatistiques, ArchivesReadByAnIndependentReader) {
  struct Cas {
    const char* Nom;
    size_t Taille;
    std::vector<std::string> Blocs;  // cipher-text lengths
  };
  const std::vector<Cas> cas = {
      {"vide.log", 0, {}},
      {"juste.log", 0x500000, {std::to_string(0x500000 + 16)}},
      {"plus-un.log", 0x500001, {std::to_string(0x500000 + 16), "16"}},
  };
  TChiffrementArchive archive(FGestion, FTemporaires, kTailleBlocArchiveChiffree, PQL_KX, false);
  const std::string empreinte = Majuscules(test::EmpreinteOpensslSha1("rsa-chiffrement.crt"));
  ASSERT_EQ(empreinte.size(), 40u);
  std::optional<std::map<std::string, std::string>> premiere;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const fs::path clair = Jours() / c.Nom;
    EcrireOctets(clair, c.Taille);
    const fs::path chiffre = FDossier.Chemin() / (std::string(c.Nom) + "s");
    archive.Chiffrer(Texte(clair), u"carte é", Texte(chiffre), SCC_CertificatConfigure);
    std::map<std::string, std::string> lu = LireArchive(chiffre, clair);
    EXPECT_EQ(lu["version"], "1");
    EXPECT_EQ(lu["version2"], "1");
    EXPECT_EQ(lu["produit"], "4");
    EXPECT_EQ(lu["carte"], "carte é");
    EXPECT_EQ(lu["empreinte"], empreinte);
    EXPECT_EQ(lu["md5"], "ok");
    EXPECT_EQ(lu["sha256"], "ok");
    EXPECT_EQ(lu["identique"], "ok");
    EXPECT_EQ(lu["blocs"], std::to_string(c.Blocs.size()));
    for (size_t i = 0; i < c.Blocs.size(); ++i) EXPECT_EQ(lu["bloc" + std::to_string(i)], c.Blocs[i]);
    if (!premiere) premiere = lu;
    for (const char* partage : {"bloc_cle", "cle", "iv"}) EXPECT_EQ(lu[partage], (*premiere)[partage]) << partage;
  }
}

// Writing beside the plain file, and a destination that cannot be written:
// the message names both files, the temporary file goes.
TEST_F(ListeFournisseurLogStatistiques, ADestinationThatCannotBeWrittenRaisesAndLeavesNoTemporaryFile) {
  const fs::path clair = Jours() / "a.log";
  EcrireOctets(clair, 100);
  TChiffrementArchive pres(FGestion, FTemporaires, 64, PQL_KX, true);
  pres.Chiffrer(Texte(clair), u"", Texte(FDossier.Chemin() / "a.logs"), SCC_CertificatConfigure);
  EXPECT_EQ(LireArchive(FDossier.Chemin() / "a.logs", clair)["blocs"], "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(Jours()), fs::directory_iterator()), 1);  // the plain file alone

  TChiffrementArchive archive(FGestion, FTemporaires, 64, PQL_KX, false);
  const fs::path impossible = FDossier.Chemin() / "absent" / "a.logs";
  try {
    archive.Chiffrer(Texte(clair), u"", Texte(impossible), SCC_CertificatConfigure);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    const std::string message = StringVersUtf8(e.Message());
    EXPECT_EQ(message.rfind("Impossible de copier " + FTemporaires->FDossier.string(), 0), 0u) << message;
    EXPECT_NE(message.find(" vers " + impossible.string() + " ("), std::string::npos) << message;
  }
}

TEST_F(ListeFournisseurLogStatistiques, KeepsItsProvidersInOrder) {
  const auto liste = Liste();
  const auto a = Creer<TFournisseurDeTest>(u"A", std::vector<String>{});
  const auto b = Creer<TFournisseurDeTest>(u"B", std::vector<String>{});
  liste->Ajouter(a);
  liste->Ajouter(b);
  ASSERT_EQ(liste->GetNombre(), 2);
  EXPECT_EQ(liste->GetFournisseur(1), IPtr<IFournisseurLogStatistiques>(b));
  EXPECT_THROW(static_cast<void>(liste->GetFournisseur(2)), EArgumentOutOfRangeException);
  liste->Retirer(a);
  EXPECT_EQ(liste->GetFournisseur(0), IPtr<IFournisseurLogStatistiques>(b));
  liste->Vider();
  EXPECT_EQ(liste->GetNombre(), 0);
}

// One transfer: files that exist become archives named after them with an
// "s", all with one key; a missing file contributes nothing and reports
// nothing; a provider that raises stops alone and is journalled.
TEST_F(ListeFournisseurLogStatistiques, TheDailyTransfer) {
  EcrireOctets(Jours() / "2026-03-13.log", 1000, 'x');
  EcrireOctets(Jours() / "autre.txt", 10, 'y');
  const auto present = Creer<TFournisseurDeTest>(
      u"Securite", std::vector<String>{Texte(Jours() / "2026-03-13.log"), Texte(Jours() / "autre.txt")});
  const auto absent = Creer<TFournisseurDeTest>(u"Absent", std::vector<String>{Texte(Jours() / "2026-01-01.log")});
  const auto enPanne = Creer<TFournisseurDeTest>(u"Panne", std::vector<String>{});
  enPanne->Leve = true;
  const auto liste = Liste();
  liste->Ajouter(absent);
  liste->Ajouter(enPanne);
  liste->Ajouter(present);
  liste->TransfererLogHier(Texte(Export()), 1);

  EXPECT_EQ(present->JoursDemandes, std::vector<int32_t>{1});
  const fs::path dossier = Export() / "Controller" / "Securite";
  const auto log = LireArchive(dossier / "2026-03-13.logs", Jours() / "2026-03-13.log");
  const auto txt = LireArchive(dossier / "autre.txts", Jours() / "autre.txt");
  EXPECT_EQ(log.at("identique"), "ok");
  EXPECT_EQ(txt.at("identique"), "ok");
  EXPECT_EQ(log.at("carte"), "");
  EXPECT_EQ(log.at("bloc_cle"), txt.at("bloc_cle"));
  EXPECT_EQ(log.at("cle"), txt.at("cle"));
  EXPECT_FALSE(fs::exists(Export() / "Controller" / "Absent"));
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"BASE"});
  EXPECT_EQ(FJournal->Entrees[0].Niveau, 2);
  EXPECT_EQ(FJournal->Entrees[0].Message, u"TransfererLogHier : fournisseur en panne");
}

// A copy failure, then a folder failure for the same provider: only the
// later message is journalled.
TEST_F(ListeFournisseurLogStatistiques, OnlyTheLastErrorOfAProviderIsJournalled) {
  EcrireOctets(Jours() / "1.log", 10);
  EcrireOctets(Jours() / "2.log", 10);
  const auto fournisseur =
      Creer<TFournisseurDeTest>(u"Double", std::vector<String>{Texte(Jours() / "1.log"), Texte(Jours() / "2.log")});
  const fs::path destination = Export() / "Controller" / "Double";
  // The first copy goes to a folder that does not exist; meanwhile the
  // destination folder becomes a plain file, which the second file cannot
  // be put in.
  bool premier = true;
  FTemporaires->AvantNom = [&] {
    if (!premier) return;
    premier = false;
    fs::remove_all(FTemporaires->FDossier);
    fs::remove_all(destination);
    std::ofstream(destination) << "pas un dossier";
  };
  const auto liste = Liste();
  liste->Ajouter(fournisseur);
  liste->TransfererLogHier(Texte(Export()), 1);
  fs::create_directories(FTemporaires->FDossier);
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message,
            u"TransfererLogHier : Impossible de créer le répertoire " + Texte(destination));
}

// The tracer's day file is its writer's last-but-one file whatever day is
// asked; it is registered with the list while it lives.
TEST_F(ListeFournisseurLogStatistiques, TheAsynchronousJournalOffersItsPreviousFile) {
  const auto liste = Liste();
  const fs::path dossier = FDossier.Chemin() / "Invocations";
  fs::create_directories(dossier);
  EcrireOctets(dossier / "2026-03-12.log", 5);
  EcrireOctets(dossier / "2026-03-13.log", 5);
  {
    TOptionsTraceurAsync options;
    options.Horloge = [] { return test::HorodatageUtc(2026, 3, 14); };
    const TObjetPossede<TTraceurAsyncLogStatistiques> traceur = CreerPossede<TTraceurAsyncLogStatistiques>(
        Texte(dossier) + u"/", 30, IPtr<IListeFournisseurLogStatistiques>(liste), u"InvocationsServicesBaseUTI",
        std::move(options));
    traceur->Tracer(u"ligne");
    ASSERT_TRUE(traceur->AttendreEcriture());
    ASSERT_EQ(liste->GetNombre(), 1);
    const std::vector<String> attendu{Texte(dossier / "2026-03-13.log")};
    EXPECT_EQ(traceur->GetFichiersDuJour(1), attendu);
    EXPECT_EQ(traceur->GetFichiersDuJour(7), attendu);
    EXPECT_EQ(liste->GetFournisseur(0)->GetFichiersDuJour(3), attendu);
    EXPECT_EQ(liste->GetFournisseur(0)->GetNomDossier(), u"InvocationsServicesBaseUTI");
    liste->TransfererLogHier(Texte(Export()), 1);
    EXPECT_EQ(LireArchive(Export() / "Controller" / "InvocationsServicesBaseUTI" / "2026-03-13.logs",
                          dossier / "2026-03-13.log")
                  .at("identique"),
              "ok");
  }
  EXPECT_EQ(liste->GetNombre(), 0);
}

// The role: encrypts the plain file "gros.log" of the folder QL_ARCHIVE_ROLE
// into its "tue.logs" again and again (the certificate of the thumbprint
// QL_ARCHIVE_EMPREINTE, from the stores the parent's environment names),
// saying when the first archive is in place. It makes no file or folder of
// its own but its temporary files in "tmp-role" of that folder.
TEST(ListeFournisseurLogStatistiquesRole, DISABLED_ChiffrerSansFin) {
  test::LimiterDureeRoleEnfant(120);
  const fs::path dossier = std::getenv("QL_ARCHIVE_ROLE");
  const auto gestion = Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
      Creer<TPersistanceCertificatArchive>(HexaEnTableauOctets(Utf8VersString(std::getenv("QL_ARCHIVE_EMPREINTE")))), 2);
  TChiffrementArchive archive(gestion, Creer<TFichiersTemporairesArchive>(dossier / "tmp-role"),
                              kTailleBlocArchiveChiffree, PQL_KX, false);
  const String clair = Utf8VersString((dossier / "gros.log").string());
  const String destination = Utf8VersString((dossier / "tue.logs").string());
  archive.Chiffrer(clair, u"", destination, SCC_CertificatConfigure);
  test::SignalerAuParent("pret");
  for (;;) archive.Chiffrer(clair, u"", destination, SCC_CertificatConfigure);
}

// A process killed while it encrypts leaves no archive or a whole one (the
// previous or the new), never a part of one.
TEST_F(ListeFournisseurLogStatistiques, AProcessKilledDuringChiffrerLeavesNoArchiveOrAWholeOne) {
  const fs::path clair = FDossier.Chemin() / "gros.log";
  const fs::path destination = FDossier.Chemin() / "tue.logs";
  EcrireOctets(clair, 3 * 1024 * 1024, 'g');
  fs::create_directories(FDossier.Chemin() / "tmp-role");
  TVariableEnvironnementTemporaire dossier("QL_ARCHIVE_ROLE", FDossier.Chemin().c_str());
  TVariableEnvironnementTemporaire empreinte(
      "QL_ARCHIVE_EMPREINTE",
      test::EmpreinteOpensslSha1("rsa-chiffrement.crt").c_str());
  // -1: killed at once, before its first archive may be in place.
  for (const int attenteMs : {-1, 0, 7, 23}) {
    SCOPED_TRACE(attenteMs);
    fs::remove(destination);
    auto enfant = test::LancerRoleEnfant("ListeFournisseurLogStatistiquesRole.DISABLED_ChiffrerSansFin");
    std::optional<std::string> pret;
    if (attenteMs >= 0) {
      pret = test::LigneRoleEnfant(*enfant);
      std::this_thread::sleep_for(std::chrono::milliseconds(attenteMs));
    }
    enfant->Tuer();
    enfant->Attendre();
    if (attenteMs >= 0) {
      ASSERT_EQ(pret, std::optional<std::string>("pret"));
    } else if (!fs::exists(destination)) {
      continue;  // no archive at all
    }
    const auto lu = LireArchive(destination, clair);
    EXPECT_EQ(lu.at("identique"), "ok");
  }
}

}  // namespace
}  // namespace ql::test_ListeFournisseurLogStatistiques
