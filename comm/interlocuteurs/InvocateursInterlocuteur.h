// The invokers that send a proxy's calls through an interlocutor:
//  - TInvocateurServiceInterlocuteur: an ordinary remote call to one target;
//    the caller waits (nested, through IAttente) for the response unless the
//    call is one-way;
//  - TInvocateurCallbackInterlocuteur: a call of a callback the caller lent;
//    it goes back to that caller, one-way, under the exchange number the
//    callback was lent with, and its destruction releases the callback there;
//  - TInvocateurNotificationInterlocuteur: a notification sent to every image
//    the interlocutor holds that may receive it.
// TFabriqueInvocateursInterlocuteurs hands out the first two. A blocking
// call's wait is supervised by a TGestionAttenteMaxInterlocuteur
// (comm/GestionAttenteMaxInterlocuteur.h), as TTimeoutInterlocuteur.
//
//   IPtr<IFabriqueInvocateursInterlocuteurs> fabrique =
//       Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, attente, Creer<TTimeoutInterlocuteur>());
//   proxy->SetInvocateur(fabrique->CreerInvocateur(local, idServeur, 0, 0));
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/interlocuteurs/I_AppelSansDestinataire.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(InvocateursInterlocuteur_RS_AttenteInterrompue,
                  u"L'attente a été interrompue avant d'obtenir une réponse.")

// The kind of client the controller's invokers present.
inline constexpr uint32_t kTypeClientControleur = 8196;
// Added to the flags of every callback call: one-way, arrived from a channel.
inline constexpr uint32_t kFlagsInvocateurCallback = 0x81000;
// Added to the flags of every notification: client-server notification,
// arrived from a channel.
inline constexpr uint32_t kFlagsInvocateurNotification = 0x1010;
// The wake-up period of a call supervised for its maximum wait (ms).
inline constexpr int64_t kPeriodeAttenteSupervisee = 500;

class TInterlocuteur;

// The base: the interlocutor the calls leave from and the kind of client
// they present.
class TInvocateurInterlocuteur : public TImplemente<TObjetInterfacable, IInvocateurService> {
  QL_CLASSE(TInvocateurInterlocuteur, TObjetInterfacable)

 public:
  // AInterlocuteur must be a TInterlocuteur (EInvalidCast otherwise).
  TInvocateurInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient, bool ASansAttente);

  uint32_t GetTypeClient() override { return FTypeClient; }
  uint32_t GetValeurConnexion() override { return 0; }
  // The interlocutor's effective context (it names the interlocutor).
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override;
  // False for the service invoker, whose callers wait.
  bool SansAttente() const { return FSansAttente; }

 protected:
  TInterlocuteur& Interlocuteur() const { return *FInterlocuteur; }

 private:
  IPtr<TInterlocuteur> FInterlocuteur;
  uint32_t FTypeClient;
  bool FSansAttente;
};

class TInvocateurServiceInterlocuteur : public TInvocateurInterlocuteur {
  QL_CLASSE(TInvocateurServiceInterlocuteur, TInvocateurInterlocuteur)

 public:
  // AGestionAttenteMax may be nil (no supervision).
  TInvocateurServiceInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient,
                                  const TGUID& AIdCible, IPtr<IAttente> AAttente,
                                  IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax);

  // One-way (AAsynchronePossible): sent with exchange 0, AReponse empty.
  // Otherwise waits: the callee's result, its exception, EAbort "L'attente
  // a été interrompue..." when the wait was interrupted (never with
  // kAutorisationAttenteNonInterrompue in AAutorisations).
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;

  const TGUID& GetIdCible() const { return FIdCible; }

 private:
  TGUID FIdCible;
  IPtr<IAttente> FAttente;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};

class TAbonneInterlocuteurPourCallback;

class TInvocateurCallbackInterlocuteur : public TInvocateurInterlocuteur {
  QL_CLASSE(TInvocateurCallbackInterlocuteur, TInvocateurInterlocuteur)

