// The SOAP port ProfilsUtilisateurs served by a real HTTP server on
// 127.0.0.1 beside the port GestionUtilisateurs, with the controller's access
// check, under the hosting console's impersonation of real administration
// sessions: the controller's session manager over a base holding every real
// user-base service, whose file layer's import merges user-base files
// written by the base's own writer (read by a temporary base of the
// process's user-base manager). Every call is made by python3-zeep from the
// WSDL documents the server publishes.
#include "controller/soap/utilisateurs/SWGestionProfilsUtilisateurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/GestionUtilisateursSoapDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_SWGestionProfilsUtilisateurs {
namespace {

namespace fs = std::filesystem;

constexpr char kRacine[] = "/kx/administration/controleur";

using TInstanciateurFichierDeTest = test::TInstanciateurFichierKxDeTest;

// A user-base file holding two users, written by the base's own writer.
std::vector<uint8_t> FichierDeuxUtilisateurs() {
  return test::OctetsFichierBaseUTI(*Creer<TInstanciateurFichierDeTest>()->Instancier(), [](TBaseXiUTI& ABase) {
    TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
    for (const auto& [login, nom] : {std::pair{u"mlefevre", u"Lefèvre"}, std::pair{u"amartin", u"Martin"}}) {
      TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(nom, {FU_UtilisateurBase});
      utilisateur.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(login));
      utilisateurs.CreerArticle(utilisateur);
    }
  });
}

void EcrireOctets(const fs::path& AChemin, const std::vector<uint8_t>& AOctets) {
  std::ofstream(AChemin, std::ios::binary).write(reinterpret_cast<const char*>(AOctets.data()),
                                                 static_cast<std::streamsize>(AOctets.size()));
}

class SWGestionProfilsUtilisateurs : public ::testing::Test {
 protected:
  SWGestionProfilsUtilisateurs() {
    test::CreerServicesBaseDeTest(Sessions);
    SessionsZeep = test::SessionsAdministrateursZeep(Sessions);

    // The temporary bases an import reads files into come from the
    // process's user-base manager.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionNetBaseUtilisateurs::IID}, Temporaires);
    fs::create_directory(DossierImport());
    TSWGestionUtilisateurs::SetDossierImport(Utf8VersString(DossierImport().string()));

    test::AjouterComposantsGestionUtilisateurs(Extensions, Sessions, Sessions.GestionBase, Journal, Mail, Parametres);
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    const test::TypePortServiDeTest ports[] = {{u"GestionProfilsUtilisateurs", ISWProfilsUtilisateurs::IID},
                                               {u"GestionUtilisateurs", ISWGestionUtilisateurs::IID}};
    FServeur = test::DemarrerServeurSoapControleurPorts(
        FBanc, FAiguilleur, Sessions, ports,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices),
        Utf8VersString(kRacine));
  }
  ~SWGestionProfilsUtilisateurs() override {
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
    TSWGestionUtilisateurs::SetDossierImport(u"");
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::IID);
  }

  fs::path DossierImport() const { return Dossier.Chemin() / "Import"; }

  // The answers of the calls, in order.
  std::vector<std::string> Appeler(const std::vector<test::TAppelZeep>& AAppels) {
    if (!ZeepProfils) {
      ZeepProfils = std::make_unique<test::TClientZeepControleurDeTest>(
          FBanc.Url(std::string(kRacine) + "/GestionProfilsUtilisateurs.wsdl"));
      ZeepUtilisateurs = std::make_unique<test::TClientZeepControleurDeTest>(
          FBanc.Url(std::string(kRacine) + "/GestionUtilisateurs.wsdl"));
    }
    return test::AppelerParZeep(
        {{"ProfilsUtilisateurs", ZeepProfils.get()}, {"GestionUtilisateurs", ZeepUtilisateurs.get()}}, SessionsZeep,
        AAppels);
  }
  static test::TAppelZeep Fusionner(const std::string& AChemin, std::string ASession = "super") {
    return {"ProfilsUtilisateurs", "FusionnerFichierProfils", "{\"AFichierProfil\":\"" + AChemin + "\"}",
            std::move(ASession), {}};
  }
  static test::TAppelZeep ListerUtilisateurs() { return {"GestionUtilisateurs", "GetListeUtilisateurs", "{}", "super", {}}; }

  // The names of the base's users, in name order.
  std::vector<std::string> NomsUtilisateurs() {
    const TXiUtilisateur& utilisateurs = *Sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    std::vector<std::string> noms;
    for (const uint32_t numero : utilisateurs.GetNumerosArticles())
      if (const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero))
        noms.push_back(StringVersUtf8(utilisateur->Nom));
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // The names of the users whose idents a list answered.
  std::vector<std::string> NomsDesIdents(const std::string& AReponse) {
    const TXiUtilisateur& utilisateurs = *Sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    std::vector<std::string> noms;
    for (const std::vector<std::string>& nombre : test::TRegexDeTest("\\d+").Occurrences(AReponse))
      noms.push_back(StringVersUtf8(
          utilisateurs.GetArticle(utilisateurs.ChercherNumeroParIdent(static_cast<uint32_t>(std::stoul(nombre[0])))).Nom));
    return noms;
  }

  test::TSessionsControleurDeTest Sessions;
  TDossierTemporaireTest Dossier;
  std::map<std::string, std::string> SessionsZeep;
  const IPtr<TGestionBaseUtilisateurs> Temporaires = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurFichierDeTest>(), nullptr, nullptr, nullptr, u"", false);
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<test::TGestionEnvoiMailDeTest> Mail = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> Parametres = Creer<TListePersistanceParametresApplicatif>();
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{
      test::ServiceSoapAvecClasse<ISWProfilsUtilisateurs, TSWGestionProfilsUtilisateurs>(u"ProfilsUtilisateurs"),
      test::ServiceSoapAvecClasse<ISWGestionUtilisateurs, TSWGestionUtilisateurs>(u"GestionUtilisateurs")};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  // The ports' clients, started by the first call.
  std::unique_ptr<test::TClientZeepControleurDeTest> ZeepProfils;
  std::unique_ptr<test::TClientZeepControleurDeTest> ZeepUtilisateurs;
};

