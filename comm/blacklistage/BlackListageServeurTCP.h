// TBlackListageServeurTCP: the rule engine of TBlackListageClientServeur put
// to work on the controller's TCP server. It filters each accepted
// connection by its address, follows the channels of the TCP communication
// service and the controller's interlocutor to know the address and the
// workstation behind each channel, turns connections, login answers, PIN
// checks and data-exchange errors into engine events, tells the channels of
// a refused entity for how long they are refused and closes them, refuses
// applications of a kind not allowed from their address or of another main
// version, and applies the security level (1 to 4) as a set of constants.
//
// The companions it reaches only through their small interfaces (the
// settings storage and the connection report) are made by the creators the
// composition root gives it. Main thread only; no lock.
//
//   parametres.CreerStockage = CreateurStockageParametresSecurite(persistance);
//   parametres.CreerRapport = CreateurRapportConnexionsServeurTCP(listeFournisseursLogStatistiques);
//   auto service = Creer<TBlackListageServeurTCP>(std::move(parametres));
//   TSingletonDictionnaireExtensions::AjouterExtensions({IBlackListageServeurTCP::IID}, service);
//   service->AbonnerServiceCommunication(serviceTcp->GetAbonnes());
//   service->AbonnerInterlocuteur(interlocuteurControleur);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "comm/blacklistage/I_CompagnonsBlackListageServeurTCP.h"
#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "comm/signalement/LimitationDemandeDePresence.h"
#include "comm/tcp/VclCommTcp.h"
#include "data/administration/I_AbonneGestionPublication.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/GestionEvenementsLogin.h"

namespace ql {

struct IInformationApplication;
class TBlackListageServeurTCP;

// The event names of the engine and the reasons the service gives.
inline constexpr char16_t kEvenementBlacklistageConnexion[] = u"Connexion";
inline constexpr char16_t kEvenementBlacklistageIdentificationMachine[] = u"IdentificationMachine";
inline constexpr char16_t kEvenementBlacklistageIdentification[] = u"Identification";
inline constexpr char16_t kEvenementBlacklistageAuthentification[] = u"Authentification";
inline constexpr char16_t kEvenementBlacklistageVerificationCodePIN[] = u"VerificationCodePIN";
inline constexpr char16_t kEvenementBlacklistageVerificationCodeReinitPIN[] = u"VerificationCodeReinitPIN";
inline constexpr char16_t kEvenementBlacklistageEchangeDonnees[] = u"EchangeDonnées";

QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonConnexion, u"Connexion Client")
QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonIdentificationMachine, u"Identification machine")
QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonIdentification, u"Identification")
QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonAuthentification, u"Authentification")
QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonVerificationCodePIN, u"Vérification code PIN")
QL_RESOURCESTRING(BlackListageServeurTCP_RS_RaisonVerificationCodeReinitPIN,
                  u"Vérification code réinitialisation PIN")

// The gravity of a channel error that counts as a data-exchange failure
// (IAbonneCommunication::TraiterErreur's AGravite: gecPonctuelle 0,
// gecIncompatibilite 1, gecFatale 2).
inline constexpr int32_t kGraviteErreurIncompatibilite = 1;

// A channel of the TCP server, as the service knows it.
struct TypeInfoCanal {
  // The channel's JSON description, as the TCP server gave it.
  String NomCanal;
  String StrAdresseIp;
  TAdresseIp AdresseIp;
  // "workstation / Windows user" of the client's identification record;
  // empty until the workstation identifies itself.
  String IdBlacklistage;
  // The controller-side interlocutor the remote application speaks through;
  // nil until the workstation identifies itself.
  IPtr<IInterlocuteur> InterlocuteurLocal;
  TGUID IdInterlocuteur{};
};

struct TParametresBlackListageServeurTCP {
  // The TCP server's filter slot (nil: no filtering by this service).
  std::shared_ptr<TRefFiltreSocketsTcp> EmplacementFiltre;
  // The controller's application, for its main version.
  IPtr<IInformationApplication> InfoApplication;
  IPtr<IGestionEvenementsLogin> GestionEvenementsLogin;
  // The publication management's list of participants.
  IPtr<IInvocateurMultipleInterface> AbonnesGestionPublication;
  // Sets of application kinds (bit n = kind n) of the engine.
  uint32_t ServeursControles = 0;
  uint32_t ClientsControles = 0;
  // The journals folder and the report's sub-folder in it.
  String RepertoireJournaux;
  String SousRepertoireRapport;
  // The engine's tick clock (nil: the system's).
  IPtr<IHorlogeTicks> Horloge;
  // The companions, made once the engine and the limiter exist; nil: none.
  TCreateurStockageParametresSecurite CreerStockage;
  TCreateurRapportConnexionsServeurTCP CreerRapport;
};

