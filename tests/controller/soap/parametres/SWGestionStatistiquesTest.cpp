// The SOAP port GestionStatistiques through python3-zeep on the served
// WSDL, over the real export manager, a real settings file, the real list
// of statistics-log providers with the test's encryption certificate, and an
// injected clock: the export programmed for its next moment and stored in
// minutes, the forced export's encrypted copies read back by the
// independent reader, destinations out of the export root refused with
// nothing written, a super administrator only.
#include "controller/soap/parametres/SWGestionStatistiques.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controller/journaux/ListeFournisseurLogStatistiques.h"
#include "controller/parametres/GestionStatistiquesHebergement.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/journaux/FournisseursLogStatistiquesDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionStatistiques {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Runs the real export manager over a temporary folder: the provider's log is expected under
// Jours, the copies must land under Racine, and the time comes from Maintenant instead of the
// system clock.
class SWGestionStatistiques : public ::testing::Test {
 protected:
  void SetUp() override {
    FMagasins.Installer(u"MY", false, "rsa-chiffrement.pem");
    fs::create_directories(Temporaires->FDossier);
    fs::create_directories(Jours());
    fs::create_directories(Racine());
    // The settings file needs its root element before Ouvrir reads it a few lines below; starting
    // from an empty one, every value found later was written by the test.
    Fichier.Ecrire("<ROOT/>");
    Liste->Ajouter(Fournisseur);
    // The export root is fixed here, at construction, and destinations are judged against it. The
    // clock is a function reading the member at each call, so changing Maintenant would take
    // effect at once.
    Gestion = Creer<TGestionStatistiquesHebergement>(Fichier.Ouvrir(), Liste, Texte(Racine()),
                                                     [this] { return Maintenant; });
    Serveur.Extensions.AjouterExtension(IGestionStatistiquesHebergement::IID,
                                        IPtr<IGestionStatistiquesHebergement>(Gestion));
    Serveur.Demarrer(u"GestionStatistiques", ISWGestionStatistiques::IID);
  }
  // Closes the provider list while the log folder and the other members it was given are still
  // alive.
  void TearDown() override { Liste->Fermer(); }
  fs::path Jours() const { return Dossier.Chemin() / "jours"; }
  fs::path Racine() const { return Dossier.Chemin() / "Export"; }
  static String Texte(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }
  // As a null ASession selects the super administrator, a call without any session has to pass the
  // address of an empty one.
  json Appeler(const std::string& AOperation, const json& AArguments,
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes =
        Serveur.AppelerZeep(u"GestionStatistiques", ASession ? *ASession : Serveur.SessionSuper,
                            json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }
  // Packs the three settings into the single structure the operation takes; AHeure is a minute of
  // the day, so 90 means 01:30.
  json Definir(bool AActif, uint32_t AHeure, const std::string& ADestination,
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Appeler("DefinirParametresExportLogJournaliers",
                   {{"AParametres", {{"Actif", AActif}, {"Heure", AHeure}, {"Destination", ADestination}}}}, ASession);
  }

  TMagasinsCertificatsDeTest FMagasins;
  TDossierTemporaireTest Dossier;
  test::TFichierParametresDeTest Fichier;
  test::TPetitServiceSoapDeTest Serveur;
  IPtr<test::TFichiersTemporairesArchive> Temporaires =
      Creer<test::TFichiersTemporairesArchive>(Dossier.Chemin() / "tmp");
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  // Uses Journal and Temporaires in its initialiser, so both must stay declared above it. The name
  // Controller given here becomes a folder level in the exported copies.
  IPtr<TListeFournisseurLogStatistiques> Liste = Creer<TListeFournisseurLogStatistiques>(
      nullptr, Journal, Temporaires,
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(
          Creer<test::TPersistanceCertificatArchive>(
              CertificatTLSDeTest("rsa-chiffrement.crt")->Empreinte(kAlgorithmeEmpreinteSHA1)),
          2),
      u"Controller", 4);
  // Announces a single log file without creating it; the tests that really export write it first.
  IPtr<test::TFournisseurDeTest> Fournisseur = Creer<test::TFournisseurDeTest>(
      u"Connexions", std::vector<String>{Texte(Jours() / "2026-03-05.log")});
  IPtr<TGestionStatistiquesHebergement> Gestion;
  // Ten in the morning, so that the 01:30 used by the tests is already past for the day.
  TDateTime Maintenant = EncoderDate(2026, 3, 5) + EncoderHeure(10, 0, 0, 0);
};

TEST_F(SWGestionStatistiques, TheExportIsProgrammedForTheNextMomentAndStoredInMinutes) {
  const std::string destination = (Racine() / "hote").string();
  EXPECT_EQ(Definir(true, 90, destination), json({{"retour", nullptr}}));
  EXPECT_TRUE(Gestion->Tache().Actif());
  // Minute 90 is 01:30, and at 10:00 on 5 March that moment has gone by, so the next run falls on
  // 6 March at 01:30.
  EXPECT_TRUE(SameDateTime(Gestion->Tache().DateReference(), EncoderDate(2026, 3, 6) + EncoderHeure(1, 30, 0, 0)));
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/HEURE)"), "90");
  EXPECT_EQ(Appeler("GetRepertoireLogs", json::object()), json({{"retour", destination}}));
  // Off: still saved, the destination kept.
  EXPECT_EQ(Definir(false, 75, destination), json({{"retour", nullptr}}));
  // Saving with Actif false stops the task, yet the new minute is stored and the destination can
  // still be read, so switching off loses no setting.
  EXPECT_FALSE(Gestion->Tache().Actif());
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/HEURE)"), "75");
  EXPECT_EQ(Fichier.LireXPath("string(/ROOT/GESTIONSTATISTIQUESHEBERGEMENT/ACTIF)"), "false");
  EXPECT_EQ(Appeler("GetRepertoireLogs", json::object()), json({{"retour", destination}}));
}

