// Test helpers of the managed HTTP servers (TGestionServeurHttp):
// - TListeJournauxHttpDeTest, a journal list in memory;
// - TServeurHttpGereDeTest, a server derived the way a product's server
//   derives: it records its messages, its journals' folder and gives its
//   routes and journal pages' handler from functions the test sets before
//   it is made, and its journal pages show its own journals unless told
//   otherwise;
// - TSessionsJournauxServeurDeTest, sessions named by a header and the
//   journal pages' authorisation of a super-administrator's;
// - EchangeGetDeTest, an exchange made by hand for a handler's checks;
// - TBancServeurHttpGere, what a test of such a server needs: a temporary
//   folder holding the HTTP server's configuration (the URL reservation of
//   a free port on 127.0.0.1 for this user), the settings file, the
//   journals "Application" (plain lines) and "Exceptions", the
//   application's wait, and curl requests run while the server serves
//   (tests/commun/ClientCurlDeTest.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/http/gestion/GestionServeurHttp.h"
#include "web/http/gestion/ParametresPublicationServeurHttpSimple.h"

namespace ql::test {

// The journals of one server, by name, kept in memory.
class TListeJournauxHttpDeTest final : public TImplemente<TObjetInterfacable, IListeJournauxHttp> {
 public:
  TListeJournauxHttpDeTest() : TImplemente(true) {}

  IPtr<IAdministrationJournal> GetJournal(StringView ANom) override {
    const auto trouve = FJournaux.find(String(ANom));
    return trouve == FJournaux.end() ? nullptr : trouve->second.first;
  }
  bool SauvegarderEtat(StringView ANom) override {
    Sauvegardes.emplace_back(ANom);
    return true;
  }
  std::vector<IPtr<IAdministrationJournal>> GetListe() override {
    std::vector<IPtr<IAdministrationJournal>> liste;
    for (const auto& [nom, journal] : FJournaux) liste.push_back(journal.first);
    return liste;
  }
  String GetNomNoeudSauvegarde(StringView ANom) override {
    const auto trouve = FJournaux.find(String(ANom));
    return trouve == FJournaux.end() ? String() : trouve->second.second;
  }
  void AjouterJournal(const IPtr<IAdministrationJournal>& AJournal, StringView ANomNoeud) override {
    FJournaux.emplace(AJournal->GetNom(), std::make_pair(AJournal, String(ANomNoeud)));
  }

  // The names SauvegarderEtat was called with, in order.
  std::vector<String> Sauvegardes;

 private:
  std::map<String, std::pair<IPtr<IAdministrationJournal>, String>> FJournaux;
};

// What a test server is given before it is made.
struct TConfigurationServeurHttpGereDeTest {
  String Identifiant = u"essai";
  uint32_t Verbes = EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpHead, kVerbeHttpPost});
  IPtr<IPersistanceParametresApplicatif> Persistance;
  String DossierJournaux;
  std::vector<TypeProjetHttp> Projets;
  IPtr<IFournisseurIPAutorisees> FournisseurIPAutorisees;
  IPtr<IParametresPublicationServeurHttp> ParametresPublication;
  IPtr<IListeJournauxHttp> ListeJournaux;
  uint8_t ModeAccesJournaux = kModeJournauxHttpOuverts;
  platform::TParametresServeurHttp ParametresServeur;
  IPtr<IImpersonnalisationUtilisateur> Impersonnalisation;
  // Registers the server's routes (DeclarerTraitements) besides the page
  // "page.html", public, answering "<p>page</p>".
  std::function<void(TAiguilleurHttp&)> DeclarerTraitements;
  // Who may see the journal pages (none: every request refused).
  IPtr<IAutorisationJournauxHttp> AutorisationJournaux;
  // Adds the servers the journal pages show, when the server has the
  // pages; without it, the server's own journals under its identifier.
  std::function<void(TTraitementRequeteConsultationJournalHttp&)> AjouterJournauxServeurs;
  // Loads the projects instead of the base's loading, when set.
  std::function<void(TConteneurProjetsHttp&)> ChargerProjets;
};

// A handler answering a fixed HTML text.
class TTraitementTexteDeTest final : public TTraitementRequeteHttp {
 public:
  explicit TTraitementTexteDeTest(String ATexte, bool APublic = true) : FTexte(std::move(ATexte)) {
    SetPublic(APublic);
  }
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    AEchange.SetTypeContenu(u"text/html");
    AEchange.SetReponse(FTexte);
  }

 private:
  const String FTexte;
};

class TServeurHttpGereDeTest final : public TGestionServeurHttp {
  QL_CLASSE(TServeurHttpGereDeTest, TGestionServeurHttp)