// A user-base file of the import folder is merged: its users are created
// in the base and listed by GestionUtilisateurs; the file is only read.
TEST_F(SWGestionProfilsUtilisateurs, AFileOfTheImportFolderIsMergedAndItsUsersListed) {
  const std::vector<uint8_t> octets = FichierDeuxUtilisateurs();
  const fs::path fichier = DossierImport() / "Ecole.profils";
  EcrireOctets(fichier, octets);
  const std::vector<std::string> reponses = Appeler({Fusionner(fichier.string()), ListerUtilisateurs()});
  ASSERT_EQ(reponses.size(), 2u);
  EXPECT_EQ(reponses[0], "{\"retour\":null}");
  EXPECT_EQ(NomsDesIdents(reponses[1]),
            (std::vector<std::string>{"Administrateur", "Lefèvre", "Martin", "Super"}))
      << reponses[1];
  std::ifstream lecture(fichier, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()), octets);
}

// Only a regular file resolved inside the import folder is read: a path
// naming no file, one elsewhere, one leaving by "..", a symbolic link
// leading out, the folder itself and an empty path are refused, and a file
// that is no user base answers its read error; nothing is merged. An
// administrator who is not super administrator merges nothing.
TEST_F(SWGestionProfilsUtilisateurs, AnyOtherPathOrAnUnreadableFileMergesNothing) {
  const std::vector<uint8_t> octets = FichierDeuxUtilisateurs();
  const fs::path ailleurs = Dossier.Chemin() / "Ailleurs.profils";
  EcrireOctets(ailleurs, octets);
  fs::create_symlink(ailleurs, DossierImport() / "lien.profils");
  EcrireOctets(DossierImport() / "bon.profils", octets);
  EcrireOctets(DossierImport() / "abime.profils", {'n', 'o', 'n'});
  const std::vector<std::string> refuses = {(DossierImport() / "absent.profils").string(),
                                            ailleurs.string(),
                                            (DossierImport() / ".." / "Ailleurs.profils").string(),
                                            (DossierImport() / "lien.profils").string(),
                                            DossierImport().string(),
                                            ""};
  std::vector<test::TAppelZeep> appels;
  for (const std::string& chemin : refuses) appels.push_back(Fusionner(chemin));
  appels.push_back(Fusionner((DossierImport() / "abime.profils").string()));
  appels.push_back(Fusionner((DossierImport() / "bon.profils").string(), "admin"));
  const std::vector<std::string> avant = NomsUtilisateurs();

  const std::vector<std::string> reponses = Appeler(appels);
  ASSERT_EQ(reponses.size(), appels.size());
  for (size_t i = 0; i < refuses.size(); ++i)
    EXPECT_EQ(reponses[i], "{\"faute\":\"Chemin non autorisé : " + refuses[i] + "\"}") << refuses[i];
  EXPECT_TRUE(reponses[refuses.size()].starts_with("{\"faute\":\"")) << reponses[refuses.size()];
  EXPECT_EQ(reponses[refuses.size() + 1], "{\"faute\":\"Droits insuffisants\"}");
  EXPECT_EQ(NomsUtilisateurs(), avant);
}

}  // namespace
}  // namespace ql::test_SWGestionProfilsUtilisateurs
