// In-process notification hub: events are named by a path of strings (a base,
// then a table, then an operation) and a subscriber receives every event at or
// below the path it subscribed to, with the rest of the path below its own.
//
// Parts of the tree can be deactivated, with nesting, so that a burst of
// modifications (a load, a conversion) notifies nobody.
//
// Everything runs on one thread (the main thread), which the operations
// check; nothing is locked. A callback may subscribe, unsubscribe,
// (de)activate and notify again while it runs: nodes emptied meanwhile are
// removed only once the outermost notification has ended, so the
// notification in progress never walks a freed node. A callback must not
// destroy the publisher that calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TPublisher;

// A path of events: ["API", "Table", "Insertion"]. The empty path is the root.
using TypeCheminEvenement = std::vector<String>;

// A notification callback: a function and the object it is called for, as a
// method pointer. Two callbacks are equal when both parts are identical.
//
//   auto cb = TypeCallbackNotification::De<TVue, &TVue::SurNotification>(&vue);
//
// where TVue::SurNotification(TPublisher* ASender, std::span<const String>
// AReste, void* AArg). AReste is the path below the subscribed node; it lives
// only during the call.
struct TypeCallbackNotification {
  using TypeCode = void (*)(void* AObjet, TPublisher* ASender, std::span<const String> AReste, void* AArg);

  TypeCode Code = nullptr;
  void* Objet = nullptr;

  template <class T, void (T::*AMethode)(TPublisher*, std::span<const String>, void*)>
  static TypeCallbackNotification De(T* AObjet) {
    return {&Appeler<T, AMethode>, AObjet};
  }

  void operator()(TPublisher* ASender, std::span<const String> AReste, void* AArg) const {
    Code(Objet, ASender, AReste, AArg);
  }

  friend bool operator==(const TypeCallbackNotification&, const TypeCallbackNotification&) = default;

 private:
  // One trampoline per method: its address identifies the method.
  template <class T, void (T::*AMethode)(TPublisher*, std::span<const String>, void*)>
  static void Appeler(void* AObjet, TPublisher* ASender, std::span<const String> AReste, void* AArg) {
    (static_cast<T*>(AObjet)->*AMethode)(ASender, AReste, AArg);
  }
};

// One element of a path in the tree of events. A node of depth n stands for
// the first n elements of a path; the root (depth 0) for the empty path.
class TNoeudEvenement : public TObject {
  QL_CLASSE(TNoeudEvenement, TObject)

 public:
  // The hash children are compared by before their text.
  static uint32_t HashContenu(StringView AContenu);

  TNoeudEvenement(TNoeudEvenement* AParent, String AContenu);
  TNoeudEvenement(const TNoeudEvenement&) = delete;
  TNoeudEvenement& operator=(const TNoeudEvenement&) = delete;

  const String& Contenu() const { return FContenu; }
  int32_t NbDesactivations() const { return FNbDesactivations; }
  bool EstActif() const { return FNbDesactivations <= 0; }
  TNoeudEvenement* Parent() const { return FParent; }
  int32_t Niveau() const { return FNiveau; }
  const std::vector<std::unique_ptr<TNoeudEvenement>>& Suffixes() const { return FSuffixes; }
  const std::vector<TypeCallbackNotification>& Callbacks() const { return FCallbacks; }
  const std::vector<TypeCallbackNotification>& CallbacksUneFois() const { return FCallbacksUneFois; }

  // The child standing for AContenu, or nil.
  TNoeudEvenement* Suffixe(StringView AContenu) const;

  // Calls the callbacks, then the one-time callbacks (which are consumed), for
  // the event AChemin: each gets the part of the path below this node. True
  // when one-time callbacks were consumed (the node may have become useless).
  bool AppliquerCallbacks(TPublisher* ASender, std::span<const String> AChemin, void* AArg);

  // True when the node holds nothing: no callback, no child, active. Such a
  // node (other than the root) has no reason to exist.
  bool EstInutile() const;

 private:
  friend class TPublisher;

  TNoeudEvenement* AjouterSuffixe(String AContenu);
  // Frees the child AEnfant (which must be one of this node's).
  void EnleverSuffixe(const TNoeudEvenement* AEnfant);
  // Removes every occurrence of ACallback from both arrays; true when one was.
  bool EnleverCallback(const TypeCallbackNotification& ACallback);

