// TGestionServeurHttp: one published HTTP server and what it owns: the
// dispatcher, the HTTP journals' manager, the response compressors (gzip,
// then deflate), the web projects' container, the journal pages' handler
// and the server itself. It reads and writes its options in the
// application's settings file (node "GESTIONSERVEURHTTP_<IDENTIFIER>",
// version 1), starts the server on the listen URL of its publication
// parameters, stops it and starts it again.
//
// An abstract base: a derived server gives its journals, the routes of its
// handlers and the display of its messages. It is made in two steps, since
// the second calls the derived class: CreerServeurHttpGere<T>(...) creates
// it, then loads the projects, initialises the journals (in the journals
// folder joined with the identifier), declares the routes, then those of
// the journal pages, reads the options and creates the server, stopped.
//
// Journal access modes: 0, the journal pages answer every address; 1,
// there are none; 2, they answer this machine's loopback addresses, and
// also the remote support blocks while the option "AUTORISERLOGADISTANCE"
// is on. The support blocks are a setting of the server, empty unless its
// owner gives them. Whatever the mode, the pages run only for a session
// the derived server's authorisation accepts (CreerAutorisationJournaux;
// none: every request refused).
//
// The journal pages' handler is made first. The derived server adds the
// servers whose journals it shows (AddListeJournaux, while it declares its
// routes), with their page handlers released to it, under identifiers
// distinct without regard to case: the base routes them, and the
// dispatcher owns them from then on. Those pages too run only for a session
// the authorisation accepts.
//
// The server's URL prefix is fixed when it is created: a start on another
// listen URL than the last one creates the server again (LibererServeur,
// then CreerServeur). The owner calls Fermer() before dropping its last
// reference. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/JetonVie.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/Type_ProjetHttp.h"
#include "web/http/GestionnaireCompresseursHttp.h"
#include "web/http/GestionnaireJournauxHttp.h"
#include "web/http/I_ImpersonnalisationUtilisateur.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/TraitementRequeteHttp.h"
#include "web/http/gestion/I_ServeurHttp.h"
#include "web/http/journaux/I_AutorisationJournauxHttp.h"
#include "web/http/journaux/TraitementRequeteConsultationJournalHttp.h"

namespace ql {

QL_RESOURCESTRING(GestionServeurHttp_RS_PublicationImpossible, u"Publication impossible")
QL_RESOURCESTRING(GestionServeurHttp_RS_DemarrageServeurHttp, u"Démarrage serveur http")
QL_RESOURCESTRING(GestionServeurHttp_RS_ErreurDemarrage_SS, u"Erreur Démarrage serveurhttp %s %s")
QL_RESOURCESTRING(GestionServeurHttp_RS_ArretServeurHttp_S, u"Arrêt serveur http %s")
QL_RESOURCESTRING(GestionServeurHttp_RS_ExceptionArretServeur_SS, u"Exception arrêt serveur http %s - %s")
QL_RESOURCESTRING(GestionServeurHttp_RS_ExceptionArretConteneur_SS, u"Exception arrêt ConteneurProjetsHttp %s - %s")

// The journal access modes.
inline constexpr uint8_t kModeJournauxHttpOuverts = 0;
inline constexpr uint8_t kModeJournauxHttpSansPages = 1;
inline constexpr uint8_t kModeJournauxHttpControles = 2;

// The journals a server takes from its list at creation.
inline constexpr char16_t kNomJournalApplicationHttp[] = u"Application";
inline constexpr char16_t kNomJournalExceptionsHttp[] = u"Exceptions";

// The route of the journal pages.
inline constexpr char16_t kUrlPageJournauxHttp[] = u"log.html";

class TGestionServeurHttp : public TImplemente<TObjetInterfacable, IServeurHttpCollectivite> {
  QL_CLASSE(TGestionServeurHttp, TObjetInterfacable)

 public:
  // The node's version and its elements.
  static constexpr int32_t kVersionOptions = 1;
  static constexpr char16_t kNoeudOptions[] = u"OPTIONS";
  static constexpr char16_t kAutoriserLogADistance[] = u"AUTORISERLOGADISTANCE";
  static constexpr char16_t kNoeudLogoDepartement[] = u"LOGODEPARTEMENT";
  static constexpr char16_t kUrlImage[] = u"URLIMAGE";
  static constexpr char16_t kUrlLien[] = u"URLLIEN";
  static constexpr char16_t kNoeudCollectivite[] = u"COLLECTIVITE";
  static constexpr char16_t kGenreCollectivite[] = u"GENRECOLLECTIVITE";

