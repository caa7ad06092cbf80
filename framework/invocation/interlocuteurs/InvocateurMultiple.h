// Multicast invokers: an ordered list of subscribers of one type and a single
// target of that type whose every call is repeated on each subscriber.
//
// Two kinds of type:
// - an interface declared with QL_SERVICE_INVOCABLE: the subscribers are
//   interface references; the target is the interface's generated
//   implementation over a concentrator (TConcentrateurInvocateurMultiple),
//   which receives each call as a call block and hands it to every
//   subscriber (TConcentrateurDInterface::TransmettreConverti);
// - a method-pointer event (PtrMethode.h): the subscribers are method
//   pointers; the target is a method pointer that multicasts.
//
//   TGestionnaireInvocateursMultiples gestionnaire(geiAbandonner);
//   IPtr<IInvocateurMultipleInterface> invocateur = gestionnaire.GetInvocateur<IAbonneCommunication>();
//   invocateur->AjouterAbonne(abonne);
//   invocateur->InvocateurDe<IAbonneCommunication>()->SurConnexion(numero);
//
// Calls are not made on the spot: each call queues one invocation per
// subscriber, then empties the queue. Invokers may share one queue, so that a
// notification issued by a subscriber while it is notified is delivered after
// those already queued. The arguments of a call are read where the caller
// laid them out; the call's record (TAppelInvocationMultiple), shared by its
// invocations, tells whether the call is still in progress, so that an
// invocation left in a queue after its call returned never reads them.
//
// No lock: an invoker and its queue are used from one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/base/PtrMethode.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/ObjetEmpilable.h"
#include "framework/invocation/interlocuteurs/ConcentrateurDInterface.h"
#include "framework/invocation/interlocuteurs/I_AppelSansDestinataire.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/objets/TranstypageMemorise.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// What a call does with the exceptions of its subscribers: geiAbandonner
// skips the remaining subscribers at the first one and raises it to the
// notifier once the queue is empty; geiPoursuivre swallows them all.
QL_ENUMERATION(TypeGestionExceptionInvocationMultiple, geiAbandonner, geiPoursuivre)

// ---- The invokers' interfaces ----

// An invoker of subscribers of type T (an interface reference or a method
// pointer). Subscribers compare by identity (an interface reference by its
// object, a method pointer by object and member function).
template <class T>
struct IInvocateurMultiple : virtual IInterface {
  // The multicasting target: calling it calls every subscriber.
  virtual T Invocateur() = 0;
  virtual int32_t NombreAbonnes() = 0;
  // False, changing nothing, when AAbonne is already a subscriber; otherwise
  // adds it first (AEnTete) or last.
  virtual bool AjouterAbonne(const T& AAbonne, bool AEnTete = false) = 0;
  // True when AAbonne was a subscriber. Calls already queued still reach it.
  virtual bool RetirerAbonne(const T& AAbonne) = 0;
  virtual void ViderAbonnes() = 0;
  // While suspended (more Suspendre than Reprendre), calls are dropped.
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

// The invoker of an interface, known by its description. Subscribers must
// implement the described interface (EInvalidCast "Interface non supportée"
// otherwise).
struct IInvocateurMultipleInterface : IInvocateurMultiple<IPtr<IInterface>> {
  static constexpr TGUID IID = QL_GUID("{2C7F4E91-8A3D-4B62-9E15-D04B7A3C6F28}");

  // The target as the interface I it implements (EInvalidCast "Interface
  // non supportée" otherwise).
  template <class I>
  IPtr<I> InvocateurDe() {
    TReponseInterface reponse(I::IID);
    RepondreInvocateur(reponse);
    IPtr<I> resultat = reponse.template Prendre<I>();
    if (!resultat) LeverErreurInterfaceNonSupportee();
    return resultat;
  }