class TFiltreSocketsBlackListageClientServeur;
class TControleurBlacklistageAvantActivation;

class TBlackListageServeurTCP : public TImplemente<TObjetInterfacable, IBlackListageServeurTCP> {
  QL_CLASSE(TBlackListageServeurTCP, TObjetInterfacable)

 public:
  // Creates, in order: the channel table and the engine; the socket filter
  // put into the slot; the limiter, the storage and the report; the login
  // handlers; the pre-activation participant. Then level 3, the stored
  // settings, the level applied with its limiter settings and report timer.
  // A failure on the way (the stored settings unreadable, for one) leaves
  // everything joined so far and is raised.
  explicit TBlackListageServeurTCP(TParametresBlackListageServeurTCP AParametres);
  // Leaves everything it joined, in the reverse order, and empties the
  // filter slot (the server then refuses every connection).
  ~TBlackListageServeurTCP() override;

  // ---- IBlackListageServeurTCP
  void AbonnerServiceCommunication(const IPtr<IInvocateurMultipleInterface>& AAbonnes) override;
  void AbonnerInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void ControlerAvantMiseEnService() override;
  bool GetModePasDeBlacklistage() override { return FMoteur->FModePasDeBlacklistage; }
  bool GetModeBlackListageMachine() override { return FMoteur->FModeBlackListageMachine; }
  std::vector<TypeIPPosteConnecte> ListeIPPostesConnectes() override;
  std::vector<TDateTime> ListeEvenementsLimitationDemandeDePresence() override;
  int32_t GetNiveauSecurite() override { return FNiveauSecurite; }
  void LireParametresSecurite(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                              TypeParametreInterdictionApplication& AInterdictionApplication,
                              TypeBlocsIpBlacklistage& ABlocs) override;
  void SetModePasDeBlacklistage(bool AValeur) override;
  void SetModeBlackListageMachine(bool AValeur) override;
  void SetNiveauSecurite(int32_t ANiveau) override;
  void SetFiltrage(bool AFiltrageDesApplications, bool AGererParInterdiction) override;
  void SetInterdictionApplication(uint32_t AMasque) override;
  void SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocs) override;
  void EffacerBlacklist() override;

  // ---- For the companions and the tests
  TBlackListageClientServeur& Moteur() { return *FMoteur; }
  TLimitationDemandeDePresence& LimitationDemandeDePresence() { return *FLimitation; }
  // The level as the storage reads and writes it: set there without being
  // applied or saved.
  int32_t& NiveauSecuriteStocke() { return FNiveauSecurite; }
  // Where the connection report goes.
  const String& RepertoireJournaux() const { return FRepertoireJournaux; }
  const String& SousRepertoireRapport() const { return FSousRepertoireRapport; }
  // The channels known, by their normalised description.
  const std::map<String, TypeInfoCanal>& Canaux() const { return FCanaux; }

  // ---- What the subscriptions hand over
  // The accept filter: the peer's address (IPv4 or IPv6) may go on.
  bool AutoriserSocket(const platform::TAdresseSocket& AAdresse);
  // Counts the connection, then records the channel. A description without
  // address, or with an invalid one, raises and records nothing.
  void TraiterOuvertureCanal(const String& ANomCanal);
  void TraiterFermetureCanal(const String& ANomCanal);
  void TraiterErreurCanal(const String& ANomCanal, const String& AMessage, int32_t AGravite);
  void TraiterIdentificationPoste(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdentifiant);
  // Writes EExceptionDeconnexionClient(MDA_AdresseIpInterditeACeTypeDeClient)
  // into an empty AException when the caller's application may not connect.
  void VerifierContraintesApplicatives(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdInterlocuteur,
                                       std::vector<uint8_t>& AException);

  // Counts a result of AEvenement; on a failure or with AVerifier, a refused
  // entity's channels that know their interlocutor are told the exit delay
  // and closed.
  void TraiterEvenement(StringView AEvenement, const TAdresseIp& AAdresse, StringView AStrAdresse,
                        StringView AIdentifiant, bool AEchec, bool AVerifier, StringView ARaison);

 private:
  void SurReponseIdentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                                uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, const String& AStrIdentite,
                                TypeResultatReponseLogin AResultat);
  void SurReponseAuthentification(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                                  TypeResultatReponseLogin AResultat);
  void SurVerificationCodePIN(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                              bool ASucces);
  void SurVerificationCodeReinitPIN(const String& ANomCanal, const TGUID& AIdInterlocuteur, bool AConnexionDirecte,
                                    bool ASucces);
  void TraiterEvenementLogin(const String& ANomCanal, bool AConnexionDirecte, StringView AEvenement, bool AEchec,
                             const TResourceString& ARaison);
  // The table's record of the channel the route to AIdentifiant enters by;
  // nil when there is none or it is unknown.
  TypeInfoCanal* CanalVers(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdentifiant,
                           std::vector<TypeInfoEtapeItineraire>& AItineraire);
  TypeInfoCanal* CanalDeNom(const String& ANomCanal);
  void AppliquerNiveauSecurite();
  void AppliquerLimitationDemandeDePresence();
  void DefinirMinuterieRapport();
  void EnregistrerParametres();
  // Joins (AAbonner) or leaves the four login events' invokers.
  void BasculerGestionnairesLogin(bool AAbonner);
  // Leaves everything it joined, in the reverse order of creation; what was
  // not joined yet is passed over.
  void Liberer();

  IPtr<IInformationApplication> FInfoApplication;
  IPtr<IGestionEvenementsLogin> FGestionEvenementsLogin;
  IPtr<IInvocateurMultipleInterface> FAbonnesGestionPublication;
  const String FRepertoireJournaux;
  const String FSousRepertoireRapport;
  std::unique_ptr<TBlackListageClientServeur> FMoteur;
  std::unique_ptr<TLimitationDemandeDePresence> FLimitation;
  int32_t FNiveauSecurite = kNiveauSecuriteParDefaut;
  // The workstation threshold of the level, before the modes change it.
  uint32_t FSeuilMachineNiveau = 0;
  std::unique_ptr<IStockageParametresSecuriteServeurTCP> FStockage;
  std::unique_ptr<IRapportConnexionsServeurTCP> FRapport;
  IPtr<TControleurBlacklistageAvantActivation> FControleurAvantActivation;
  std::shared_ptr<TRefFiltreSocketsTcp> FEmplacementFiltre;
  IPtr<TFiltreSocketsBlackListageClientServeur> FFiltre;
  TypeAbonnementsBlacklistage FAbonnements;
  std::map<String, TypeInfoCanal> FCanaux;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The accept filter over the service; cut when the service goes.