 public:
  // AIdCible: the caller that lent the callback under ANumero. Subscribes to
  // the interlocutor's events to learn when that caller goes.
  TInvocateurCallbackInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient,
                                   const TGUID& AIdCible, int32_t ANumero, uint32_t AFlags);
  // Releases the callback at the caller (method index -1) unless it went.
  ~TInvocateurCallbackInterlocuteur() override;

  // Sends the call back, one-way; nothing once the caller went. AReponse
  // is always empty.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;

  bool CibleDisparue() const { return FCibleDisparue; }
  uint32_t GetFlags() const { return FFlags; }

 private:
  friend class TAbonneInterlocuteurPourCallback;

  TGUID FIdCible;
  int32_t FNumero;
  uint32_t FFlags;
  bool FCibleDisparue = false;
  IPtr<TAbonneInterlocuteurPourCallback> FAbonnement;
};

class TInvocateurNotificationInterlocuteur : public TImplemente<TInvocateurInterlocuteur, IAppelSansDestinataire> {
  QL_CLASSE(TInvocateurNotificationInterlocuteur, TInvocateurInterlocuteur)

 public:
  TInvocateurNotificationInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ATypeClient);

  // True when the interlocutor holds no image and no notification target: a
  // notification would go to no one and leave the target as it is. The
  // annex data are written all the same, as Invoquer writes them (their
  // checks may raise), and dropped.
  [[nodiscard]] bool TraiterAppelSansDestinataire(int32_t AIndiceMethode, uint32_t AAutorisations) override;

  // Sends the call, with exchange 0, to each image identifier the
  // interlocutor allows (AutoriserEnvoiNotification); with
  // kMessageNotificationCiblee the notification target is cleared
  // afterwards, also when a send failed. AReponse is always empty.
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override;
};

class TFabriqueInvocateursInterlocuteurs : public TImplemente<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
  QL_CLASSE(TFabriqueInvocateursInterlocuteurs, TObjetInterfacable)

 public:
  // AAttente: how callers wait (a TAttenteBloquante when nil);
  // AGestionAttenteMax may be nil.
  TFabriqueInvocateursInterlocuteurs(uint32_t ATypeClient, IPtr<IAttente> AAttente,
                                     IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax);

  // A callback invoker when ANumeroEchange is not 0, else a service invoker
  // toward AIdCible.
  IPtr<IInvocateurService> CreerInvocateur(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                           int32_t ANumeroEchange, uint32_t AFlags) override;

 private:
  uint32_t FTypeClient;
  IPtr<IAttente> FAttente;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};

IPtr<IInvocateurService> CreerInvocateurNotificationInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                                  uint32_t ATypeDeClient);

// The subscriber a blocking call waits on: it is also the condition of its
// wait, done once the response, the error or the end arrived, or once an
// interruption was asked of an interruptible call.
class TAbonneReponseServiceInvocableSynchrone
    : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable, IConditionFinDAttente> {
  QL_CLASSE(TAbonneReponseServiceInvocableSynchrone, TObjetInterfacable)

 public:
  explicit TAbonneReponseServiceInvocableSynchrone(bool AInterruptible);

  void SurReponse(int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                  const IPtr<IContexteSerialisation>& AContexte) override;
  void SurException(std::unique_ptr<Exception> AException) override;
  // A failed end with no exception stored stores Exception(AMessage).
  void SurFin(bool AEchec, StringView AMessage) override;
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

  // Waits on AAttente (wake-up every APeriode ms, 0: none) until done; then
  // raises the stored exception, or EAbort when interrupted, or moves the
  // result into AResultat.
  void Attendre(std::vector<uint8_t>& AResultat, const IPtr<IAttente>& AAttente, int64_t APeriode);

 private:
  bool FInterruptible;
  bool FInterrompu = false;
  bool FTermine = false;
  std::vector<uint8_t> FResultat;
  std::unique_ptr<Exception> FException;
};

}  // namespace ql