  // Answers the target's interface AReponse asks for, as the target's
  // QueryInterface does; left empty when the target has none.
  virtual void RepondreInvocateur(TReponseInterface& AReponse) = 0;
};

// The invoker's interface for the type T: IInvocateurMultipleInterface for an
// interface, IInvocateurMultiple<T> for a method-pointer event.
template <class T>
using TTypeInvocateurMultiple =
    std::conditional_t<std::is_base_of_v<IInterface, T>, IInvocateurMultipleInterface, IInvocateurMultiple<T>>;

// ---- Calls and their queue ----

// One call of an invoker's target, shared by the invocations it queued: where
// its arguments lie, whether it is still in progress, and its exception slot.
class TAppelInvocationMultiple {
 public:
  // A counted reference to a call. Not atomic: a call, its queue and its
  // invocations stay on one thread.
  class TReference {
   public:
    TReference() = default;
    TReference(const TReference& AAutre) noexcept : FAppel(AAutre.FAppel) {
      if (FAppel != nullptr) ++FAppel->FReferences;
    }
    TReference(TReference&& AAutre) noexcept : FAppel(std::exchange(AAutre.FAppel, nullptr)) {}
    TReference& operator=(TReference AAutre) noexcept {
      std::swap(FAppel, AAutre.FAppel);
      return *this;
    }
    ~TReference() {
      if (FAppel != nullptr && --FAppel->FReferences == 0) Liberer(FAppel);
    }
    TAppelInvocationMultiple* operator->() const noexcept { return FAppel; }
    TAppelInvocationMultiple& operator*() const noexcept { return *FAppel; }

   private:
    friend class TAppelInvocationMultiple;
    explicit TReference(TAppelInvocationMultiple* AAppel) noexcept : FAppel(AAppel) { ++FAppel->FReferences; }
    TAppelInvocationMultiple* FAppel = nullptr;
  };

  // AAvecException: the call keeps the first exception of its subscribers
  // and skips the others after it (geiAbandonner). ARetenu: what the
  // invocations read besides the arguments (the subscribers as they were at
  // the call), held as long as the call.
  // The record of the thread's last call that ended is taken again.
  static TReference Creer(bool AAvecException, void* AArguments, std::shared_ptr<const void> ARetenu = nullptr);
  TAppelInvocationMultiple(const TAppelInvocationMultiple&) = delete;
  TAppelInvocationMultiple& operator=(const TAppelInvocationMultiple&) = delete;

  // The arguments as the caller laid them out; read only while EnCours.
  void* Arguments() const { return FArguments; }
  bool EnCours() const { return FArguments != nullptr; }
  // The call returned: its arguments are gone.
  void Terminer() { FArguments = nullptr; }

  // Runs AAppel for one subscriber, unless the call is over or a subscriber
  // already raised under geiAbandonner; keeps the first exception then,
  // drops the others.
  template <class F>
  void Executer(F&& AAppel) noexcept {
    if (!EnCours() || (FAvecException && FException)) return;
    try {
      AAppel();
    } catch (...) {
      if (FAvecException && !FException) FException = std::current_exception();
    }
  }

  // Raises the exception kept, if any.
  void LeverException() const {
    if (FException) std::rethrow_exception(FException);
  }

 private:
  // The thread's record kept for its next call.
  struct TGarde;

  TAppelInvocationMultiple(bool AAvecException, void* AArguments, std::shared_ptr<const void> ARetenu)
      : FArguments(AArguments), FAvecException(AAvecException), FRetenu(std::move(ARetenu)) {}
  ~TAppelInvocationMultiple() = default;
  // A record no reference holds any more: emptied and kept for the thread's
  // next call, or freed when one is kept already.
  static void Liberer(TAppelInvocationMultiple* AAppel) noexcept;

  int32_t FReferences = 0;
  void* FArguments;
  bool FAvecException;
  std::exception_ptr FException;
  std::shared_ptr<const void> FRetenu;
};

// An element of the queue: one subscriber's share of one call.
class TInvocationMultiple : public TObjetEmpilable {
 public:
  explicit TInvocationMultiple(TAppelInvocationMultiple::TReference AAppel) : FAppel(std::move(AAppel)) {}
  // Calls the subscriber through FAppel (TAppelInvocationMultiple::Executer):
  // never raises.
  virtual void Traiter() noexcept = 0;

 protected:
  TAppelInvocationMultiple::TReference FAppel;
};

// The first-in first-out queue of invocations, shared by the invokers that
// use it (each holds it).
class TPileInvocationsMultiples {
 public:
  TPileInvocationsMultiples() = default;
  // Runs what is left first.
  ~TPileInvocationsMultiples();
  TPileInvocationsMultiples(const TPileInvocationsMultiples&) = delete;
  TPileInvocationsMultiples& operator=(const TPileInvocationsMultiples&) = delete;