  // AVerbes: the verbs the server routes (EnsembleVerbesHttp). The journal
  // list gives the journals "Application" and "Exceptions" now (either may
  // be missing: its lines are then skipped). AParametresServeur: the
  // server's configuration folders and bounds (the machine's by default).
  TGestionServeurHttp(String AIdentifiant, uint32_t AVerbes, IPtr<IPersistanceParametresApplicatif> APersistance,
                      String ADossierJournaux, std::vector<TypeProjetHttp> AProjets,
                      IPtr<IFournisseurIPAutorisees> AFournisseurIPAutorisees,
                      IPtr<IParametresPublicationServeurHttp> AParametresPublication,
                      IPtr<IListeJournauxHttp> AListeJournaux, uint8_t AModeAccesJournaux,
                      platform::TParametresServeurHttp AParametresServeur = {});

  // The steps that call the derived class, once, in order (see above);
  // CreerServeurHttpGere calls it.
  void ApresConstruction();
  // Stops the server (emptying the dispatcher) and frees it: the owner calls
  // it before dropping its reference.
  void Fermer();

  // The options' node name: "GESTIONSERVEURHTTP_" and the identifier in
  // upper case.
  [[nodiscard]] static String NomNoeudOptions(StringView AIdentifiant);
  // The listen URL: "https" or "http", the address ("+" for an empty one or
  // "0.0.0.0"), the port, and the root with a leading "/" when it is not
  // empty, then "/".
  [[nodiscard]] static String UrlEcoute(bool AChiffre, StringView AAdresseEcoute, uint16_t APortTcp,
                                        StringView ARacine);
  // Who reaches the journal pages: 127.0.0.0/8, then, when remote
  // consultation is allowed, the support blocks, then ::1/128.
  [[nodiscard]] static std::vector<TypeBlocIp> BlocsPagesJournaux(bool AAutoriserLogADistance,
                                                                   std::span<const TypeBlocIp> ABlocsSupport);

