/*
 * Keeps subscriptions in a tree with one level per path element and delivers a notification from
 * the deepest matching node up to the root. Subscribing and deactivating create the nodes they
 * need, and removing what a node held prunes the branch again. Callbacks may re-enter the
 * publisher, so a depth counter and a flag postpone pruning until the outermost notification ends.
 * The gathered chain of raw node pointers relies on that delay.
 */
#include "framework/systeme/Publisher.h"

#include <algorithm>
#include <utility>

namespace ql {

// ---------------------------------------------------------------------------
// TNoeudEvenement

uint32_t TNoeudEvenement::HashContenu(StringView AContenu) {
  // The length fills the top byte and the last three characters are added below it: "API" gives
  // 0x03000000 + 0x410000 + 0x5000 + 0x49 = 0x03415049. Sums may collide and long lengths wrap, so
  // an equal hash only preselects a child.
  const size_t n = AContenu.size();
  uint32_t hash = static_cast<uint32_t>(n) << 24;
  if (n >= 1) hash += AContenu[n - 1];
  if (n >= 2) hash += static_cast<uint32_t>(AContenu[n - 2]) * 256u;
  if (n >= 3) hash += static_cast<uint32_t>(AContenu[n - 3]) << 16;
  return hash;
}

// The hash is taken from FContenu because AContenu has already been moved from. This relies on
// FContenu being declared before FHashContenu.
TNoeudEvenement::TNoeudEvenement(TNoeudEvenement* AParent, String AContenu)
    : FContenu(std::move(AContenu)),
      FParent(AParent),
      FNiveau(AParent == nullptr ? 0 : AParent->FNiveau + 1),
      FHashContenu(HashContenu(FContenu)) {}

TNoeudEvenement* TNoeudEvenement::Suffixe(StringView AContenu) const {
  const uint32_t hash = HashContenu(AContenu);
  for (const auto& enfant : FSuffixes)
    if (enfant->FHashContenu == hash && enfant->FContenu == AContenu) return enfant.get();
  return nullptr;
}

// Does not look for an existing child of the same text; TrouverOuCreerNoeud calls it only for
// elements its search did not find. Children are held by pointer, so growing the array leaves node
// addresses valid.
TNoeudEvenement* TNoeudEvenement::AjouterSuffixe(String AContenu) {
  FSuffixes.push_back(std::make_unique<TNoeudEvenement>(this, std::move(AContenu)));
  return FSuffixes.back().get();
}

void TNoeudEvenement::EnleverSuffixe(const TNoeudEvenement* AEnfant) {
  std::erase_if(FSuffixes, [AEnfant](const auto& e) { return e.get() == AEnfant; });
}

bool TNoeudEvenement::EnleverCallback(const TypeCallbackNotification& ACallback) {
  const size_t enleves = std::erase(FCallbacks, ACallback) + std::erase(FCallbacksUneFois, ACallback);
  return enleves > 0;
}

// A deactivated node is kept even when otherwise empty, because its count is stored nowhere else
// and removing it would reactivate the path.
bool TNoeudEvenement::EstInutile() const {
  return EstActif() && FCallbacks.empty() && FCallbacksUneFois.empty() && FSuffixes.empty();
}

bool TNoeudEvenement::AppliquerCallbacks(TPublisher* ASender, std::span<const String> AChemin, void* AArg) {
  // At level 1, the path ["API", "Table", "Insertion"] leaves ["Table", "Insertion"]. The minimum
  // keeps subspan within bounds if the path is shorter than the node's level.
  const std::span<const String> reste = AChemin.subspan(std::min<size_t>(static_cast<size_t>(FNiveau), AChemin.size()));
  // Copies: what the callbacks change in the arrays applies from the next
  // notification on.
  const std::vector<TypeCallbackNotification> callbacks = FCallbacks;
  for (const auto& callback : callbacks) callback(ASender, reste, AArg);
  // The one-time callbacks are taken out before they run, so that one which
  // subscribes again while it runs stays subscribed for the next notification.
  const std::vector<TypeCallbackNotification> uneFois = std::exchange(FCallbacksUneFois, {});
  for (const auto& callback : uneFois) callback(ASender, reste, AArg);
  return !uneFois.empty();
}

// ---------------------------------------------------------------------------
// TPublisher

// Counts the notifications in progress; when the outermost one ends, removes
// the nodes that were emptied while it ran.
class TPublisher::TGardeNotification {
 public:
  explicit TGardeNotification(TPublisher& APublisher) : FPublisher(APublisher) {
    ++FPublisher.FProfondeurNotification;
  }
  // Sweeps from the root because the flag does not record which nodes were emptied. Being a
  // destructor, it also restores the depth when a callback throws.
  ~TGardeNotification() {
    if (--FPublisher.FProfondeurNotification == 0 && FPublisher.FRangementDiffere) {
      FPublisher.FRangementDiffere = false;
      RangerSousArbre(FPublisher.FRacine.get());
    }
  }
  TGardeNotification(const TGardeNotification&) = delete;
  TGardeNotification& operator=(const TGardeNotification&) = delete;