  void Ajouter(std::unique_ptr<TInvocationMultiple> AInvocation);
  // Takes the invocations from the front one by one, runs and frees each,
  // until the queue is empty; those appended meanwhile run in the same loop.
  void Traiter();
  bool EstVide() const { return FPile.EstVide(); }

 private:
  TPileObjetsEmpilables FPile;
};

// ---- The invokers ----

// What both kinds of invoker share: the policy, the queue, the suspension
// counter and the running of one call.
class TInvocateurMultipleCommun : public TObjetInterfacable {
  QL_CLASSE(TInvocateurMultipleCommun, TObjetInterfacable)

 public:
  TypeGestionExceptionInvocationMultiple GestionException() const { return FGestionException; }
  const std::shared_ptr<TPileInvocationsMultiples>& Pile() const { return FPile; }

 protected:
  // Without APile the invoker makes a queue of its own.
  TInvocateurMultipleCommun(TypeGestionExceptionInvocationMultiple AGestionException,
                            std::shared_ptr<TPileInvocationsMultiples> APile);
  ~TInvocateurMultipleCommun() override;

  void SuspendreAppels() { ++FSuspension; }
  // Never below 0: a Reprendre without its Suspendre must not suspend.
  void ReprendreAppels() {
    if (FSuspension > 0) --FSuspension;
  }

  // One call: nothing while suspended; otherwise queues ACreer(appel, i) for
  // each of ANombreAbonnes subscribers (i in list order), runs the queue and
  // raises the exception the call kept. AArguments is where the call's
  // arguments lie, read by the invocations while the call is in progress;
  // ARetenu is held with the call (TAppelInvocationMultiple::Creer).
  // ATraiterSeul(appel) makes the first subscriber's invocation in place and
  // runs it: for one subscriber and an empty queue, what the queue would run
  // first, without queueing it.
  template <class FCreer, class FTraiterSeul>
  void Diffuser(void* AArguments, size_t ANombreAbonnes, std::shared_ptr<const void> ARetenu, FCreer&& ACreer,
                FTraiterSeul&& ATraiterSeul) {
    if (FSuspension != 0 || ANombreAbonnes == 0) return;
    const TAppelInvocationMultiple::TReference appel =
        TAppelInvocationMultiple::Creer(FGestionException == geiAbandonner, AArguments, std::move(ARetenu));
    // However the call leaves, an invocation still queued afterwards finds
    // it over and does not read its arguments.
    const TFinAppel fin{*appel};
    if (ANombreAbonnes == 1 && FPile->EstVide()) {
      ATraiterSeul(appel);
    } else {
      for (size_t i = 0; i < ANombreAbonnes; ++i) FPile->Ajouter(ACreer(appel, i));
    }
    // What the subscribers queued meanwhile.
    FPile->Traiter();
    appel->LeverException();
  }

  // The position in AAbonnes of the subscriber AEgal accepts, -1 when none.
  template <class TListe, class TEgal>
  static std::ptrdiff_t PositionAbonne(const TListe& AAbonnes, TEgal&& AEgal) {
    for (size_t i = 0; i < AAbonnes.size(); ++i)
      if (AEgal(AAbonnes[i])) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

 private:
  struct TFinAppel {
    TAppelInvocationMultiple& Appel;
    ~TFinAppel() { Appel.Terminer(); }
  };

  TypeGestionExceptionInvocationMultiple FGestionException;
  std::shared_ptr<TPileInvocationsMultiples> FPile;
  int32_t FSuspension = 0;
};

class TObjInvocateurMultipleInterface;

// The concentrator of an interface invoker: hands every call of the
// interface's own methods to the invoker's multicast.
class TConcentrateurInvocateurMultiple : public TConcentrateurDInterface {
  QL_CLASSE(TConcentrateurInvocateurMultiple, TConcentrateurDInterface)

 public:
  explicit TConcentrateurInvocateurMultiple(TObjInvocateurMultipleInterface& AInvocateur);
  // Slots 0-2 go to the base; the generated caller holds the invoker (the
  // container) for the length of the call. Answers the method's TaillePile.
  int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override;

 protected:
  ~TConcentrateurInvocateurMultiple() override = default;

