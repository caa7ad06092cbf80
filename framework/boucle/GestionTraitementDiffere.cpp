/*
 * Queues work on the main thread and runs it later, one item per pass. Adding an item fills one of
 * two queues and starts a timer that wakes the loop; the loop's services then enter through a
 * shared counter, run a pass over their queue and leave. A pass asks the items in order for their
 * state, drops those that give up, takes out the first one ready and runs it. The timer is set
 * again from the queues as each pass ends. Stopping detaches the services before it releases the
 * queued items.
 */
#include "framework/boucle/GestionTraitementDiffere.h"

#include <algorithm>

#include "framework/base/Exception.h"

namespace ql {

namespace {

// The object standing for a menu item as a sender.
TObject* ObjetElementMenu(const IPtr<IElementMenu>& AElement) { return dynamic_cast<TObject*>(AElement.Get()); }

// Removes the first match only, so an item queued twice keeps its other entry; an item no longer
// in the queue is ignored.
void RetirerDeFileDifferee(std::vector<IPtr<ITraitementDiffere>>& AFile, const IPtr<ITraitementDiffere>& ATraitement) {
  const auto trouve = std::find(AFile.begin(), AFile.end(), ATraitement);
  if (trouve != AFile.end()) AFile.erase(trouve);
}

}  // namespace

// ---- The kinds of work ----

TTraitementDiffereMenu::TTraitementDiffereMenu(IPtr<IElementMenu> AElement, TObject* AEmetteur)
    : FElement(std::move(AElement)), FEmetteur(AEmetteur) {}

bool TTraitementDiffereMenu::Executer() {
  try {
    // The handler is read when the item runs, not when it was queued, so a change made in between
    // counts. Having no handler counts as success.
    if (const TNotifyEvent surClic = FElement->GetSurClic()) {
      surClic(FEmetteur != nullptr ? FEmetteur : ObjetElementMenu(FElement));
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

TTraitementDiffereNotifyEvent::TTraitementDiffereNotifyEvent(TNotifyEvent AGestionnaire, TObject* AEmetteur,
                                                             bool ALibererEmetteur)
    : FGestionnaire(std::move(AGestionnaire)), FEmetteur(AEmetteur), FLibererEmetteur(ALibererEmetteur) {}

TTraitementDiffereNotifyEvent::~TTraitementDiffereNotifyEvent() { LibererEmetteur(); }

// Called after the handler and again by the destructor: clearing the flag first makes the second
// call do nothing.
void TTraitementDiffereNotifyEvent::LibererEmetteur() {
  if (!FLibererEmetteur) return;
  FLibererEmetteur = false;
  delete std::exchange(FEmetteur, nullptr);
}

bool TTraitementDiffereNotifyEvent::Executer() {
  bool reussi = true;
  try {
    if (FGestionnaire) FGestionnaire(FEmetteur);
  } catch (const Exception&) {
    reussi = false;
  }
  LibererEmetteur();
  return reussi;
}

TTraitementDiffereCallback::TTraitementDiffereCallback(TProcedureCallback AProcedure, void* AContexte)
    : FProcedure(AProcedure), FContexte(AContexte) {}

bool TTraitementDiffereCallback::Executer() {
  try {
    if (FProcedure != nullptr) FProcedure(FContexte);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// ---- TServiceTraitementDiffere ----

TServiceTraitementDiffere::TServiceTraitementDiffere(TGestionTraitementDiffere& AGestionnaire, bool ASecondaire)
    : TImplemente(true), FGestionnaire(&AGestionnaire), FSecondaire(ASecondaire) {}

bool TServiceTraitementDiffere::Executer() {
  // A detached service answers as for an empty queue.
  return FGestionnaire == nullptr || FGestionnaire->ExecuterFile(FSecondaire);
}

// Takes the manager's counter from 0 to 1. While either service holds it at 1 the other is refused
// too, and a refused caller must not call Sortir, which would lower a counter it never raised.
bool TServiceTraitementDiffere::Entrer() {
  if (FGestionnaire == nullptr || FGestionnaire->FCompteurReentrance != 0) return false;
  FGestionnaire->FCompteurReentrance = 1;
  return true;
}

void TServiceTraitementDiffere::Sortir() {
  if (FGestionnaire != nullptr) --FGestionnaire->FCompteurReentrance;
}

// ---- TGestionTraitementDiffere ----

TGestionTraitementDiffere::TGestionTraitementDiffere()
    : TImplemente(true),
      FServiceInactivite(Creer<TServiceTraitementDiffere>(*this, false)),
      FServiceBouclePrincipale(Creer<TServiceTraitementDiffere>(*this, true)) {
  // The services point back to this manager without owning it, which is why Arreter must detach
  // them before the manager goes.
  TServicesApplication::Ajouter(FServiceInactivite, dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(FServiceBouclePrincipale, dsiBouclePrincApp, psiEnPremier, true);
}

TGestionTraitementDiffere::~TGestionTraitementDiffere() {
  try {
    Arreter();
  } catch (...) {
    // The lists of services may already be gone at the end of the process.
  }
}

// Records the items below AMenu at every depth, but not AMenu itself.
void TGestionTraitementDiffere::EnregistrerSousElements(const IPtr<IElementMenu>& AMenu) {
  for (const IPtr<IElementMenu>& element : AMenu->GetSousElements()) {
    EnregistrerElementMenu(element);
    EnregistrerSousElements(element);
  }
}

void TGestionTraitementDiffere::EnregistrerMenu(const IPtr<IElementMenu>& AMenu) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  try {
    EnregistrerSousElements(AMenu);
  } catch (const Exception&) {
    // What was recorded before the failure stays.
  }
}

void TGestionTraitementDiffere::EnregistrerElementMenu(const IPtr<IElementMenu>& AElement) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // When two items share a name, the last one recorded replaces the earlier one.
  FElementsMenu.insert_or_assign(AElement->GetNom(), AElement);
}

bool TGestionTraitementDiffere::AjouterNotifyEvent(TNotifyEvent AGestionnaire, TObject* AEmetteur,
                                                   bool ALibererEmetteur, bool ASecondaire) {
  return Ajouter(Creer<TTraitementDiffereNotifyEvent>(std::move(AGestionnaire), AEmetteur, ALibererEmetteur),
                 ASecondaire);
}

// True for a deferred click means only that it was queued; for an immediate one, that its handler
// returned without raising.
bool TGestionTraitementDiffere::DeclencherMenu(StringView ANom, TObject* AEmetteur, bool AImmediat, bool ASecondaire) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const auto trouve = FElementsMenu.find(String(ANom));
  if (trouve == FElementsMenu.end()) return false;
  // A copy of the reference, since an immediate handler may record another item under this name
  // and so replace the map's entry.
  const IPtr<IElementMenu> element = trouve->second;
  const TNotifyEvent surClic = element->GetSurClic();
  if (!surClic || !element->GetActive()) return false;
  if (!AImmediat) return Ajouter(Creer<TTraitementDiffereMenu>(element, AEmetteur), ASecondaire);
  try {
    surClic(AEmetteur != nullptr ? AEmetteur : ObjetElementMenu(element));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TGestionTraitementDiffere::Ajouter(const IPtr<ITraitementDiffere>& ATraitement, bool ASecondaire) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  File(ASecondaire).push_back(ATraitement);
  FTimer.SetActive(true);
  return true;
}

bool TGestionTraitementDiffere::AjouterCallback(TProcedureCallback AProcedure, void* AContexte, bool ASecondaire) {
  return Ajouter(Creer<TTraitementDiffereCallback>(AProcedure, AContexte), ASecondaire);
}

bool TGestionTraitementDiffere::EnAttente() { return !FFilePrincipale.empty() || !FFileSecondaire.empty(); }

bool TGestionTraitementDiffere::Existe(StringView ANom) {
  for (const TFile* file : {&FFileSecondaire, &FFilePrincipale}) {
    for (const IPtr<ITraitementDiffere>& traitement : *file) {
      if (traitement->GetNom() == ANom) return true;
    }
  }
  return false;
}

void TGestionTraitementDiffere::Arreter() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  for (IPtr<TServiceTraitementDiffere>* service : {&FServiceInactivite, &FServiceBouclePrincipale}) {
    if (!*service) continue;
    (*service)->SetActif(false);
    (*service)->Detacher();
    // Detached before its removal, so that if a round still holds the service, Entrer refuses and
    // nothing reaches this manager.
    TServicesApplication::Enlever(*service);
    *service = nullptr;
  }
  // Released outside the fields: an item's destruction may queue again.
  const TFile principale = std::move(FFilePrincipale);
  const TFile secondaire = std::move(FFileSecondaire);
  FFilePrincipale.clear();
  FFileSecondaire.clear();
  MettreAJourMinuterie();
}

void TGestionTraitementDiffere::MettreAJourMinuterie() { FTimer.SetActive(EnAttente()); }

void TGestionTraitementDiffere::ExecuterTraitement(const IPtr<ITraitementDiffere>& ATraitement) {
  // An item that allows it lets a nested pass run while it works.
  const bool reentrant = ATraitement->AutoriserReentrance();
  // Example: a service's pass runs with the counter at 1. A re-entrant item sets it to 0, so a
  // nested pass can enter (0 to 1) and leave (1 to 0). The restoration then puts 1 back, and the
  // outer Sortir ends at 0 rather than -1.
  const int32_t compteur = FCompteurReentrance;
  if (reentrant) FCompteurReentrance = 0;
  struct TRestaurationCompteur {
    TGestionTraitementDiffere& Gestionnaire;
    bool Reentrant;
    int32_t Compteur;
    ~TRestaurationCompteur() {
      if (Reentrant) Gestionnaire.FCompteurReentrance = Compteur;
    }
  } restauration{*this, reentrant, compteur};
  try {
    // The result is not used: the item has already left its queue, and a failure does not put it
    // back.
    ATraitement->Executer();
  } catch (const EAbort&) {
    // Silent by definition.
  } catch (const Exception& e) {
    // The first argument tells the item where the exception arose: true here, from its work; false
    // in ExecuterFile, from Etat.
    ATraitement->GererException(true, e);
  }
}

bool TGestionTraitementDiffere::ExecuterFile(bool ASecondaire) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // The timer follows the queues however the pass ends.
  struct TMiseAJourMinuterie {
    TGestionTraitementDiffere& Gestionnaire;
    ~TMiseAJourMinuterie() { Gestionnaire.MettreAJourMinuterie(); }
  } miseAJour{*this};

  TFile& file = File(ASecondaire);
  if (file.empty()) return true;
  const bool terminaison = FinBoucleApplicationDemandee();
  IPtr<ITraitementDiffere> choisi;
  // The loop walks a copy because removals from the queue would invalidate its iterators. Items
  // queued during the walk wait for a later pass.
  const TFile copie = file;
  for (const IPtr<ITraitementDiffere>& traitement : copie) {
    TypeEtatTraitementDiffere etat;
    try {
      etat = traitement->Etat(terminaison);
    } catch (const Exception& e) {
      RetirerDeFileDifferee(file, traitement);
      // The item is already out of the queue, so when the exception goes on, the next pass does
      // not meet the same failure again.
      if (!traitement->GererException(false, e)) throw;
      continue;
    }
    if (etat == etdExecuter) {
      choisi = traitement;
      break;
    }
    // An item in any other state keeps its place and the next one is asked. With A waiting, B
    // giving up, then C and D ready, the pass drops B, runs C, leaves A and D, and answers false.
    if (etat == etdAbandonner) RetirerDeFileDifferee(file, traitement);
  }
  if (choisi) {
    // Taken out before it runs, so that a nested pass cannot start it a second time; if it queues
    // itself again, that new entry stays.
    RetirerDeFileDifferee(file, choisi);
    ExecuterTraitement(choisi);
  }
  // The item may have queued again, or a nested pass emptied the queue.
  return File(ASecondaire).empty();
}

}  // namespace ql
