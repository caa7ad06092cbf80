// The interlocutor: the end point every remote call crosses. It keeps a
// routing table of the interlocutors it reaches (itself first), takes in
// every message a hop hands it (Transmettre), runs requests addressed to it
// on its services, hands responses to the callers waiting in its response
// manager and forwards everything else one hop further. No lock: it is used
// on the main thread only.
//
//   IPtr<TInterlocuteur> a = Creer<TInterlocuteur>(0x2000);   // active
//   a->AjouterRoute(idPair, canal);     // the peer is reached through canal
//   a->GetServices()->AjouterProxy(proxy);
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/I_Interlocuteur.h"
#include "framework/invocation/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

class TGestionnaireReponsesServicesInvocables;

QL_RESOURCESTRING(Interlocuteur_RS_CanalFerme, u"Le canal de communication a été fermé.")
QL_RESOURCESTRING(Interlocuteur_RS_RequeteFormatIncorrect, u"La requête a un format incorrect.")
QL_RESOURCESTRING(Interlocuteur_RS_ReponseFormatIncorrect, u"La réponse a un format incorrect.")
QL_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleDepuis_S, u"Routage impossible depuis %s")
QL_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleVers_S, u"Routage impossible vers %s")

// A message cannot be routed; travels back to the caller.
QL_DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossible, EExceptionSerialisable)
// The same for a message that arrived from a channel.
QL_DECLARER_EXCEPTION_SERIALISABLE(ERoutageImpossibleSilencieux, ERoutageImpossible)

// The bits of a message's flag word. The kind is the first of
// kOrdreGenresMessage set; the other bits qualify it. The one-way, the
// not-interruptible and the callback bits are declared with the interlocutor
// interface (framework/invocation/I_Interlocuteur.h).
inline constexpr uint32_t kMessageAjoutsInterlocuteurs = 0x1;
inline constexpr uint32_t kMessageRetraitsInterlocuteurs = 0x2;
inline constexpr uint32_t kMessageRequete = 0x4;
inline constexpr uint32_t kMessageReponse = 0x8;
inline constexpr uint32_t kMessageNotificationCS = 0x10;
inline constexpr uint32_t kMessageReponseRenvoyee = 0x40;
inline constexpr uint32_t kMessageVenuDUnCanal = 0x1000;
inline constexpr uint32_t kMessageNotificationCiblee = 0x2000;
inline constexpr uint32_t kMessageControle = 0x4000;
inline constexpr uint32_t kMessageDonneesCanal = 0x200000;
inline constexpr uint32_t kMessageSignalCanal = 0x400000;
inline constexpr uint32_t kOrdreGenresMessage[] = {kMessageAjoutsInterlocuteurs, kMessageRetraitsInterlocuteurs,
                                                   kMessageControle,          kMessageRequete,
                                                   kMessageReponse,           kMessageDonneesCanal,
                                                   kMessageSignalCanal};

// The kind bit of AFlags (0 when none).
constexpr uint32_t GenreMessage(uint32_t AFlags) {
  for (uint32_t genre : kOrdreGenresMessage)
    if ((AFlags & genre) != 0) return genre;
  return 0;
}

// Fixed parts of the payloads: a request is GUID, method index, P, A, then
// P + A bytes; a response is status, N, then N bytes.
inline constexpr size_t kTailleEnTeteRequete = 28;
inline constexpr size_t kTailleEnTeteReponse = 5;

// Requests of IdSource are refused with Raison until TickcountMax.
struct TypeBlocageInterlocuteur {
  static constexpr int64_t kPermanent = INT64_MAX;
  TGUID IdSource{};
  int64_t TickcountMax = 0;
  String Raison;

  // Duration 0: permanent.
  static TypeBlocageInterlocuteur Create(const TGUID& AIdSource, int64_t AMaintenant, int32_t ADureeEnMinutes,
                                         const String& ARaison);
};

// The route to one reachable interlocutor: the local object that stands for
// it, and the hop its messages leave through (nil for a local target).
struct TypeRouteInterlocuteur {
  IPtr<IInterlocuteur> Cible;
  IPtr<IIntermediaire> Intermediaire;
  TGUID IdIsolation{};
};