 private:
  TObjInvocateurMultipleInterface& FInvocateur;  // not owned: it owns this object
};

// The invoker of an interface. Its target is the interface generated from
// the description; references to it count on the invoker.
class TObjInvocateurMultipleInterface
    : public TImplemente<TInvocateurMultipleCommun, IInvocateurMultipleInterface, IAvecInfoServiceInvocable> {
  QL_CLASSE(TObjInvocateurMultipleInterface, TInvocateurMultipleCommun)

 public:
  // Over ADescription, whose interface must be compiled into the program
  // (ENotSupportedException "L'interface du service %s n'est pas compilée
  // dans ce programme." otherwise; the concentrator's message when the
  // description does not fit the compiled interface).
  static IPtr<TObjInvocateurMultipleInterface> CreerDepuisInfoService(const IPtr<IInfoServiceInvocable>& ADescription,
                                                     TypeGestionExceptionInvocationMultiple AGestionException,
                                                     std::shared_ptr<TPileInvocationsMultiples> APile = nullptr);

  IPtr<IInterface> Invocateur() override;
  // The described interface is answered from the first answer kept.
  void RepondreInvocateur(TReponseInterface& AReponse) override;
  int32_t NombreAbonnes() override { return static_cast<int32_t>(FAbonnes->size()); }
  bool AjouterAbonne(const IPtr<IInterface>& AAbonne, bool AEnTete = false) override;
  bool RetirerAbonne(const IPtr<IInterface>& AAbonne) override;
  void ViderAbonnes() override { AbonnesModifiables().clear(); }
  void Suspendre() override { SuspendreAppels(); }
  void Reprendre() override { ReprendreAppels(); }

  IPtr<IInfoServiceInvocable> GetInfoService() override { return FDescription; }

  // A subscriber as the calls reach it: its reference, and the described
  // interface's own pointer found once when it subscribed; also its answer
  // to whether a call would reach no one (a generic proxy's), nil when it
  // gives none: a call it settles so is not handed to it.
  struct TAbonne {
    IPtr<IInterface> Abonne;
    IPtr<IInterface> Reference;  // what the conversion needs held, or nil
    void* Objet = nullptr;
    IPtr<IAppelSansDestinataire> SansDestinataire;
  };

  // Created by CreerDepuisInfoService, which also sets the description.
  TObjInvocateurMultipleInterface(TypeGestionExceptionInvocationMultiple AGestionException,
                                  std::shared_ptr<TPileInvocationsMultiples> APile);

 protected:
  ~TObjInvocateurMultipleInterface() override;

 private:
  friend class TConcentrateurInvocateurMultiple;

  // The multicast of method ANumeroMethode (3 and up) laid out in AAppel.
  int32_t DiffuserAppel(int32_t ANumeroMethode, uint8_t* AAppel);
  // The list to change: a copy of its own when a call in progress holds it.
  std::vector<TAbonne>& AbonnesModifiables();

  IPtr<IInfoServiceInvocable> FDescription;
  // Shared with the calls in progress, which hold the list as it was when
  // they began (and so its subscribers), rather than one reference per
  // subscriber and call.
  std::shared_ptr<std::vector<TAbonne>> FAbonnes = std::make_shared<std::vector<TAbonne>>();
  TObjetPossede<TConcentrateurInvocateurMultiple> FConcentrateur;
  // The target's answer for the described interface, kept without its
  // reference: the target and the invoker it counts on live as long as this
  // object.
  TReponseInterface::TMemorisee FInvocateurDecrit;
};

// The invoker of a method-pointer event T (a TPtrMethode<T, A...>).
template <class T, class TArguments = typename T::Arguments>
class TObjInvocateurMultiplePtrMethode;

template <class T, class... A>
class TObjInvocateurMultiplePtrMethode<T, std::tuple<A...>> : public TInvocateurMultipleCommun,
                                                             public virtual IInvocateurMultiple<T> {
  static_assert(EstPtrMethode<T>, "a method-pointer invoker takes a TPtrMethode event");
  static_assert((!std::is_rvalue_reference_v<A> && ...),
                "an event's arguments are repeated for each subscriber: no rvalue reference");

 public:
  TObjInvocateurMultiplePtrMethode(TypeGestionExceptionInvocationMultiple AGestionException,
                                   std::shared_ptr<TPileInvocationsMultiples> APile = nullptr)
      : TInvocateurMultipleCommun(AGestionException, std::move(APile)) {}

  T Invocateur() override { return T::DeCode(this, &DiffuserDepuis); }
  int32_t NombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }
  bool AjouterAbonne(const T& AAbonne, bool AEnTete = false) override {
    if (PositionAbonne(FAbonnes, [&](const T& AAutre) { return AAutre == AAbonne; }) >= 0) return false;
    FAbonnes.insert(AEnTete ? FAbonnes.begin() : FAbonnes.end(), AAbonne);
    return true;
  }
  bool RetirerAbonne(const T& AAbonne) override {
    const std::ptrdiff_t position = PositionAbonne(FAbonnes, [&](const T& AAutre) { return AAutre == AAbonne; });
    if (position < 0) return false;
    FAbonnes.erase(FAbonnes.begin() + position);
    return true;
  }
  void ViderAbonnes() override { FAbonnes.clear(); }
  void Suspendre() override { SuspendreAppels(); }
  void Reprendre() override { ReprendreAppels(); }

