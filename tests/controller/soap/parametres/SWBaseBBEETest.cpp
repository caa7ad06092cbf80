// The SOAP port BaseBBEE through python3-zeep on the served WSDL, over the
// real sent-mail base manager, its settings and the configured directories
// of a real settings file in a temporary data folder: each operation once,
// the managers' messages as faults, the checksum check on a damaged store,
// the folders a client names held to the controller's roots, and the
// rights (an administrator reads, only a session allowed to configure the
// mail base changes anything).
#include "controller/soap/parametres/SWBaseBBEE.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "controller/parametres/GestionnaireRepertoire.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWBaseBBEE {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The shape of a successful answer; an operation that returns nothing is expected as a null
// retour.
json Retour(const json& AValeur) { return json({{"retour", AValeur}}); }
// Builds the expected fault from the same helper text that the client's line is compared with, so
// the whole answer is checked and not only its message.
json Faute(const std::string& AMessage) { return test::LireJson(test::FauteZeep(AMessage)); }

// Builds the real managers over a temporary data folder and settings file, and serves the port
// over them. Tests act through the port and check the result on the managers, on the disk or in
// the settings file.
class SWBaseBBEE : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order follows the constructors: the directories are needed by the configuration, and the
    // configuration by the base manager.
    Repertoires = Creer<TGestionnaireRepertoire>(Persistance);
    Configuration = Creer<TConfigurationGestionBaseBBEE>(IPtr<IGestionnaireRepertoire>(Repertoires), Dossiers,
                                                         Persistance);
    TGestionBaseBBEE::TOptions options;
    options.JournalBEE = Creer<test::TJournalBEEDeTest>();
    Gestion = Creer<TGestionBaseBBEE>(nullptr, Creer<test::TJournalOperationsDeTest>(), nullptr, nullptr,
                                      IPtr<IConfigurationGestionBaseBBEE>(Configuration), Dossiers, 8196, options);
    // The base is instantiated and then read before the port starts, so the first call already
    // finds it loaded. Reopening after Fermer takes the same two steps.
    Gestion->Instancier();
    Gestion->LireBase();
    Serveur.Extensions.AjouterExtension(IGestionnaireRepertoire::IID, IPtr<IGestionnaireRepertoire>(Repertoires));
    Serveur.Extensions.AjouterExtension(IGestionBaseBBEE::IID, IPtr<IGestionBaseBBEE>(Gestion));
    Serveur.Extensions.AjouterExtension(IConfigurationGestionBaseBBEE::IID,
                                        IPtr<IConfigurationGestionBaseBBEE>(Configuration));
    Serveur.Extensions.AjouterExtension(IDossierSpecial::IID, Dossiers);
    Serveur.Demarrer(u"BaseBBEE", ISWBaseBBEE::IID);
  }
  // Closes the base while the folder and settings members it was built over still exist, since
  // TearDown runs before they are destroyed. One test has already closed the base by then, so
  // Fermer has to accept a second call.
  void TearDown() override { Gestion->Fermer(); }

  // A null ASession stands for the super administrator; the rights test passes the address of
  // another session.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes = Serveur.AppelerZeep(
        u"BaseBBEE", ASession ? *ASession : Serveur.SessionSuper, json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    // The size check above does not stop the function, so an empty result gives a null value
    // rather than an access out of bounds.
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }
  json Chemin(const fs::path& AChemin) { return {{"AChemin", AChemin.string()}}; }
  // Creates a sender directly in the base, bypassing the port, which is enough for the base to
  // count as not empty.
  void AjouterExpediteur() {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceExpediteur>(*Gestion->GetNetBase()->GetBaseBBEE())
        ->Creer(TypeLoginOffusque(u"un@x.fr"), false, numero);
  }
  fs::path Donnees() const { return Dossier.Chemin(); }

  test::TPetitServiceSoapDeTest Serveur;
  // Members are initialised in declaration order: Dossier has to come before Dossiers, which uses
  // its path, and Fichier before Persistance, which opens it.
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  test::TFichierParametresDeTest Fichier;
  IPtr<IPersistanceParametresApplicatif> Persistance = Fichier.Ouvrir();
  IPtr<TGestionnaireRepertoire> Repertoires;
  IPtr<TConfigurationGestionBaseBBEE> Configuration;
  IPtr<TGestionBaseBBEE> Gestion;
};