TEST_F(SWGestionStatistiques, AForcedExportCopiesTheProvidersLogsEncrypted) {
  test::EcrireOctets(Jours() / "2026-03-05.log", 3000, 'j');
  const fs::path destination = Racine() / "hote";
  // The daily export is left off on purpose: a forced one needs only a stored destination.
  EXPECT_EQ(Definir(false, 90, destination.string()), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 0}}), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 1}}), json({{"retour", nullptr}}));
  // The day offset reaches the provider as the client gave it, once for each call and in the same
  // order.
  EXPECT_EQ(Fournisseur->JoursDemandes, (std::vector<int32_t>{0, 1}));
  // The copy's path is the destination, the name given to the list, the provider's name, then the
  // log's name with its extension changed from .log to .logs.
  const fs::path copie = destination / "Controller" / "Connexions" / "2026-03-05.logs";
  ASSERT_TRUE(fs::exists(copie));
  // The reader is given the copy and the original log, and reports whether the decrypted content
  // is identical.
  const auto lu = test::LireArchive(copie, Jours() / "2026-03-05.log");
  EXPECT_EQ(lu.at("identique"), "ok");
  EXPECT_TRUE(Journal->Entrees.empty());
  // A negative offset ends in a fault before the provider is asked, which is why its list still
  // holds two entries.
  EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", -1}}).contains("faute"), true);
  EXPECT_EQ(Fournisseur->JoursDemandes.size(), 2u);
}

TEST_F(SWGestionStatistiques, ADestinationOutOfTheExportRootIsRefusedWithNothingWritten) {
  test::EcrireOctets(Jours() / "2026-03-05.log", 100);
  const fs::path ailleurs = Dossier.Chemin() / "ailleurs";
  fs::create_directories(ailleurs);
  // The link lies inside the export root but leads to the forbidden folder, so its path looks
  // acceptable until the link is followed.
  fs::create_directory_symlink(ailleurs, Racine() / "lien");
  // A valid destination is stored first; the refusals below must leave it in force, and the forced
  // exports need somewhere to go.
  ASSERT_EQ(Definir(true, 90, (Racine() / "hote").string()), json({{"retour", nullptr}}));
  const std::string avant = Fichier.Octets();
  // In turn: a folder beside the root, the same folder reached by climbing out of the root, and a
  // subfolder reached through the link.
  for (const fs::path& refuse : {ailleurs, Racine() / ".." / "ailleurs", Racine() / "lien" / "sous"}) {
    SCOPED_TRACE(refuse.string());
    EXPECT_EQ(Definir(true, 120, refuse.string()), test::LireJson(test::FauteZeep("Chemin non autoris\xC3\xA9 : " + refuse.string())));
    EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 1}}), json({{"retour", nullptr}}));  // to the kept one
  }
  // The destination is valid here, so the fault comes from the hour: minutes run from 0 to 1439,
  // and 1440 is already the next day.
  EXPECT_EQ(Definir(true, 1440, (Racine() / "hote").string()).contains("faute"), true);
  // Identical bytes show that neither the refused destinations nor the refused hours, 120 and
  // 1440, were saved, even in part.
  EXPECT_EQ(Fichier.Octets(), avant);
  // Together with the check below, this shows that the exports made between the refusals all went
  // to the destination kept from the start.
  EXPECT_TRUE(fs::is_empty(ailleurs));
  EXPECT_TRUE(fs::exists(Racine() / "hote" / "Controller" / "Connexions" / "2026-03-05.logs"));
}

TEST_F(SWGestionStatistiques, EveryOperationNeedsASuperAdministrator) {
  // Stores an active export first, so that a refused attempt to switch it off would leave a
  // visible trace if it went through.
  ASSERT_EQ(Definir(true, 90, (Racine() / "hote").string()), json({{"retour", nullptr}}));
  const std::string avant = Fichier.Octets();
  for (const IPtr<ISessionUtilisateur>* session : {&Serveur.SessionPotentiel, &Serveur.SessionSimple}) {
    const json refus = test::LireJson(test::FauteZeep("Droits insuffisants"));
    // Every value differs from the stored ones, and the folder is inside the root, so only the
    // session can explain the refusal.
    EXPECT_EQ(Definir(false, 10, (Racine() / "autre").string(), session), refus);
    EXPECT_EQ(Appeler("GetRepertoireLogs", json::object(), session), refus);
    EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 1}}, session), refus);
  }
  // No session at all: the pointer passed is valid but the session it designates is empty, which
  // brings the message for unauthenticated users.
  const IPtr<ISessionUtilisateur> aucune;
  EXPECT_EQ(Appeler("ForcerSauvegardeLogs", {{"ADeltaJour", 1}}, &aucune),
            test::LireJson(test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")));
  EXPECT_EQ(Fichier.Octets(), avant);
  // The provider was never asked for a day, so the forced exports were stopped before any work
  // began.
  EXPECT_TRUE(Fournisseur->JoursDemandes.empty());
  // The task programmed at the start is still running, although both refused sessions asked for it
  // to be switched off.
  EXPECT_TRUE(Gestion->Tache().Actif());
}

}  // namespace
}  // namespace ql::test_SWGestionStatistiques