 public:
  explicit TServeurHttpGereDeTest(TConfigurationServeurHttpGereDeTest AConfiguration)
      : TGestionServeurHttp(AConfiguration.Identifiant, AConfiguration.Verbes, AConfiguration.Persistance,
                            AConfiguration.DossierJournaux, AConfiguration.Projets,
                            AConfiguration.FournisseurIPAutorisees, AConfiguration.ParametresPublication,
                            AConfiguration.ListeJournaux, AConfiguration.ModeAccesJournaux,
                            AConfiguration.ParametresServeur),
        FConfiguration(std::move(AConfiguration)) {
    SetImpersonnalisation(FConfiguration.Impersonnalisation);
  }

  void AfficherMessage(const String& ATitre, const String& AMessage) override {
    Messages.emplace_back(ATitre, AMessage);
  }

  using TGestionServeurHttp::GetAiguilleur;
  using TGestionServeurHttp::GetGestionnaireJournaux;
  using TGestionServeurHttp::GetJournalApplication;
  using TGestionServeurHttp::GetJournalExceptions;

  // (title, message) of each message shown, in order.
  std::vector<std::pair<String, String>> Messages;
  // The folder InitialiserJournaux was given.
  String DossierJournauxServeur;
  int Demarrages = 0;

 protected:
  void ChargerProjets() override {
    if (FConfiguration.ChargerProjets) {
      FConfiguration.ChargerProjets(GetConteneurProjets());
    } else {
      TGestionServeurHttp::ChargerProjets();
    }
  }
  void InitialiserJournaux(const String& ADossierJournaux) override { DossierJournauxServeur = ADossierJournaux; }
  void DeclarerTraitements() override {
    GetAiguilleur().AjouterLienUrl(GRH_Get, u"page.html", std::make_unique<TTraitementTexteDeTest>(u"<p>page</p>"));
    if (FConfiguration.DeclarerTraitements) FConfiguration.DeclarerTraitements(GetAiguilleur());
    if (TTraitementRequeteConsultationJournalHttp* pages = GetTraitementConsultationJournal()) {
      if (FConfiguration.AjouterJournauxServeurs) {
        FConfiguration.AjouterJournauxServeurs(*pages);
      } else {
        pages->AddListeJournaux(GetIdentifiant(), GetListeJournaux());
      }
    }
  }
  IPtr<IAutorisationJournauxHttp> CreerAutorisationJournaux() override { return FConfiguration.AutorisationJournaux; }
  void AvantDemarrage() override { ++Demarrages; }

 private:
  const TConfigurationServeurHttpGereDeTest FConfiguration;
};

// An exchange of a GET of APath (its query included) prepared as the
// server prepares it, from a caller's address; ARacine: the publication
// root; AEntetesConnus: known request headers by number.
inline IPtr<TEchangeConnexionHttp> EchangeGetDeTest(
    const std::string& AChemin, const String& AAdresseClient, String ARacine = {},
    const std::vector<std::pair<platform::EnteteRequeteHttp, std::string>>& AEntetesConnus = {}) {
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 1;
  requete.Verbe = platform::VerbeHttp::Get;
  requete.TexteVerbe = "GET";
  // The request record points into these texts.
  const std::string url = "http://127.0.0.1:8080" + AChemin;
  const std::string chemin = AChemin.substr(0, AChemin.find('?'));
  requete.UrlComplete = url;
  requete.Chemin = chemin;
  for (const auto& [numero, valeur] : AEntetesConnus) requete.EntetesConnus[platform::IndiceEnteteHttp(numero)] = valeur;
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeConnexionHttp> echange = Creer<TEchangeConnexionHttp>(std::move(ARacine), nullptr);
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  echange->InitialiserDepuisRequete();
  echange->AdresseClient = AAdresseClient;
  return echange;
}

// Sessions by the value of the header "X-IdSessionAdministrateur": "super"
// (a super-administrator's) and "potentiel" (an administrator's without
// that role) are administration sessions, anything else is none. As the
// journal pages' authorisation, it accepts the first only, while the
// request runs under it.
class TSessionsJournauxServeurDeTest final
    : public TImplemente<TObjetInterfacable, IImpersonnalisationUtilisateur, IAutorisationJournauxHttp> {
 public:
  TSessionsJournauxServeurDeTest() : TImplemente(true) {}

  std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp& AEchange) override {
    const String valeur = AEchange.GetEnteteRequeteParNom(kEnteteIdSessionAdministrateurHttp);
    if (valeur != u"super" && valeur != u"potentiel") return nullptr;
    Courante = valeur;
    return std::make_unique<TObject>();
  }
  void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) override {
    Courante.clear();
    AContexte.reset();
  }
  bool SessionCouranteAutorisee() override { return Courante == u"super"; }

  String Courante;
};