  // IServeurHttp
  [[nodiscard]] bool SetAutoriserLogADistance(bool AValeur) override;
  bool GetAutoriserLogADistance() override;
  bool EstActif() override;
  void Demarrer() override;
  void Arreter(bool AViderAiguilleur) override;
  IPtr<IFournisseurIPAutorisees> GetFournisseurIPAutorisees() override { return FFournisseurIPAutorisees; }
  IPtr<IParametresPublicationServeurHttp> GetParametresPublication() override { return FParametresPublication; }
  [[nodiscard]] bool AjouterAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) override;
  void RetirerAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) override;
  IPtr<IListeJournauxHttp> GetListeJournaux() override { return FListeJournaux; }
  [[nodiscard]] bool SetLogoDepartement(const String& AUrlImage, const String& AUrlLien) override;
  String GetUrlImageLogo() override { return FUrlImageLogo; }
  String GetUrlLienLogo() override { return FUrlLienLogo; }
  // IServeurHttpCollectivite
  [[nodiscard]] bool SetGenreCollectivite(uint32_t AGenre) override;
  uint32_t GetGenreCollectivite() override { return FGenreCollectivite; }

  // The remote support blocks of mode 2 (none by default); the journal
  // pages' blocks are computed again.
  void SetBlocsSupportDistant(std::vector<TypeBlocIp> ABlocs);
  // The blocks last given to the journal pages.
  const std::vector<TypeBlocIp>& GetBlocsPagesJournaux() const { return FBlocsPagesJournaux; }

  const String& GetIdentifiant() const { return FIdentifiant; }
  uint8_t GetModeAccesJournaux() const { return FModeAccesJournaux; }
  // The listen URL of the last start; empty before.
  const String& GetUrlEcoute() const { return FUrlEcoute; }
  TServeurConnexionHttp* GetServeur() const { return FServeur.Get(); }
  TConteneurProjetsHttp& GetConteneurProjets() { return *FConteneurProjets; }
  // The journal pages' handler (owned by the dispatcher once routed); nil
  // in mode 1 and once the dispatcher was emptied.
  TTraitementRequeteConsultationJournalHttp* GetTraitementConsultationJournal() const {
    return FTraitementConsultationJournal;
  }

 protected:
  ~TGestionServeurHttp() override;

  // Shows or records a message for the operator (IServeurHttp).
  void AfficherMessage(const String& ATitre, const String& AMessage) override = 0;
  // Adds each project's production form to the container and, in debug
  // mode, its debug form.
  virtual void ChargerProjets();
  // Creates the server's HTTP journals in ADossierJournaux (ending with "/")
  // and adds them to the journals' manager.
  virtual void InitialiserJournaux(const String& ADossierJournaux) = 0;
  // Registers the routes of the server's handlers.
  virtual void DeclarerTraitements() = 0;
  // Creates the server on the last listen URL (none before the first
  // start), with the subscribers of AjouterAbonne.
  virtual void CreerServeur();
  virtual void LibererServeur();
  // Called first by Demarrer.
  virtual void AvantDemarrage() {}

  // Who may see the journal pages; none here (every request refused).
  virtual IPtr<IAutorisationJournauxHttp> CreerAutorisationJournaux() { return nullptr; }

  // Writes a line to the "Application" journal, when there is one.
  void JournaliserApplication(const String& ALigne);

  TAiguilleurHttp& GetAiguilleur() { return FAiguilleur; }
  TGestionnaireJournauxHttp& GetGestionnaireJournaux() { return FGestionnaireJournaux; }
  const TGestionnaireCompresseursHttp& GetGestionnaireCompresseurs() const { return FCompresseurs; }
  const IPtr<IPersistanceParametresApplicatif>& GetPersistance() const { return FPersistance; }
  const IPtr<IAdministrationJournal>& GetJournalApplication() const { return FJournalApplication; }
  const IPtr<IAdministrationJournal>& GetJournalExceptions() const { return FJournalExceptions; }
  const String& GetDossierJournaux() const { return FDossierJournaux; }
  const std::vector<TypeProjetHttp>& GetProjets() const { return FProjets; }
  const platform::TParametresServeurHttp& GetParametresServeur() const { return FParametresServeur; }
  // Given to the server at its creation.
  void SetImpersonnalisation(IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation) {
    FImpersonnalisation = std::move(AImpersonnalisation);
  }
  QL_VERIFICATEUR_SEQUENCE(FSequence);

 private:
  void LireOptions();
  [[nodiscard]] bool EcrireOptions();
  // Routes the journal pages and the page handlers of each server they
  // list, with their address control set for the mode.
  void DeclarerRoutesJournaux();
  // Gives the journal pages and their servers' pages the blocks of the
  // current option.
  void AppliquerBlocsPagesJournaux();

  const String FIdentifiant;
  const uint32_t FVerbes;
  const IPtr<IPersistanceParametresApplicatif> FPersistance;
  const String FDossierJournaux;
  const std::vector<TypeProjetHttp> FProjets;
  const IPtr<IFournisseurIPAutorisees> FFournisseurIPAutorisees;
  const IPtr<IParametresPublicationServeurHttp> FParametresPublication;
  const IPtr<IListeJournauxHttp> FListeJournaux;
  const uint8_t FModeAccesJournaux;
  const platform::TParametresServeurHttp FParametresServeur;
  IPtr<IAdministrationJournal> FJournalApplication;
  IPtr<IAdministrationJournal> FJournalExceptions;
  bool FAutoriserLogADistance = false;
  String FUrlImageLogo;
  String FUrlLienLogo;
  uint32_t FGenreCollectivite = 0;
  std::vector<TypeBlocIp> FBlocsSupportDistant;
  std::vector<TypeBlocIp> FBlocsPagesJournaux;
  IPtr<IImpersonnalisationUtilisateur> FImpersonnalisation;
  String FUrlEcoute;
  bool FConstruit = false;

  TAiguilleurHttp FAiguilleur;
  TGestionnaireJournauxHttp FGestionnaireJournaux;
  TGestionnaireCompresseursHttp FCompresseurs;
  std::unique_ptr<TConteneurProjetsHttp> FConteneurProjets;
  // Made first, owned here until routed.
  std::unique_ptr<TTraitementRequeteConsultationJournalHttp> FTraitementConsultationJournalCree;
  TTraitementRequeteConsultationJournalHttp* FTraitementConsultationJournal = nullptr;
  IPtr<IAutorisationJournauxHttp> FAutorisationJournaux;
  IPtr<TServeurConnexionHttp> FServeur;
  // Subscribed through AjouterAbonne, given again to a server made again.
  std::vector<IPtr<IAbonneServeurHttp>> FAbonnes;
  // Cuts the projects container's message callback: the derived class that
  // shows the messages is gone when this class's destructor runs.
  TJetonVie FJeton;
};

// Creates a server of a class derived from TGestionServeurHttp and runs its
// steps after construction.
template <class T, class... TArgs>
IPtr<T> CreerServeurHttpGere(TArgs&&... AArgs) {
  IPtr<T> serveur = Creer<T>(std::forward<TArgs>(AArgs)...);
  serveur->ApresConstruction();
  return serveur;
}

// The exception journal of a server.
class TUtilitaireGestionServeurHttp {
 public:
  TUtilitaireGestionServeurHttp() = delete;

  // A daily JSON-lines journal "Exceptions" whose files are named after
  // ADossierJournaux followed directly by "Exceptions/.log"; switched on.
  [[nodiscard]] static IPtr<IAdministrationJournal> InstancierJournalException(StringView ADossierJournaux);
};

}  // namespace ql