// Each operation once, as an outside client calls it.
TEST_F(SWBaseBBEE, EveryOperationForwardsToTheManagerAndItsSettings) {
  // The data folder's default location for the base; no call has set a path at this point.
  const fs::path base = Donnees() / "BaseEmailsEnvoyes";
  EXPECT_EQ(Appeler("LaBaseEstChargee"), Retour(true));
  const json statistiques = Appeler("GetStatistiquesBaseBBEE");
  // The statistics arrive as text, so one element is looked up in it. The count is zero because
  // this test never adds a sender.
  EXPECT_NE(statistiques["retour"].get<std::string>().find("<NombreExpediteurs>0</NombreExpediteurs>"),
            std::string::npos)
      << statistiques.dump();
  EXPECT_EQ(Appeler("VerifierEmpreintesBaseBBEE"), Retour(nullptr));
  const json etat = Appeler("GetEtatPersistanceBaseBBEE");
  // Only the type is checked, so the test does not depend on which state the base happens to be
  // in.
  EXPECT_TRUE(etat["retour"].is_number_integer()) << etat.dump();
  EXPECT_EQ(Appeler("GetCheminBase"), Retour(base.string()));
  EXPECT_EQ(Appeler("GetCheminSauvegardesNetBase"), Retour((base / "SauvegardesBEE").string()));

  // The managers' own messages come back as faults.
  EXPECT_EQ(Appeler("LancerSauvegardeMonoFichierManuelle"), Faute("Chemin de sauvegarde non configuré."));
  EXPECT_EQ(Appeler("ConfigurerSauvegardeMonoFichier", {{"ADecalageEnMinutes", -2}}), Faute("Argument hors limites"));
  EXPECT_EQ(Appeler("ConfigurerSauvegardeMonoFichier", {{"ADecalageEnMinutes", 90}}), Retour(nullptr));
  // Read from the settings object itself, which proves that the call reached the same instance the
  // manager uses.
  EXPECT_EQ(Configuration->GetDecalageEnMinutes(), 90);
  // Two different values, so that exchanging the period and the offset would show in the checks
  // below.
  EXPECT_EQ(Appeler("ConfigurerCompactage", {{"APeriode", 6}, {"ADecalage", 30}}), Retour(nullptr));
  EXPECT_EQ(Configuration->GetPeriode(), 6);
  EXPECT_EQ(Configuration->GetDecalage(), 30);

  // The folders: an empty path cannot be created; the others are set and
  // read back, the copy made into the one just set.
  for (const char* operation : {"SetCheminSauvegardeMonoFichier", "SetCheminSauvegardeMonoFichierMillesimePrecedent"}) {
    EXPECT_EQ(Appeler(operation, {{"AChemin", ""}}), Faute("Impossible de créer le répertoire")) << operation;
  }
  // Each row gives the writing operation, the reading one and a folder. Except for the first, the
  // folders lie two levels deep under parents that do not exist yet when first used.
  const struct {
    const char* Ecrire;
    const char* Lire;
    fs::path Chemin;
  } dossiers[] = {
      {"SetCheminSauvegardesNetBase", "GetCheminSauvegardesNetBase", Donnees() / "archives"},
      {"SetCheminSauvegardeMonoFichier", "GetCheminSauvegardeMonoFichier", Donnees() / "copies" / "jour"},
      {"SetCheminSauvegardesNetBaseMillesimePrecedent", "GetCheminSauvegardesNetBaseMillesimePrecedent",
       Donnees() / "precedent" / "archives"},
      {"SetCheminSauvegardeMonoFichierMillesimePrecedent", "GetCheminSauvegardeMonoFichierMillesimePrecedent",
       Donnees() / "precedent" / "base"},
  };
  for (const auto& d : dossiers) {
    SCOPED_TRACE(d.Ecrire);
    // Writing and reading back in the same pass keeps a mix-up between the four settings visible,
    // as every row has its own path.
    EXPECT_EQ(Appeler(d.Ecrire, Chemin(d.Chemin)), Retour(nullptr));
    EXPECT_EQ(Appeler(d.Lire), Retour(d.Chemin.string()));
  }
  // These folders were never created by the test, so their presence shows that the setter creates
  // them along with their parents.
  EXPECT_TRUE(fs::is_directory(Donnees() / "copies" / "jour"));
  EXPECT_TRUE(fs::is_directory(Donnees() / "precedent" / "base"));
  // The new path is also taken up by the running manager: its consultation already points at
  // emails.bee in the folder just set.
  EXPECT_EQ(StringVersUtf8(Gestion->GetConsultation()->GetFichier()),
            (Donnees() / "precedent" / "base" / "emails.bee").string());
  // The same call was refused earlier in this test for lack of a configured path. It succeeds now
  // because the loop has set one, so the loop has to run first.
  EXPECT_EQ(Appeler("LancerSauvegardeMonoFichierManuelle"), Retour(nullptr));
  EXPECT_TRUE(fs::is_regular_file(Donnees() / "copies" / "jour" / "emails.bee"));
  EXPECT_EQ(Appeler("ForcerRelecture"), Retour(nullptr));
  // Reading the base again must leave it loaded, not merely closed and dropped.
  EXPECT_EQ(Appeler("LaBaseEstChargee"), Retour(true));
}