 protected:
  ~TObjInvocateurMultiplePtrMethode() override = default;

 private:
  using TArgumentsAppel = std::tuple<A&...>;

  // One subscriber's share of a call: calls it with the caller's arguments
  // (each argument passed by value is copied for it).
  class TInvocation : public TInvocationMultiple {
   public:
    TInvocation(TAppelInvocationMultiple::TReference AAppel, const T& AAbonne)
        : TInvocationMultiple(std::move(AAppel)), FAbonne(AAbonne) {}
    void Traiter() noexcept override {
      FAppel->Executer([this] {
        std::apply([this](A&... AArguments) { FAbonne(AArguments...); },
                   *static_cast<TArgumentsAppel*>(FAppel->Arguments()));
      });
    }

   private:
    T FAbonne;
  };

  static void DiffuserDepuis(void* AObjet, A... AArguments) {
    auto* invocateur = static_cast<TObjInvocateurMultiplePtrMethode*>(AObjet);
    // The caller may drop the invoker from inside a subscriber.
    const IPtr<IInterface> garde(static_cast<IInterface*>(invocateur));
    TArgumentsAppel arguments(AArguments...);
    invocateur->Diffuser(
        &arguments, invocateur->FAbonnes.size(), nullptr,
        [invocateur](const TAppelInvocationMultiple::TReference& AAppel, size_t AIndice) {
          return std::make_unique<TInvocation>(AAppel, invocateur->FAbonnes[AIndice]);
        },
        [invocateur](const TAppelInvocationMultiple::TReference& AAppel) {
          TInvocation(AAppel, invocateur->FAbonnes[0]).Traiter();
        });
  }

  std::vector<T> FAbonnes;
};

// Creates invokers.
class TInvocateurMultiple {
 public:
  TInvocateurMultiple() = delete;

  // The invoker of the interface described by ADescription (see
  // TObjInvocateurMultipleInterface::CreerDepuisInfoService). Without APile it has a queue of
  // its own; with APile it shares that queue.
  static IPtr<IInvocateurMultipleInterface> CreerInvocateurInterface(
      const IPtr<IInfoServiceInvocable>& ADescription, TypeGestionExceptionInvocationMultiple AGestionException,
      std::shared_ptr<TPileInvocationsMultiples> APile = nullptr);

  // The invoker of T: an interface declared with QL_SERVICE_INVOCABLE, or a
  // method-pointer event. Any other type does not compile.
  template <class T>
  static IPtr<TTypeInvocateurMultiple<T>> CreerInvocateur(TypeGestionExceptionInvocationMultiple AGestionException,
                                                          std::shared_ptr<TPileInvocationsMultiples> APile = nullptr) {
    if constexpr (std::is_base_of_v<IInterface, T>) {
      return CreerInvocateurDeclaration(DeclarationService<T>(), AGestionException, std::move(APile));
    } else {
      static_assert(EstPtrMethode<T>, "an invoker is made for an invocable interface or a method-pointer event");
      return Creer<TObjInvocateurMultiplePtrMethode<T>>(AGestionException, std::move(APile));
    }
  }