class TBancServeurHttpGere {
 public:
  TBancServeurHttpGere() {
    FParametresServeur.DossierConfiguration = (FDossier.Chemin() / "confighttp").string();
    std::filesystem::create_directories(FParametresServeur.DossierConfiguration);
    FPort = PortLibreDeTest();
    ReserverUrl(Url("/"));
    FJournalApplication = Creer<TJournalHttpPeriodiqueSimple>(kNomJournalApplicationHttp,
                                                              Utf8VersString(Chemin("journaux/Application/.log")),
                                                              hjAucun, 0);
    FJournalApplication->SetActif(true);
    FListeJournaux->AjouterJournal(IPtr<IAdministrationJournal>(FJournalApplication), u"");
    FListeJournaux->AjouterJournal(
        TUtilitaireGestionServeurHttp::InstancierJournalException(Utf8VersString(Chemin("journaux/"))), u"");
  }
  ~TBancServeurHttpGere() {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
  }
  TBancServeurHttpGere(const TBancServeurHttpGere&) = delete;
  TBancServeurHttpGere& operator=(const TBancServeurHttpGere&) = delete;

  // Reserves a listen URL for this user (the root "/" of 127.0.0.1 and the
  // bench's port is reserved from the start).
  void ReserverUrl(const std::string& AUrl) {
    platform::TConfigurationServeurHttp configuration(FParametresServeur.DossierConfiguration);
    const std::string sddl = "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")";
    EXPECT_EQ(configuration.AjouterReservation({AUrl, sddl}), platform::ERROR_SUCCESS) << AUrl;
  }

  // A path in the temporary folder.
  std::string Chemin(const std::string& ARelatif) const { return (FDossier.Chemin() / ARelatif).string(); }
  const std::filesystem::path& Dossier() const { return FDossier.Chemin(); }
  uint16_t Port() const { return FPort; }
  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + AChemin;
  }
  // The settings file's path.
  std::string FichierParametres() const { return Chemin("parametres.xcfg"); }

  // A configuration for a server on 127.0.0.1 and the bench's port, root
  // ARacine, with the bench's settings file, journals and HTTP
  // configuration.
  TConfigurationServeurHttpGereDeTest Configuration(String ARacine = u"", uint8_t AMode = kModeJournauxHttpOuverts) {
    TConfigurationServeurHttpGereDeTest configuration;
    configuration.Persistance = Persistance();
    configuration.DossierJournaux = Utf8VersString(Chemin("journaux"));
    configuration.ParametresPublication =
        Creer<TParametresPublicationServeurHttpSimple>(false, FPort, u"127.0.0.1", ARacine);
    configuration.ListeJournaux = FListeJournaux;
    configuration.ModeAccesJournaux = AMode;
    configuration.ParametresServeur = FParametresServeur;
    return configuration;
  }
  // The settings store of the bench's file (read again at each call).
  IPtr<IPersistanceParametresApplicatif> Persistance() const {
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FichierParametres()), nullptr, u"1.0");
  }
  // Makes the bench's server (stopped).
  TServeurHttpGereDeTest& CreerServeur(TConfigurationServeurHttpGereDeTest AConfiguration) {
    if (FServeur) FServeur->Fermer();
    FServeur = CreerServeurHttpGere<TServeurHttpGereDeTest>(std::move(AConfiguration));
    return *FServeur;
  }
  TServeurHttpGereDeTest& Serveur() const { return *FServeur; }

  // The lines of the "Application" journal so far.
  std::vector<std::string> LignesJournalApplication() const {
    std::vector<std::string> lignes;
    std::ifstream lecture(StringVersUtf8(FJournalApplication->GetNomFichier()), std::ios::binary);
    for (std::string ligne; std::getline(lecture, ligne);) {
      if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
      lignes.push_back(ligne);
    }
    return lignes;
  }

  // Runs curl with its arguments and the URL while the server serves (no
  // proxy, whatever the environment says).
  TReponseCurl Demander(const std::string& AUrl, std::vector<std::string> AArguments = {}) {
    AArguments.insert(AArguments.begin(), {"--noproxy", "*"});
    return DemanderParCurl(FDossier.Chemin(), AArguments, AUrl);
  }

 private:
  // First made, last gone: the server stops while the wait is registered.
  TAttenteServicesEnregistreeDeTest FAttente;
  TDossierTemporaireTest FDossier;
  platform::TParametresServeurHttp FParametresServeur;
  uint16_t FPort = 0;
  IPtr<TListeJournauxHttpDeTest> FListeJournaux = Creer<TListeJournauxHttpDeTest>();
  IPtr<TJournalHttpPeriodiqueSimple> FJournalApplication;
  IPtr<TServeurHttpGereDeTest> FServeur;
};

}  // namespace ql::test