// The base's folder: the current one is accepted whatever the base holds,
// another only while it is empty.
TEST_F(SWBaseBBEE, TheBaseFolderChangesOnlyWhileTheBaseIsEmpty) {
  const std::string courant = (Donnees() / "BaseEmailsEnvoyes").string();
  // Makes the base non-empty before either path is tried; on an empty base the second call would
  // not meet this refusal.
  AjouterExpediteur();
  EXPECT_EQ(Appeler("SetCheminBase", {{"AChemin", courant}}), Retour(nullptr));
  // This folder lies inside the data folder, so the refusal can only come from the base holding a
  // sender and not from the check on allowed roots.
  EXPECT_EQ(Appeler("SetCheminBase", Chemin(Donnees() / "ailleurs")),
            Faute("Le chemin de la base BEE ne peut pas être modifié car la base n'est pas vide."));
  EXPECT_EQ(Appeler("GetCheminBase"), Retour(courant));
}

// A folder outside the data folder and the product's folder, relative, or
// leading out through "..", is refused, and nothing is set.
TEST_F(SWBaseBBEE, FoldersOutsideTheControllersRootsAreRefused) {
  // A second temporary folder, outside the data folder, that serves both as a plain forbidden path
  // and as the target of the link.
  TDossierTemporaireTest ailleurs;
  const fs::path lien = Donnees() / "lien";
  // The link sits inside the data folder but leads out of it. Comparing the path's text with the
  // root would accept it, so the check has to follow links.
  fs::create_directory_symlink(ailleurs.Chemin(), lien);
  // In turn: an absolute path elsewhere, the other temporary folder, a relative path, a climb out
  // through a parent step, and a folder reached through the link.
  for (const std::string& chemin : {std::string("/etc"), ailleurs.Chemin().string(), std::string("relatif/dossier"),
                                    (Donnees() / ".." / "x").string(), (lien / "copies").string()}) {
    SCOPED_TRACE(chemin);
    // The base is empty here, so SetCheminBase is refused for the path alone and with the same
    // message as the two backup folders.
    for (const char* operation : {"SetCheminSauvegardesNetBase", "SetCheminSauvegardeMonoFichier", "SetCheminBase"}) {
      EXPECT_EQ(Appeler(operation, {{"AChemin", chemin}}), Faute("Chemin non autorisé : " + chemin)) << operation;
    }
  }
  // The refusal has to come before any folder is created, otherwise the last path would have left
  // one behind the link.
  EXPECT_FALSE(fs::exists(ailleurs.Chemin() / "copies"));
  EXPECT_EQ(Fichier.Octets().find("/etc"), std::string::npos);
}