  static IPtr<IInvocateurMultipleInterface> CreerInvocateurDeclaration(
      const TDeclarationServiceInvocable& ADeclaration, TypeGestionExceptionInvocationMultiple AGestionException,
      std::shared_ptr<TPileInvocationsMultiples> APile = nullptr);
};

// Keeps one invoker per type, made on first request with the manager's
// policy and a queue of its own. Interface invokers are also kept by
// interface GUID, so that every description of one interface shares one
// invoker. Bound to the thread that first uses it.
class TGestionnaireInvocateursMultiples {
 public:
  explicit TGestionnaireInvocateursMultiples(TypeGestionExceptionInvocationMultiple AGestionException);
  virtual ~TGestionnaireInvocateursMultiples();
  TGestionnaireInvocateursMultiples(const TGestionnaireInvocateursMultiples&) = delete;
  TGestionnaireInvocateursMultiples& operator=(const TGestionnaireInvocateursMultiples&) = delete;

  TypeGestionExceptionInvocationMultiple GestionException() const { return FGestionException; }

  // The invoker of T (an interface declared with QL_SERVICE_INVOCABLE, or a
  // method-pointer event), the same at each request.
  template <class T>
  IPtr<TTypeInvocateurMultiple<T>> GetInvocateur() {
    if constexpr (std::is_base_of_v<IInterface, T>) {
      return GetInvocateurInterface(typeid(T), DeclarationService<T>());
    } else {
      static_assert(EstPtrMethode<T>, "an invoker is made for an invocable interface or a method-pointer event");
      IPtr<IInterface>& invocateur = InvocateurParType(typeid(T));
      if (!invocateur) invocateur = IPtr<IInterface>(TInvocateurMultiple::CreerInvocateur<T>(FGestionException));
      // Asked at every event raised: the cast's answer is remembered.
      return IPtr<IInvocateurMultiple<T>>(TranstyperMemorise<IInvocateurMultiple<T>>(invocateur.Get()));
    }
  }

  // The target of the interface I's invoker, as GetInvocateur<I>()->
  // InvocateurDe<I>() answers it, but not counted: the manager keeps each
  // invoker as long as it lives, and a call of the target holds the invoker
  // until it returns. Asked at every notification: the answer is remembered
  // with the type's recent entry.
  template <class I>
  [[nodiscard]] I& CibleInvocateur() {
    static_assert(std::is_base_of_v<IInterface, I>, "an invoker's target is an invocable interface");
    if (void* cible = CibleRecente(typeid(I))) return *static_cast<I*>(cible);
    I* cible = GetInvocateur<I>()->template InvocateurDe<I>().Get();
    RetenirCible(typeid(I), cible);
    return *cible;
  }

  // The invoker kept under the GUID of ADescription, or a new one over
  // ADescription, kept under that GUID.
  IPtr<IInvocateurMultipleInterface> GetInvocateurDeService(const IPtr<IInfoServiceInvocable>& ADescription);

 private:
  // An entry of FDictParTypeInfo found by its type_info's address, without
  // hashing the type's name as a std::type_index does (asked at every event).
  // Cible: the invoker's target as the type's interface, once asked for
  // (CibleInvocateur).
  struct TEntreeRecente {
    const std::type_info* Type = nullptr;
    IPtr<IInterface>* Invocateur = nullptr;
    void* Cible = nullptr;
  };

  IPtr<IInterface>& InvocateurParType(const std::type_info& AType);
  IPtr<IInvocateurMultipleInterface> GetInvocateurInterface(const std::type_info& AType,
                                                            const TDeclarationServiceInvocable& ADeclaration);
  IPtr<IInterface>* EntreeRecente(const std::type_info& AType) const;
  void RetenirEntree(const std::type_info& AType, IPtr<IInterface>& AEntree);
  // The target remembered with the recent entry of AType; nil when none.
  void* CibleRecente(const std::type_info& AType) const;
  // Remembers ACible with the recent entry of AType, when it has one.
  void RetenirCible(const std::type_info& AType, void* ACible);

  TypeGestionExceptionInvocationMultiple FGestionException;
  std::unordered_map<std::type_index, IPtr<IInterface>> FDictParTypeInfo;
  std::unordered_map<TGUID, IPtr<IInvocateurMultipleInterface>> FDictParGuid;
  // FDictParTypeInfo's entries stay where they are until the manager goes
  // (nothing is erased), so their addresses may be kept.
  std::array<TEntreeRecente, 8> FEntreesRecentes{};
  size_t FProchaineEntreeRecente = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