class TFiltreSocketsBlackListageClientServeur : public TImplemente<TObjetInterfacable, IFiltreSockets> {
  QL_CLASSE(TFiltreSocketsBlackListageClientServeur, TObjetInterfacable)

 public:
  explicit TFiltreSocketsBlackListageClientServeur(TBlackListageServeurTCP* AService)
      : TImplemente(true), FService(AService) {}
  // Refuses once cut.
  bool Accepter(const platform::TAdresseSocket& AAdresse) override;
  void Couper() { FService = nullptr; }

 private:
  TBlackListageServeurTCP* FService;
};

// Follows the channels of a communication service: remembers each channel's
// name by its handle.
class TAbonnementBlacklistageCommunication
    : public TImplemente<TObjetInterfacable, IAbonneCommunication, IAbonnementBlacklistage> {
  QL_CLASSE(TAbonnementBlacklistageCommunication, TObjetInterfacable)

 public:
  // Joins AAbonnes.
  TAbonnementBlacklistageCommunication(TBlackListageServeurTCP* AService, IPtr<IInvocateurMultipleInterface> AAbonnes);

  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(uint64_t ACanal) override;
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>&) override {}
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override;
  void TraiterTrace(const String&) override {}
  void Desabonner() override;

 private:
  TBlackListageServeurTCP* FService;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  std::map<uint64_t, String> FNomsCanaux;
};

// Follows an interlocutor: workstation identifications and application
// checks.
class TAbonnementBlacklistageInterlocuteur
    : public TImplemente<TAbonneInterlocuteurSansEffet, IAbonnementBlacklistage> {
  QL_CLASSE(TAbonnementBlacklistageInterlocuteur, TAbonneInterlocuteurSansEffet)

 public:
  // Joins the interlocutor's subscribers.
  TAbonnementBlacklistageInterlocuteur(TBlackListageServeurTCP* AService, IPtr<IInterlocuteur> AInterlocuteur);

  void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                              std::vector<uint8_t>& AException) override;
  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) override;
  void Desabonner() override;

 private:
  TBlackListageServeurTCP* FService;
  IPtr<IInterlocuteur> FInterlocuteur;
};

// The participant of the publication management: the security settings are
// checked before the user base is put into service.
class TControleurBlacklistageAvantActivation : public TImplemente<TObjetInterfacable, IAbonneGestionPublication> {
  QL_CLASSE(TControleurBlacklistageAvantActivation, TObjetInterfacable)

 public:
  explicit TControleurBlacklistageAvantActivation(TBlackListageServeurTCP* AService)
      : TImplemente(true), FService(AService) {}
  void SurPreMiseEnService() override;
  void QueryActivation(const TypeContexteActivation&) override {}
  void QueryDesactivation(const TypeContexteDesactivation&) override {}
  void SurChangementPublication(bool) override {}
  void Couper() { FService = nullptr; }

 private:
  TBlackListageServeurTCP* FService;
};

}  // namespace ql