 private:
  TPublisher& FPublisher;
};

TPublisher::TPublisher() : FRacine(std::make_unique<TNoeudEvenement>(nullptr, String())) {}

TPublisher::~TPublisher() = default;

// Callers that need the exact node must compare its level with the path's size: if only "API"
// exists, ["API", "Table"] returns the "API" node. Without ASauterDesactives the result is never
// null, as the root always exists.
TNoeudEvenement* TPublisher::TrouverNoeud(std::span<const String> AEvenement, bool ASauterDesactives) const {
  TNoeudEvenement* noeud = FRacine.get();
  for (;;) {
    if (ASauterDesactives && !noeud->EstActif()) return nullptr;
    const size_t niveau = static_cast<size_t>(noeud->Niveau());
    if (niveau == AEvenement.size()) return noeud;
    TNoeudEvenement* suivant = noeud->Suffixe(AEvenement[niveau]);
    if (suivant == nullptr) return noeud;
    noeud = suivant;
  }
}

TNoeudEvenement* TPublisher::TrouverOuCreerNoeud(std::span<const String> AEvenement) {
  // Deactivated nodes must be found too, otherwise a second child with the same text would be
  // added beside them.
  TNoeudEvenement* noeud = TrouverNoeud(AEvenement, false);
  // A node of level n has consumed elements 0 to n-1, so element n is the first one missing.
  for (size_t i = static_cast<size_t>(noeud->Niveau()); i < AEvenement.size(); ++i)
    noeud = noeud->AjouterSuffixe(AEvenement[i]);
  return noeud;
}

void TPublisher::Ranger(TNoeudEvenement* ANoeud) {
  if (FProfondeurNotification > 0) {
    FRangementDiffere = true;
    return;
  }
  while (ANoeud->Parent() != nullptr && ANoeud->EstInutile()) {
    // The parent is read first, since EnleverSuffixe frees ANoeud.
    TNoeudEvenement* parent = ANoeud->Parent();
    parent->EnleverSuffixe(ANoeud);
    ANoeud = parent;
  }
}

void TPublisher::RangerSousArbre(TNoeudEvenement* ANoeud) {
  // Children are pruned before their parent is tested, so a whole chain of empty nodes disappears
  // in one pass. ANoeud itself stays, which preserves the root.
  std::erase_if(ANoeud->FSuffixes, [](const auto& enfant) {
    RangerSousArbre(enfant.get());
    return enfant->EstInutile();
  });
}

bool TPublisher::AbonnerATout(const TypeCallbackNotification& ACallback) { return Abonner(ACallback, {}); }

bool TPublisher::Abonner(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNoeudEvenement* noeud = TrouverOuCreerNoeud(AEvenement);
  // A duplicate can only be found on a node that already existed, so refusing it leaves no new
  // empty node behind.
  if (std::find(noeud->FCallbacks.begin(), noeud->FCallbacks.end(), ACallback) != noeud->FCallbacks.end())
    return false;
  noeud->FCallbacks.push_back(ACallback);
  return true;
}

// Duplicates are accepted here: a callback subscribed twice runs twice at the next notification.
void TPublisher::AbonnerUneFois(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TrouverOuCreerNoeud(AEvenement)->FCallbacksUneFois.push_back(ACallback);
}

bool TPublisher::Desabonner(const TypeCallbackNotification& ACallback, const TypeCheminEvenement& AEvenement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNoeudEvenement* noeud = TrouverNoeud(AEvenement, false);
  // Only the node of the path itself: the subscriptions of its ancestors are
  // not the caller's to remove.
  if (static_cast<size_t>(noeud->Niveau()) != AEvenement.size()) return false;
  if (!noeud->EnleverCallback(ACallback)) return false;
  Ranger(noeud);
  return true;
}

void TPublisher::Notifier(const TypeCheminEvenement& AEvenement, void* AArg) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Deactivation is tested once, before any callback runs. A callback that deactivates the path
  // does not stop the rest of the chain already gathered.
  TNoeudEvenement* noeud = TrouverNoeud(AEvenement, true);
  if (noeud == nullptr) return;
  TGardeNotification garde(*this);
  // The chain is gathered first: nodes the callbacks create are not notified,
  // and no node of it is freed before the guard ends.
  std::vector<TNoeudEvenement*> chaine;
  chaine.reserve(8);
  for (; noeud != nullptr; noeud = noeud->Parent()) chaine.push_back(noeud);
  for (TNoeudEvenement* n : chaine)
    if (n->AppliquerCallbacks(this, AEvenement, AArg)) FRangementDiffere = true;
}

void TPublisher::ActivationEvenement(const TypeCheminEvenement& AEvenement, bool AActiver) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The node is created even without subscribers, so that a deactivation also covers subscriptions
  // made later. Reactivating an unknown path creates nodes that Ranger then removes.
  TNoeudEvenement* noeud = TrouverOuCreerNoeud(AEvenement);
  if (!AActiver)
    ++noeud->FNbDesactivations;
  else if (noeud->FNbDesactivations > 0)
    --noeud->FNbDesactivations;
  Ranger(noeud);
}

// ---------------------------------------------------------------------------
// TPublisherStd

String NomTypeOperation(TypeOperation AOperation) { return TypeInfo<TypeOperation>()->NomValeur(AOperation); }

// Subscribers at the root miss these events as well, since Notifier gives up before building its
// chain. Paths outside "API" still notify.
void TPublisherStd::InhiberEvenementsBase() { ActivationEvenement({String(cEvenementApi)}, false); }

void TPublisherStd::DesinhiberEvenementsBase() { ActivationEvenement({String(cEvenementApi)}, true); }

}  // namespace ql