  String FContenu;
  int32_t FNbDesactivations = 0;
  TNoeudEvenement* FParent;
  int32_t FNiveau;
  uint32_t FHashContenu;
  std::vector<std::unique_ptr<TNoeudEvenement>> FSuffixes;
  std::vector<TypeCallbackNotification> FCallbacks;
  std::vector<TypeCallbackNotification> FCallbacksUneFois;
};

class TPublisher : public TObject {
  QL_CLASSE(TPublisher, TObject)

 public:
  TPublisher();
  TPublisher(const TPublisher&) = delete;
  TPublisher& operator=(const TPublisher&) = delete;
  ~TPublisher() override;

  // Subscribes ACallback to every notification (at the root), once: false when
  // it was already there.
  bool AbonnerATout(const TypeCallbackNotification& ACallback);
  // Subscribes ACallback to AEvenement and everything below it, once: false
  // when it was already subscribed there.
  bool Abonner(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement);
  // Subscribes ACallback to the next notification at or below AEvenement only.
  void AbonnerUneFois(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement);

  // Removes every subscription of ACallback (both kinds) made at exactly
  // AEvenement; the empty path is the root. False when there was none.
  bool Desabonner(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement);

  // Notifies AEvenement: the callbacks of its deepest existing node, then of
  // each ancestor up to the root. Nobody is notified when a node on the way,
  // the root included, is deactivated. Nodes created by the callbacks are not
  // notified by this notification.
  void Notifier(const TypeCheminEvenement& AEvenement, void* AArg);

  // Reactivates (AActiver true) or deactivates AEvenement and everything below
  // it. Deactivations nest: each one needs its own reactivation; reactivating
  // an active path does nothing.
  void ActivationEvenement(const TypeCheminEvenement& AEvenement, bool AActiver);

  const TNoeudEvenement& Racine() const { return *FRacine; }

 protected:
  // The deepest existing node of the path (the node itself when it exists);
  // nil when ASauterDesactives and a node on the way is deactivated.
  TNoeudEvenement* TrouverNoeud(std::span<const String> AEvenement, bool ASauterDesactives) const;
  // The node of the full path, created with its missing ancestors.
  TNoeudEvenement* TrouverOuCreerNoeud(std::span<const String> AEvenement);
  // Removes ANoeud, then its ancestors, while they hold nothing. During a
  // notification this waits for the outermost one to end.
  void Ranger(TNoeudEvenement* ANoeud);

 private:
  class TGardeNotification;

  // Removes every useless node below ANoeud, deepest first.
  static void RangerSousArbre(TNoeudEvenement* ANoeud);

  std::unique_ptr<TNoeudEvenement> FRacine;
  int32_t FProfondeurNotification = 0;
  bool FRangementDiffere = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The notifications of record operations.
QL_ENUMERATION(TypeOperation, cNotifGenerique, cNotifAvantCreation, cNotifApresCreation,
               cNotifAvantModification, cNotifApresModification, cNotifAvantSuppression,
               cNotifApresSuppression)

// The name of AOperation ("cNotifApresCreation").
String NomTypeOperation(TypeOperation AOperation);

// The path element of the base's own events.
inline constexpr StringView cEvenementApi = u"API";

// The standard publisher of a base: its events are under "API".
class TPublisherStd : public TPublisher {
  QL_CLASSE(TPublisherStd, TPublisher)

 public:
  TPublisherStd() = default;

  // Deactivates the base's events; nests.
  virtual void InhiberEvenementsBase();
  // Reactivates them, once per InhiberEvenementsBase.
  virtual void DesinhiberEvenementsBase();

  bool GetInhibitionAffichage() const { return FCompteurInhibationAffichage > 0; }
  bool GetBlocageApi() const { return FCompteurBlocageApi > 0; }

 protected:
  int32_t FCompteurInhibationAffichage = 0;
  int32_t FCompteurBlocageApi = 0;
};

// Holds a publisher's base events inhibited from construction to
// destruction; Liberer reactivates them earlier, once.
class TEvenementsBaseInhibes {
 public:
  explicit TEvenementsBaseInhibes(TPublisherStd& APublisher) : FPublisher(&APublisher) {
    FPublisher->InhiberEvenementsBase();
  }
  ~TEvenementsBaseInhibes() { Liberer(); }
  TEvenementsBaseInhibes(const TEvenementsBaseInhibes&) = delete;
  TEvenementsBaseInhibes& operator=(const TEvenementsBaseInhibes&) = delete;

  void Liberer() {
    if (FPublisher != nullptr) std::exchange(FPublisher, nullptr)->DesinhiberEvenementsBase();
  }

 private:
  TPublisherStd* FPublisher;
};

}  // namespace ql