// A damaged store: one fault naming the count; a closed base: empty
// statistics and the manager's messages.
TEST_F(SWBaseBBEE, DamagedBlocksAndAClosedBaseAnswerAsTheManagerDoes) {
  // Enough senders for the store to span several blocks, which the assertion on the block count
  // below makes sure of.
  for (int i = 0; i < 40; ++i) {
    uint32_t numero = 0;
    GetServiceBBEE<IServiceExpediteur>(*Gestion->GetNetBase()->GetBaseBBEE())
        ->Creer(TypeLoginOffusque(u"expediteur" + Utf8VersString(std::to_string(i)) + u"@x.fr"), false, numero);
  }
  Gestion->CompacterSiNecessaire();
  // Opened again: every commit in the main file, none waiting that would
  // write the damaged blocks over.
  Gestion->Fermer();
  Gestion->Instancier();
  Gestion->LireBase();
  const fs::path stock = Donnees() / "BaseEmailsEnvoyes" / "emails.bee";
  // Counts the file in units of 4096 bytes, the same unit used to place the damage.
  const auto blocs = static_cast<int64_t>(fs::file_size(stock) / 4096);
  // With at least four blocks, the three damaged last ones never include the first: for four
  // blocks they are 1, 2 and 3.
  ASSERT_GE(blocs, 4);
  {
    // The stream lives in its own scope, so its changes are flushed and the file closed before the
    // check runs.
    std::fstream flux(stock, std::ios::in | std::ios::out | std::ios::binary);
    for (int64_t bloc = blocs - 3; bloc < blocs; ++bloc) {
      // Reading one byte moves the position forward, hence the second seek before writing. A seek
      // is also required between a read and a write on the same file stream.
      flux.seekg(bloc * 4096 + 100);
      const char octet = static_cast<char>(flux.get());
      flux.seekp(bloc * 4096 + 100);
      // An exclusive or with a non-zero value always changes the byte, whatever it held, so each
      // of the three blocks is certain to differ.
      flux.put(static_cast<char>(octet ^ 0x5A));
    }
  }
  // One byte was changed in each of three blocks, and the count in the message is that of blocks.
  // The base stays open while the file is altered, so the check must see what is on the disk.
  EXPECT_EQ(Appeler("VerifierEmpreintesBaseBBEE"), Faute("3 empreintes incorrectes"));

  Gestion->Fermer();
  EXPECT_EQ(Appeler("LaBaseEstChargee"), Retour(false));
  const json statistiques = Appeler("GetStatistiquesBaseBBEE");
  // Either form of an empty answer is accepted: a null value or an empty text.
  EXPECT_TRUE(statistiques == Retour(nullptr) || statistiques == Retour("")) << statistiques.dump();
  // The backup path is not configured either in this test, so this message shows that the closed
  // base is reported first.
  EXPECT_EQ(Appeler("LancerSauvegardeMonoFichierManuelle"), Faute("Le mono-fichier n'est pas chargé"));
}

// An administrator without the right to configure the mail base reads but
// changes nothing; a simple user does neither.
TEST_F(SWBaseBBEE, ChangesNeedTheRightToConfigureTheMailBase) {
  // Each entry is a JSON array of two, the operation and its arguments, read below as change[0]
  // and change[1]. Every folder lies inside the data folder, so a refusal cannot be due to the
  // path.
  const json changes[] = {
      {"ConfigurerCompactage", {{"APeriode", 6}, {"ADecalage", 30}}},
      {"ForcerRelecture", json::object()},
      {"SetCheminBase", Chemin(Donnees() / "autre")},
      {"SetCheminSauvegardesNetBase", Chemin(Donnees() / "archives")},
      {"ConfigurerSauvegardeMonoFichier", {{"ADecalageEnMinutes", 30}}},
      {"SetCheminSauvegardeMonoFichier", Chemin(Donnees() / "copies")},
      {"LancerSauvegardeMonoFichierManuelle", json::object()},
      {"SetCheminSauvegardesNetBaseMillesimePrecedent", Chemin(Donnees() / "prec")},
      {"SetCheminSauvegardeMonoFichierMillesimePrecedent", Chemin(Donnees() / "precbase")},
  };
  // The exact bytes of the settings file, so that any setting saved by a refused call shows up,
  // whichever it is.
  const std::string avant = Fichier.Octets();
  for (const IPtr<ISessionUtilisateur>* session : {&Serveur.SessionPotentiel, &Serveur.SessionSimple}) {
    for (const json& change : changes) {
      EXPECT_EQ(Appeler(change[0], change[1], session), Faute("Droits insuffisants")) << change.dump();
    }
  }
  EXPECT_EQ(Fichier.Octets(), avant);
  // Creating the folder is a side effect of these setters, so its absence proves that the rights
  // are checked before the path is handled.
  EXPECT_FALSE(fs::exists(Donnees() / "copies"));
  EXPECT_FALSE(fs::exists(Donnees() / "precbase"));
  // Reading stays open to the administrator whose changes were all refused above, while the simple
  // user is refused even the read.
  EXPECT_EQ(Appeler("LaBaseEstChargee", json::object(), &Serveur.SessionPotentiel), Retour(true));
  EXPECT_EQ(Appeler("GetCheminBase", json::object(), &Serveur.SessionPotentiel),
            Retour((Donnees() / "BaseEmailsEnvoyes").string()));
  EXPECT_EQ(Appeler("LaBaseEstChargee", json::object(), &Serveur.SessionSimple), Faute("Droits insuffisants"));
}

}  // namespace
}  // namespace ql::test_SWBaseBBEE