// The payloads, built and checked in one place.
std::vector<uint8_t> EcrireRequeteInterlocuteur(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                const std::vector<uint8_t>& AParametres,
                                                const std::vector<uint8_t>& ADonneesAnnexes);
std::vector<uint8_t> EcrireReponseInterlocuteur(uint8_t AStatut, const std::vector<uint8_t>& ADonnees);

class TInterlocuteur : public TImplemente<TObjetInterfacable, IInterlocuteur, IIntermediaire> {
  QL_CLASSE(TInterlocuteur, TObjetInterfacable)

 public:
  // A new identifier; active (its own route) at once. The descriptor is a
  // copy of AInfoProtection (or an empty object) with "type" = "endpoint",
  // "id" and "roles". AHorloge (system's when nil) times the blocks.
  explicit TInterlocuteur(uint32_t ARoles, IPtr<IRefJsonObject> AInfoProtection = nullptr,
                          IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TInterlocuteur() override;

  // ---- IIntermediaire
  IPtr<IRefJsonObject> GetInfoProtection() override { return FInfoProtection; }
  // Entry point of every message a hop hands over.
  void Transmettre(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible, int32_t ANumero,
                   uint32_t AFlags, const std::vector<uint8_t>& ADonnees) override;

  // ---- IInterlocuteur
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override;
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t ANumero) override;
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(const IPtr<IGestionDonneesAnnexes>& AGestion) { FGestionDonneesAnnexes = AGestion; }
  TListeProxiesServicesInvocables* GetServices() override { return FServices.get(); }
  TGUID GetIdentifiant() override { return FIdentifiant; }
  TGUID GetIdentifiantDistant() override { return FIdentifiant; }
  uint32_t GetRoles() override { return FRoles; }
  bool EstActif() override { return !FRoutes.empty(); }
  void Activer(bool AActif) override;
  std::vector<IPtr<IInterlocuteur>> GetInterlocuteursConnectes() override;
  TableauInfosInterlocuteursConnectes GetInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& APour,
                                                                      bool AAvecEtapePropre) override;
  void AjouterInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                           const TableauInfosInterlocuteursConnectes& AInfos,
                                           bool AVerifierCanal) override;
  void SupprimerInfosInterlocuteursConnectes(const IPtr<IInterlocuteur>& ADe,
                                             const TableauInfosInterlocuteursConnectes& AInfos) override;
  std::vector<TypeInfoEtapeItineraire> GetItineraire(const TGUID& AIdentifiant) override;
  void ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                          const std::vector<uint8_t>& ACle) override;
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FContexteDonne; }
  void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) override;
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return nullptr; }
  void AbonnerProxies(const IPtr<IInterlocuteur>&) override {}
  void DesabonnerProxies(const IPtr<IInterlocuteur>&) override {}
  void ViderNotificationsCSEnAttente() override {}

  // ---- Routing
  // The given context's child naming this interlocutor "Interlocuteur".
  const IPtr<IContexteSerialisation>& ContexteSerialisationEffectif();
  // Adds (replaces) the route to AIdentifiant through AIntermediaire: an
  // in-process interlocutor or a channel end.
  void AjouterRoute(const TGUID& AIdentifiant, const IPtr<IIntermediaire>& AIntermediaire,
                    const TGUID& AIdIsolation = {});
  void RetirerRoute(const TGUID& AIdentifiant);
  bool ARoute(const TGUID& AIdentifiant) const { return FRoutes.count(AIdentifiant) != 0; }
  // The caller of the request being run here (null outside one).
  TGUID GetIdAppelant() const { return FIdAppelant; }
  int32_t GetNumeroEchangeCourant() const { return FNumeroEchangeCourant; }

  void RouterRequete(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                     const TGUID& AGuidService, int32_t AIndiceMethode, const std::vector<uint8_t>& AParametres,
                     const std::vector<uint8_t>& ADonneesAnnexes);
  void RouterReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags, uint8_t AStatut,
                     const std::vector<uint8_t>& ADonnees);
  std::vector<uint8_t> SerialiserException(const std::exception& AException);
  std::unique_ptr<Exception> DeserialiserException(const std::vector<uint8_t>& ADonnees);
  // Sends an interruption toward the callee, which comes back to ASource as
  // the error of exchange ANumero.
  void InterrompreAttente(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                          const String& AMessage);
  // Requests of AIdSource fail with ARaison for ADureeEnMinutes (0: always).
  void BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison);
  // The annex data of a call made here, by the annex-data manager (empty
  // without one). When the manager fails, the exchanges registered while the
  // call's parameters were written end with its message.
  std::vector<uint8_t> SerialiserDonneesAnnexes(uint32_t AAutorisations);
  // Whether a notification may go to AIdCible: with kMessageNotificationCiblee
  // only to the notification target (when one is set); then the subscribers
  // may refuse.
  bool AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations);
  // Asks the subscribers whether the current caller may go on; raises the
  // exception the first refusing one gave.
  void VerifierContraintesApplicatives();
  // The identifiers of the images it holds, to which notifications go
  // (none until images are built).
  virtual std::vector<TGUID> IdentifiantsImages() { return {}; }
  TGUID GetIdCibleNotification() const { return FIdCibleNotification; }
  void SetIdCibleNotification(const TGUID& AId) { FIdCibleNotification = AId; }
  // The subscribers of its events.
  const IPtr<IInvocateurMultipleInterface>& GetAbonnes() const { return FAbonnes; }
  // Activer(false) and drops the annex-data manager.
  virtual void Fermer();

 private:
  [[noreturn]] void LeverRoutageImpossible(bool ASilencieux, const TResourceString& ATexte, const TGUID& AId);
  // A message from a channel end may only speak for what lies beyond it.
  bool SourceAdmiseDepuis(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource) const;
  void RecevoirRequete(const IPtr<IIntermediaire>& AEmetteur, const TGUID& ASource, const TGUID& ACible,
                       int32_t ANumero, uint32_t AFlags, const std::vector<uint8_t>& ADonnees);
  void RecevoirReponse(const TGUID& ASource, const TGUID& ACible, int32_t ANumero, uint32_t AFlags,
                       const std::vector<uint8_t>& ADonnees);
  void VerifierBlocages(const TGUID& ASource);
  std::vector<uint8_t> ExecuterRequete(const TGUID& ASource, int32_t ANumero, uint32_t AFlags,
                                       const TGUID& AGuidService, int32_t AIndiceMethode,
                                       const std::vector<uint8_t>& AParametres,
                                       const std::vector<uint8_t>& ADonneesAnnexes);

  uint32_t FRoles;
  TGUID FIdentifiant;
  IPtr<IRefJsonObject> FInfoProtection;
  IPtr<IHorlogeTicks> FHorloge;
  std::unique_ptr<TListeProxiesServicesInvocables> FServices;
  IPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  IPtr<IGestionnaireReponsesServicesInvocables> FGestionnaireReponses;
  IPtr<IContexteSerialisation> FContexteDonne;
  IPtr<IContexteSerialisation> FContexteEffectif;
  std::unordered_map<TGUID, TypeRouteInterlocuteur> FRoutes;
  std::vector<TypeBlocageInterlocuteur> FBlocages;
  IPtr<IInvocateurMultipleInterface> FAbonnes;
  TGUID FIdCibleNotification{};
  TGUID FIdAppelant{};
  int32_t FNumeroEchangeCourant = 0;
};

// The routing interlocutor behind AInterlocuteur, for the invokers and
// supervisors that call its routing operations; EInvalidCast for another
// implementation of IInterlocuteur (nil included).
inline TInterlocuteur& InterlocuteurRouteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  auto* interlocuteur = dynamic_cast<TInterlocuteur*>(AInterlocuteur.Get());
  if (interlocuteur == nullptr) LeverErreurTranstypage();
  return *interlocuteur;
}

}  // namespace ql
