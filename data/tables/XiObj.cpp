/*
 * Stores records in slots addressed by number, the number being the table's base plus a slot
 * position counted from 1, and reuses freed positions before adding new ones. A write first asks
 * the hooks for permission, then makes the current transaction level real, changes slots and
 * contents, and reports back to the hooks. Begins stay a mere count until a write needs them; a
 * level then records the created, saved and deleted articles, while slots and free positions keep
 * journals of their own. Closing a level hands those lists to the enclosing one, and rolling back
 * undoes them. The creation index and the two cursors at the end read the same slots and free
 * positions.
 */
#include "data/tables/XiObj.h"

#include <algorithm>
#include <limits>

#include "framework/base/Format.h"
#include "framework/base/TirageAleatoire.h"
#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/invocation/services/SerialisateurFormeDistante.h"
#include "framework/systeme/AidesDebogage.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

// The numbering-shift counter shared by every table of the process; touched
// only when a table is created.
uint32_t GCompteurDecalageNumerosXi = 0;

// Returns the base to which a new table adds its slot positions. Without a shift it is 0, so
// numbers start at 1. Otherwise successive tables get bases 1000 apart: without the random part
// the first gets 11000 and the second 12000. The counter starts over once it reaches 0x40000000.
uint32_t BaseNumerosNouvelleTableXi() {
  const TypeOptionDecalage decalage = OptionsLibrairies().xi.decalagenumeros;
  if (decalage == cDecalageAucun) return 0;
  if (GCompteurDecalageNumerosXi == 0 || GCompteurDecalageNumerosXi >= 0x40000000) {
    GCompteurDecalageNumerosXi = 10000;
    // The random part moves the starting point by whole thousands, so bases remain multiples of
    // 1000.
    if (decalage == cDecalageAleatoire) GCompteurDecalageNumerosXi += TirerIndiceAleatoire(99) * 1000;
  }
  GCompteurDecalageNumerosXi += 1000;
  return GCompteurDecalageNumerosXi;
}

// The class name is prefixed only when a table is given and the debug option is on.
String MessageArticleInexistantXi(const TCustomXi* AXi) {
  String message = ChargerChaineRessource(XiObj_RS_ArticleInexistant);
  if (AXi != nullptr && OptionsLibrairies().debug) return AXi->ClassName() + u" " + message;
  return message;
}

}  // namespace

// Neutral answers for a hook that has nothing to say: writes are accepted and notifications
// ignored. ModificationSansEffet answers false, so such a hook is opened in the transaction level
// before any modification.
bool THookXi::AutoriserAjout(uint32_t, const void*) { return true; }
void THookXi::SurAjout(uint32_t) {}
bool THookXi::AutoriserModification(uint32_t, const void*, const void*) { return true; }
bool THookXi::ModificationSansEffet(uint32_t) const { return false; }
void THookXi::SurModification(uint32_t) {}
bool THookXi::AutoriserSuppression(std::span<const uint32_t>) { return true; }
void THookXi::AvantSuppression(std::span<const uint32_t>) {}
void THookXi::SurSuppression(std::span<const uint32_t>) {}
void THookXi::SurVidage() {}
bool THookXi::RendreCleUnique(void*) { return false; }

// The exception keeps a bare pointer to the table, so FXi must not be followed once the table is
// destroyed.
EExceptionArticleInexistant::EExceptionArticleInexistant(const TCustomXi* AXi, uint32_t ANumero)
    : Exception(MessageArticleInexistantXi(AXi)), FXi(AXi), FNumero(ANumero) {}

TypeModeIndexation TAuxDeclIndex::DeclIndexUnique(const void*, const void*) { return modeUnique; }
TypeModeIndexation TAuxDeclIndex::DeclIndexNonUnique(const void*, const void*) { return modeNonUnique; }

// The record is indexed when the field differs from FInverse: a true field passes with FInverse
// false, and a false field passes with FInverse true. Otherwise the answer is modeNonIndexe.
TypeModeIndexation TFiltreChampBool::Filtrer(const void* AContenu) const {
  return FChamp->GetBoolean(AContenu) != FInverse ? FModeSiVrai : modeNonIndexe;
}

// The returned procedure carries the address of this filter, so the filter must outlive every use
// of it.
TProcModeIndex_ TFiltreChampBool::Procedure() const {
  return {[](const void* AObjet, const void* AContenu) {
            return static_cast<const TFiltreChampBool*>(AObjet)->Filtrer(AContenu);
          },
          this};
}

// ---- creation index

uint32_t TIndexCreation_::NumeroDeRang(int32_t AOrdre) const {
  // Turns an order counted from 1 into a number; an order outside 1 to the article count gives 0.
  // The free positions are sorted in ascending order, and the answer is the order shifted by the
  // free positions below it. With positions 1 to 6 and 2 and 4 free, orders 1 to 4 give positions
  // 1, 3, 5 and 6.
  if (AOrdre <= 0 || AOrdre > GetXi()->GetNbArticles()) return 0;
  const TEnsemble_Transactionnel& libres = GetXi()->GetPositionsLibres();
  const int32_t nbLibres = libres.Nombre();
  const auto ordre = static_cast<uint32_t>(AOrdre);
  if (nbLibres == 0) return GetXi()->GetBaseNumeros() + ordre;
  // When the order reaches the highest free position, all the free ones lie below the answer and
  // no search is needed: order 4 with 2 and 4 free gives 4 + 2 = 6.
  if (ordre >= libres.Element(nbLibres - 1)) return GetXi()->GetBaseNumeros() + ordre + static_cast<uint32_t>(nbLibres);
  uint32_t candidat = ordre;
  if (nbLibres <= 7) {
    // Each free position at or below the candidate pushes it one further. For order 3 with 2 and 4
    // free, 2 raises it to 4, then 4 raises it to 5. The ascending order lets the loop stop at the
    // first free position above.
    for (int32_t i = 0; i < nbLibres && libres.Element(i) <= candidat; ++i) ++candidat;
  } else {
    // The candidate is the order plus the free positions not above it: a
    // fixed point reached by counting with binary searches.
    for (;;) {
      // The search gives the count of free positions below the candidate, plus one when the
      // candidate is itself free. On a short list with 2 and 4 free, order 3 goes through 3, 4 and
      // 5, then 5 gives 5 again and the loop ends. The candidate only rises and cannot exceed the
      // order plus the number of free positions.
      int32_t position = 0;
      const bool trouve = libres.Chercher(candidat, position);
      const uint32_t suivant = ordre + static_cast<uint32_t>(position + (trouve ? 1 : 0));
      if (suivant == candidat) break;
      candidat = suivant;
    }
  }
  return GetXi()->GetBaseNumeros() + candidat;
}

// Inverse of NumeroDeRang, with 0 for a number that has no article. The order is the position less
// the free positions below it: position 5 with 2 and 4 free gives 3. The search result itself is
// ignored, since the position of an existing article is not free.
int32_t TIndexCreation_::RangDeNumero(uint32_t ANumero) const {
  if (!GetXi()->ArticleExiste(ANumero)) return 0;
  const auto position = static_cast<int32_t>(ANumero - GetXi()->GetBaseNumeros());
  int32_t rang = 0;
  GetXi()->GetPositionsLibres().Chercher(static_cast<uint32_t>(position), rang);
  return position - rang;
}

String TIndexXi::ToString() const {
  const String texteComparateur = TexteObjetComparateur();
  return texteComparateur.empty() ? NomClasseIndex() : NomClasseIndex() + u" " + texteComparateur;
}

// The cursor holds an order, not a number, and each step computes the number afresh. An article
// removed during the walk therefore shifts the orders of those after it. An empty table gives 0,
// as does a step past the last article.
uint32_t TIndexCreation_::PremierNumero(TypePositionIndexXi& APosition) const {
  APosition = TypePositionIndexXi{1, nullptr, -1};
  return NumeroDeRang(1);
}

uint32_t TIndexCreation_::NumeroSuivant(TypePositionIndexXi& APosition) const {
  ++APosition.Position;
  return NumeroDeRang(APosition.Position);
}

std::vector<uint32_t> TIndexCreation_::GetNumeros() const { return GetXi()->GetNumerosArticles(); }

int32_t TIndexCreation_::GetNbNumeros() const { return GetXi()->GetNbArticles(); }

// ---- transaction levels

void TInfosTransaction::MarquerCree(TArticleXi_* AArticle) {
  // Estampille + 1 marks an article created in the level and Estampille + 2 one saved in it. The
  // level stamped 8 thus uses 9 and 10.
  AArticle->MarqueTransaction = Estampille + 1;
  Crees.push_back(AArticle);
}

// The backup receives the article's former mark before it is overwritten, so that closing or
// undoing the level can put it back.
void TInfosTransaction::Sauvegarder(TArticleXi_* AArticle, TArticleXi_* ABackup) {
  ABackup->MarqueTransaction = AArticle->MarqueTransaction;
  AArticle->MarqueTransaction = Estampille + 2;
  ABackup->ArticleSauve = AArticle;
  Backups.push_back(ABackup);
}

// ---- table

TCustomXi::TCustomXi(const TypeDescriptionArticle& ADescription, bool ALibererALaDerniereReference)
    : TObjetInterfacable(ALibererALaDerniereReference),
      FBaseNumeros(BaseNumerosNouvelleTableXi()),
      FDescription(ADescription),
      FAllocateurBackups(ADescription.OffsetContenu + ADescription.TailleContenu, 5),
      FAllocateurArticles(ADescription.OffsetContenu + ADescription.TailleContenu, 10),
      FAllocateurBuffers(std::max(ADescription.TailleContenu, 1), 1),
      FIndexCreation(this) {
  FSlots.ConserverJournal();
  FPositionsLibres.ConserverJournal();
  // This article stands in for absent ones in GetObjetArticle. It is never placed in the slots, so
  // the destructor frees it separately.
  FArticleDefaut = NouvelArticle();
}

TCustomXi::~TCustomXi() {
  // The values followed were members of the derived table, gone by now.
  FValeursSuivies.clear();
  // The base levels keep plain pointers to their tables; this one must leave both lists before it
  // disappears.
  if (FNiveauxBase != nullptr) {
    std::erase(FNiveauxBase->Atteintes, this);
    std::erase(FNiveauxBase->Immediates, this);
    FNiveauxBase.reset();
  }
  while (FTransactionCourante != nullptr) {
    // AnnulerNiveau would only decrement a pending begin and leave the level open. The count is
    // cleared on each pass because rolling a level back restores the count held in its snapshot.
    // This runs before the hooks are deleted, since they are told of the rollback.
    FNbDebutsEnAttente = 0;
    AnnulerTransaction();
  }
  // Each hook leaves the list before it is freed, so that one that removes
  // itself (RetirerHook) finds nothing left to remove.
  while (!FHooks.empty()) {
    THookXi* hook = FHooks.back();
    FHooks.pop_back();
    delete hook;
  }
  for (int32_t i = 0; i < FSlots.Nombre(); ++i) {
    if (TArticleXi_* article = FSlots.Element(i)) LibererArticle(article);
  }
  LibererArticle(FArticleDefaut);
}

// The snapshot covers only these four fields; slots and free positions are brought back by their
// own rollbacks.
TInfosTransaction::TInstantane TCustomXi::EtatCourant() const {
  return {FTransactionCourante, FNbDebutsEnAttente, FNbArticles, FBaseNumeros};
}

void TCustomXi::CopierEtat(const TInfosTransaction::TInstantane& ASource) {
  FTransactionCourante = ASource.Transaction;
  FNbDebutsEnAttente = ASource.NbDebutsEnAttente;
  FNbArticles = ASource.NbArticles;
  FBaseNumeros = ASource.BaseNumeros;
}

// Asks the hooks in the order they were added and stops at the first refusal. The refusing hook is
// kept in FHookRefus, which callers clear beforehand so that an earlier refusal does not linger.
template <class TFaire>
bool TCustomXi::DemanderAuxHooks(TFaire&& AFaire) {
  for (THookXi* hook : FHooks) {
    if (!AFaire(hook)) {
      FHookRefus = hook;
      return false;
    }
  }
  return true;
}

template <class TFaire>
void TCustomXi::InformerLesHooks(TFaire&& AFaire) {
  for (THookXi* hook : FHooks) AFaire(hook);
}

// Sets up the header only. The content is still raw memory, which the caller must construct before
// the article can go through LibererArticle.
TArticleXi_* TCustomXi::NouvelArticleNonConstruit() {
  auto* article = static_cast<TArticleXi_*>(FAllocateurArticles.Allouer());
  *article = TArticleXi_{0, 0, nullptr};
  return article;
}

TArticleXi_* TCustomXi::NouvelArticle() {
  TArticleXi_* article = NouvelArticleNonConstruit();
  FDescription.Construire(article->Contenu());
  return article;
}

void TCustomXi::LibererArticle(TArticleXi_* AArticle) {
  FDescription.Detruire(AArticle->Contenu());
  AArticle->MarqueTransaction = -1;
  FAllocateurArticles.Liberer(AArticle);
}

TArticleXi_* TCustomXi::NouveauBackup() {
  auto* backup = static_cast<TArticleXi_*>(FAllocateurBackups.Allouer());
  *backup = TArticleXi_{0, 0, nullptr};
  FDescription.Construire(backup->Contenu());
  return backup;
}

// Returns a backup holding the article's content, copied or moved out. After a move the article no
// longer holds its value, so the caller must assign the replacement straight away.
TArticleXi_* TCustomXi::SauvegardeAvantRemplacement(TArticleXi_* AArticle, const void* ARemplacant) {
  // The list has room for the backup before the content leaves the article:
  // once moved, the content has no other place to come back from.
  std::vector<TArticleXi_*>& backups = FTransactionCourante->Backups;
  if (backups.size() == backups.capacity()) backups.reserve(std::max<std::size_t>(8, 2 * backups.capacity()));
  // Copying is needed when the type has no move construction, and also when the replacement is the
  // article's own content: moving it away would empty the very record about to be assigned.
  if (FDescription.ConstruireParDeplacement == nullptr || ARemplacant == AArticle->Contenu()) {
    TArticleXi_* backup = NouveauBackup();
    FDescription.Copier(AArticle->Contenu(), backup->Contenu());
    return backup;
  }
  // The replacing record is assigned over every field next: the article's
  // own is moved into the backup rather than copied.
  auto* backup = static_cast<TArticleXi_*>(FAllocateurBackups.Allouer());
  *backup = TArticleXi_{0, 0, nullptr};
  FDescription.ConstruireParDeplacement(AArticle->Contenu(), backup->Contenu());
  return backup;
}

void TCustomXi::LibererBackup(TArticleXi_* ABackup) {
  FDescription.Detruire(ABackup->Contenu());
  FAllocateurBackups.Liberer(ABackup);
}

// Closed levels are kept and reused along with the capacity of their lists. The caller owns the
// result until it passes it to RendreInfosTransaction.
TInfosTransaction* TCustomXi::PrendreInfosTransaction() {
  if (FInfosLibres.empty()) return new TInfosTransaction();
  TInfosTransaction* infos = FInfosLibres.back().release();
  FInfosLibres.pop_back();
  return infos;
}

// Takes the level back, whether it was closed normally or its opening failed halfway.
// NbHooksOuverts ends the loop as soon as the last open hook has been dealt with.
void TCustomXi::RendreInfosTransaction(TInfosTransaction* AInfos) {
  std::unique_ptr<TInfosTransaction> infos(AInfos);
  // A state goes back to the hook at its place, the one that gave it: the
  // hooks do not change while a level is open. The lists keep their size
  // for the next level, every hook closed.
  for (std::size_t i = 0; infos->NbHooksOuverts > 0 && i < infos->HooksOuverts.size(); ++i) {
    if (infos->HooksOuverts[i] == 0) continue;
    std::unique_ptr<TEtatHookXi>& etat = infos->EtatsHooks[i];
    if (etat != nullptr && i < FHooks.size()) FHooks[i]->RendreEtatTransaction(std::move(etat));
    etat.reset();
    infos->HooksOuverts[i] = 0;
    --infos->NbHooksOuverts;
  }
  infos->Backups.clear();
  infos->Crees.clear();
  infos->Supprimes.clear();
  FInfosLibres.push_back(std::move(infos));
}

// Opens one hook in the given level and in the enclosing levels where it is still closed, from the
// outside in. With three nested levels and the hook open only in the outermost, the first pass
// opens the middle one and the second the innermost.
void TCustomXi::OuvrirHook(TInfosTransaction& ANiveau, std::size_t AIndice) {
  // Each pass opens the outermost level still to open: should an opening
  // raise, the levels open for the hook still enclose one another.
  while (ANiveau.HookAOuvrir(AIndice)) {
    TInfosTransaction* exterieur = &ANiveau;
    while (exterieur->Instantane.Transaction != nullptr && exterieur->Instantane.Transaction->HookAOuvrir(AIndice)) {
      exterieur = exterieur->Instantane.Transaction;
    }
    // The state is stored before the flag is raised: if the opening throws, the hook still counts
    // as closed in that level.
    exterieur->EtatsHooks[AIndice] = FHooks[AIndice]->OuvertureTransaction();
    exterieur->HooksOuverts[AIndice] = 1;
    ++exterieur->NbHooksOuverts;
  }
}

// Opens the hooks chosen by AOuvrir. The others stay closed in this level until a later write
// concerns them.
template <class TChoixHooks>
void TCustomXi::OuvrirHooks(TInfosTransaction& ANiveau, TChoixHooks&& AOuvrir) {
  for (std::size_t i = 0; i < ANiveau.HooksOuverts.size(); ++i) {
    if (ANiveau.HooksOuverts[i] == 0 && AOuvrir(i)) OuvrirHook(ANiveau, i);
  }
}

// Turns all pending begins into one real level. With three pending, the snapshot records the two
// others as merged: two commits then only decrement that count and the third closes the level,
// whereas a rollback undoes the changes and leaves two begins pending.
template <class TChoixHooks>
void TCustomXi::MaterialiserNiveau(TChoixHooks&& AOuvrir) {
  --FNbDebutsEnAttente;
  TInfosTransaction* infos = PrendreInfosTransaction();
  try {
    infos->Instantane = EtatCourant();
    // A level given back holds every hook closed.
    infos->EtatsHooks.resize(FHooks.size());
    infos->HooksOuverts.resize(FHooks.size(), 0);
    OuvrirHooks(*infos, AOuvrir);
    // The two journals must open and close in step: if the slots cannot start, the free positions
    // are taken back to their former depth.
    FPositionsLibres.DemarrerTransaction();
    try {
      FSlots.DemarrerTransaction();
    } catch (...) {
      FPositionsLibres.AnnulerTransaction();
      throw;
    }
  } catch (...) {
    // After a failure the begin counts as pending again, as if no write had been attempted.
    ++FNbDebutsEnAttente;
    RendreInfosTransaction(infos);
    throw;
  }
  // Steps of 4 keep the marks of nested levels apart: the outermost level has 4 with marks 5 and
  // 6, the next 8 with marks 9 and 10.
  infos->Estampille = FTransactionCourante != nullptr ? FTransactionCourante->Estampille + 4 : 4;
  FTransactionCourante = infos;
  FNbDebutsEnAttente = 0;
}

// Stores the address of the value, which must stay valid as long as transactions are followed. The
// size test puts the table in Immediates once, at its first followed value; if the base is
// attached later, RattacherNiveauxBase does it instead.
void TCustomXi::SuivreTransactions(TSuiviTransactionXi& AValeur) {
  FValeursSuivies.push_back(&AValeur);
  if (FNiveauxBase != nullptr && FValeursSuivies.size() == 1) FNiveauxBase->Immediates.push_back(this);
}

void TCustomXi::RattacherNiveauxBase(std::shared_ptr<TNiveauxBaseXi> ANiveaux) {
  FNiveauxBase = std::move(ANiveaux);
  // Room for every table of the base: joining never needs to allocate.
  FNiveauxBase->Atteintes.reserve(FNiveauxBase->Atteintes.capacity() + 1);
  if (!FValeursSuivies.empty()) FNiveauxBase->Immediates.push_back(this);
}

void TCustomXi::RejoindreNiveauxBaseOuverts() {
  // One begin per level, the outermost first: a table first reached in a
  // nested level is in every enclosing one, so that their rollback undoes
  // what the nested commit hands them.
  while (FNiveauxBaseRejoints < FNiveauxBase->Profondeur) {
    DebuterNiveau();
    // The level is counted only after its begin has succeeded, and the first one joined registers
    // the table with the base. At depth 3 with one level already joined, the loop begins two more.
    if (++FNiveauxBaseRejoints == 1) FNiveauxBase->Atteintes.push_back(this);
  }
}

void TCustomXi::QuitterNiveauBase(bool AValider) {
  // The base counts its level closed first: the table does not join it again.
  --FNiveauxBaseRejoints;
  if (AValider) {
    ValiderTransaction();
  } else {
    AnnulerTransaction();
  }
}

// Must run before a write changes anything, because a hook opened here gives the state to return
// to. It either builds the pending level or opens the remaining hooks in the current one; with no
// transaction it merely checks for base levels.
template <class TChoixHooks>
void TCustomXi::MaterialiserPour(TChoixHooks&& AOuvrir) {
  RejoindreNiveauxBase();
  if (FNbDebutsEnAttente > 0) {
    MaterialiserNiveau(AOuvrir);
  } else if (FTransactionCourante != nullptr && !FTransactionCourante->TousHooksOuverts()) {
    OuvrirHooks(*FTransactionCourante, AOuvrir);
  }
}

void TCustomXi::MaterialiserTransaction() {
  MaterialiserPour([](std::size_t) { return true; });
}

// Leaves closed the hooks that declare this modification to be without effect on them, which
// spares them a transaction state.
void TCustomXi::MaterialiserPourModification(uint32_t ANumero) {
  MaterialiserPour([this, ANumero](std::size_t AIndice) { return !FHooks[AIndice]->ModificationSansEffet(ANumero); });
}

// Pairs each open hook with the state it returned at opening. The match is by index, so it holds
// only while the hook list stays unchanged.
template <class TFaire>
void TCustomXi::PourHooksOuverts(TInfosTransaction& ANiveau, TFaire&& AFaire) {
  std::size_t restants = ANiveau.NbHooksOuverts;
  for (std::size_t i = 0; restants > 0 && i < FHooks.size() && i < ANiveau.HooksOuverts.size(); ++i) {
    if (ANiveau.HooksOuverts[i] == 0) continue;
    AFaire(*FHooks[i], ANiveau.EtatsHooks[i].get());
    --restants;
  }
}

void TCustomXi::DebuterValeursSuivies() {
  for (TSuiviTransactionXi* valeur : FValeursSuivies) valeur->Debut();
}

void TCustomXi::ValiderValeursSuivies() {
  for (TSuiviTransactionXi* valeur : FValeursSuivies) valeur->Valider();
}

// Followed values are undone on every call, even when AnnulerNiveau only drops a pending begin
// that never became a level.
TCustomXi* TCustomXi::AnnulerTransaction() {
  RejoindreNiveauxBase();
  QL_VERIFIER_SEQUENCE(FSequence);
  AnnulerNiveau();
  for (TSuiviTransactionXi* valeur : FValeursSuivies) valeur->Annuler();
  return this;
}

// A level pending on the table (FNbDebutsEnAttente) is closed inline by
// ValiderTransaction: here the level materialised.
void TCustomXi::ValiderNiveau() {
  TInfosTransaction* infos = FTransactionCourante;
  if (infos == nullptr) LeverAucuneTransaction();
  if (infos->Instantane.NbDebutsEnAttente > 0) {
    // A begin merged into this level closes; the level stays open.
    --infos->Instantane.NbDebutsEnAttente;
    return;
  }
  TInfosTransaction* englobante = infos->Instantane.Transaction;
  // The lists pass to the enclosing level while this one is still intact. Hooks are told last,
  // once the table is back at the enclosing level, and only then is the level recycled.
  ValiderListes(infos, englobante);
  FTransactionCourante = englobante;
  FPositionsLibres.ValiderTransaction();
  FSlots.ValiderTransaction();
  PourHooksOuverts(*infos, [](THookXi& AHook, TEtatHookXi* AEtat) { AHook.ValidationTransaction(AEtat); });
  RendreInfosTransaction(infos);
}

void TCustomXi::AnnulerNiveau() {
  if (FNbDebutsEnAttente > 0) {
    --FNbDebutsEnAttente;
    return;
  }
  TInfosTransaction* infos = FTransactionCourante;
  if (infos == nullptr) LeverAucuneTransaction();
  // Contents come back before the hooks are told, whereas the slots, free positions and article
  // count return only afterwards.
  DefaireListes(infos);
  PourHooksOuverts(*infos, [](THookXi& AHook, TEtatHookXi* AEtat) { AHook.AnnulationTransaction(AEtat); });
  FPositionsLibres.AnnulerTransaction();
  // This also restores the number of begins merged into the level, which become pending again.
  CopierEtat(infos->Instantane);
  FSlots.AnnulerTransaction();
  RendreInfosTransaction(infos);
}

// Merges a level into the enclosing one, or makes it final when there is none. Say the outer level
// has stamp 4 and the inner 8. An article already saved in the outer one gets its mark 6 back and
// the newer backup is dropped; an untouched one passes its backup up and takes mark 6.
void TCustomXi::ValiderListes(TInfosTransaction* AInfos, TInfosTransaction* AEnglobante) {
  for (TArticleXi_* backup : AInfos->Backups) {
    TArticleXi_* article = backup->ArticleSauve;
    article->MarqueTransaction = backup->MarqueTransaction;
    if (AEnglobante == nullptr || AEnglobante->EstTouche(article)) {
      LibererBackup(backup);
    } else {
      AEnglobante->Backups.push_back(backup);
      article->MarqueTransaction = AEnglobante->Estampille + 2;
    }
  }
  // This must follow the backups loop: RendreArticle checks whether the enclosing level created
  // the article, and that mark has only just been restored. An article created outside, then
  // modified and deleted inside, is thus freed at once.
  for (TArticleXi_* article : AInfos->Supprimes) RendreArticle(article, AEnglobante);
  for (TArticleXi_* article : AInfos->Crees) {
    if (AEnglobante != nullptr) {
      AEnglobante->MarquerCree(article);
    } else {
      // Stamps start again at 4 with each outermost level. A mark of 5 left in place would make
      // the article look newly created in the next transaction, whereas -2 matches no level.
      article->MarqueTransaction = -2;
    }
  }
}

// Deleted articles need no work here: they were kept alive in Supprimes and the slots' rollback
// makes them reachable again. Only articles created in the level are freed.
void TCustomXi::DefaireListes(TInfosTransaction* AInfos) {
  for (TArticleXi_* backup : AInfos->Backups) {
    TArticleXi_* article = backup->ArticleSauve;
    FDescription.Copier(backup->Contenu(), article->Contenu());
    article->MarqueTransaction = backup->MarqueTransaction;
    LibererBackup(backup);
  }
  AInfos->Backups.clear();
  // Their slots come back empty with the slots' rollback.
  for (TArticleXi_* article : AInfos->Crees) LibererArticle(article);
  AInfos->Crees.clear();
}

// Disposes of an article taken out of the table. It is freed at once without a transaction or if
// the level created it, since no rollback would need it; otherwise the level keeps it so that a
// rollback can bring it back.
void TCustomXi::RendreArticle(TArticleXi_* AArticle, TInfosTransaction* ATransaction) {
  if (ATransaction == nullptr) {
    LibererArticle(AArticle);
  } else if (ATransaction->EstCree(AArticle)) {
    auto& crees = ATransaction->Crees;
    auto place = std::find(crees.rbegin(), crees.rend(), AArticle);
    // A reverse iterator's base lies one element further on, so the next one is taken to erase the
    // element found.
    if (place != crees.rend()) crees.erase(std::next(place).base());
    LibererArticle(AArticle);
  } else {
    ATransaction->Supprimes.push_back(AArticle);
  }
}

// Positions count from 1. One within the slots reuses an existing slot; otherwise the article is
// appended, so the position must then be exactly one past the end.
void TCustomXi::MettreEnPosition(int32_t APosition, TArticleXi_* AArticle) {
  if (APosition <= FSlots.Nombre()) {
    FSlots.ModifierElement(APosition - 1, AArticle);
  } else {
    FSlots.Inserer(FSlots.Nombre(), AArticle);
  }
}

// The lowest free position is taken first, so numbers of deleted articles are reused. With base
// 11000 and positions 2 and 4 free, the next number is 11002.
uint32_t TCustomXi::ProchainNumero() const {
  if (FPositionsLibres.Nombre() > 0) return FBaseNumeros + FPositionsLibres.Element(0);
  return FBaseNumeros + static_cast<uint32_t>(NbPositions()) + 1;
}

// The hooks are asked before any change, so a refusal, reported as 0, leaves the table contents as
// they were. The level is then made ready, so that a rollback covers the insertion.
uint32_t TCustomXi::AutoriserAjoutArticle(const void* AContenu) {
  FHookRefus = nullptr;
  const uint32_t numero = ProchainNumero();
  if (!DemanderAuxHooks([&](THookXi* AHook) { return AHook->AutoriserAjout(numero, AContenu); })) {
    FCodeResultat = kAjoutRefuse;
    return 0;
  }
  MaterialiserTransaction();
  return numero;
}

void TCustomXi::MettreArticleEnPlace(TArticleXi_* AArticle, uint32_t ANumero) {
  // Removes the position ProchainNumero chose. The free positions must not change between the two
  // calls, or the wrong one would be consumed.
  if (FPositionsLibres.Nombre() > 0) FPositionsLibres.Supprimer(0);
  MettreEnPosition(static_cast<int32_t>(ANumero - FBaseNumeros), AArticle);
}

// Hooks hear of the addition once the article is in its slot, marked and counted, so they can
// already read it by number.
void TCustomXi::ConfirmerAjout(TArticleXi_* AArticle, uint32_t ANumero) {
  AArticle->Numero = ANumero;
  if (FTransactionCourante != nullptr) FTransactionCourante->MarquerCree(AArticle);
  ++FNbArticles;
  InformerLesHooks([&](THookXi* AHook) { AHook->SurAjout(ANumero); });
  FCodeResultat = kAjoute;
}

uint32_t TCustomXi::AjouterArticle(const void* AContenu) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = AutoriserAjoutArticle(AContenu);
  if (numero == 0) return 0;
  TArticleXi_* article = NouvelArticle();
  // Until it is in place the article belongs to this method, which frees it on failure. Afterwards
  // the table owns it, so the confirmation stays outside the try.
  try {
    FDescription.Copier(AContenu, article->Contenu());
    MettreArticleEnPlace(article, numero);
  } catch (...) {
    LibererArticle(article);
    throw;
  }
  ConfirmerAjout(article, numero);
  return numero;
}

// Gives the caller a constructed content to fill in place, sparing a copy. The article is in no
// slot yet, so it must end in either AjouterArticlePrepare or AbandonnerArticlePrepare.
void* TCustomXi::PreparerArticle() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return NouvelArticle()->Contenu();
}

// Accepts only a pointer obtained from PreparerArticle, since the header is found from the
// content's address. When a hook refuses, the result is 0 and the caller still has to dispose of
// the article.
uint32_t TCustomXi::AjouterArticlePrepare(void* AContenu) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = AutoriserAjoutArticle(AContenu);
  if (numero == 0) return 0;
  TArticleXi_* article = TArticleXi_::DepuisContenu(AContenu);
  MettreArticleEnPlace(article, numero);
  ConfirmerAjout(article, numero);
  return numero;
}

void TCustomXi::AbandonnerArticlePrepare(void* AContenu) {
  QL_VERIFIER_SEQUENCE(FSequence);
  LibererArticle(TArticleXi_::DepuisContenu(AContenu));
}

bool TCustomXi::RemplacerArticle(uint32_t ANumero, const void* AContenu) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FHookRefus = nullptr;
  TArticleXi_* article = GetObjetArticle(ANumero, absRien);
  if (article == nullptr) {
    FCodeResultat = kModificationArticleInexistant;
    return false;
  }
  if (!DemanderAuxHooks([&](THookXi* AHook) {
        return AHook->AutoriserModification(ANumero, article->Contenu(), AContenu);
      })) {
    FCodeResultat = kModificationRefusee;
    return false;
  }
  MaterialiserPourModification(ANumero);
  // One backup per level is enough: a later replacement in the same level, or one of an article
  // the level created, skips this step. It must come before the assignment below, which destroys
  // the old content.
  if (FTransactionCourante != nullptr && !FTransactionCourante->EstTouche(article))
    FTransactionCourante->Sauvegarder(article, SauvegardeAvantRemplacement(article, AContenu));
  FDescription.Copier(AContenu, article->Contenu());
  InformerLesHooks([&](THookXi* AHook) { AHook->SurModification(ANumero); });
  FCodeResultat = kFait;
  return true;
}

bool TCustomXi::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCodeResultat = kFait;
  FHookRefus = nullptr;
  // All numbers are checked before anything is touched, so one missing article rejects the whole
  // group.
  for (const uint32_t numero : ANumeros) {
    if (!ArticleExiste(numero)) {
      FCodeResultat = kSuppressionArticleInexistant;
      return false;
    }
  }
  if (ANumeros.empty()) return true;
  if (!DemanderAuxHooks([&](THookXi* AHook) { return AHook->AutoriserSuppression(ANumeros); })) return false;
  MaterialiserTransaction();
  // Sent while the articles are still in their slots, the last moment at which hooks can read
  // them.
  InformerLesHooks([&](THookXi* AHook) { AHook->AvantSuppression(ANumeros); });
  // FNbArticles is lowered only after the loop. NumeroDeRang answers 0 for an order above the
  // article count, and the loop keeps asking for order nbAvant.
  const int32_t nbAvant = FNbArticles;
  int32_t nbSupprimes = 0;
  for (const uint32_t numero : ANumeros) {
    const auto position = static_cast<int32_t>(numero - FBaseNumeros);
    TArticleXi_* article = FSlots.Element(position - 1);
    if (article == nullptr) continue;  // listed twice
    const uint32_t plusHaut = FIndexCreation.NumeroDeRang(nbAvant);
    if (numero < plusHaut) {
      FPositionsLibres.Ajouter(static_cast<uint32_t>(position));
    } else if (numero == plusHaut) {
      // The highest number goes: the free positions above the next highest
      // go with it, so that the slot count shrinks.
      const uint32_t precedent = nbAvant > 1 ? FIndexCreation.NumeroDeRang(nbAvant - 1) - FBaseNumeros : 0;
      // With articles at 1, 2, 3 and 6 and positions 4 and 5 free, removing 6 makes 3 the next
      // highest, so 5 and then 4 leave the list from its end.
      while (FPositionsLibres.Nombre() > 0 && FPositionsLibres.Element(FPositionsLibres.Nombre() - 1) > precedent) {
        FPositionsLibres.Supprimer(FPositionsLibres.Nombre() - 1);
      }
    }
    FSlots.ModifierElement(position - 1, nullptr);
    RendreArticle(article, FTransactionCourante);
    ++nbSupprimes;
  }
  FNbArticles -= nbSupprimes;
  InformerLesHooks([&](THookXi* AHook) { AHook->SurSuppression(ANumeros); });
  return true;
}

// Hooks are told while the articles are still in place. Inside a transaction, articles older than
// the level are kept for its rollback; the others are freed.
void TCustomXi::ViderTable() {
  QL_VERIFIER_SEQUENCE(FSequence);
  MaterialiserTransaction();
  InformerLesHooks([](THookXi* AHook) { AHook->SurVidage(); });
  // The loop below frees the articles created in this level. Left in the list, they would be freed
  // a second time by a rollback.
  if (FTransactionCourante != nullptr) FTransactionCourante->Crees.clear();
  for (int32_t i = 0; i < FSlots.Nombre(); ++i) {
    TArticleXi_* article = FSlots.Element(i);
    if (article == nullptr) continue;
    if (FTransactionCourante != nullptr && !FTransactionCourante->EstCree(article)) {
      FTransactionCourante->Supprimes.push_back(article);
    } else {
      LibererArticle(article);
    }
  }
  FPositionsLibres.Vider();
  FSlots.Vider();
  FNbArticles = 0;
}

void TCustomXi::InitialiserNouvelArticle(void*) {}
bool TCustomXi::ArticleModifiable(uint32_t) { return true; }
bool TCustomXi::ArticleSupprimable(uint32_t) { return true; }
bool TCustomXi::AutorisationTable() { return true; }

// The table takes ownership of the hook and deletes it in its destructor.
void TCustomXi::AjouterHook(THookXi* AHook) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FHooks.push_back(AHook);
}

// Takes the hook out of the list without deleting it, so ownership returns to the caller.
void TCustomXi::RetirerHook(THookXi* AHook) {
  QL_VERIFIER_SEQUENCE(FSequence);
  auto place = std::find(FHooks.rbegin(), FHooks.rend(), AHook);
  if (place != FHooks.rend()) FHooks.erase(std::next(place).base());
}

// For an absent number the mode decides between null, an exception and the default article. That
// article is shared by all such reads and must not be modified through this result.
TArticleXi_* TCustomXi::GetObjetArticle(uint32_t ANumero, TypeModeAbsenceArticle AModeAbsence) const {
  if (ArticleExiste(ANumero)) return FSlots.Element(static_cast<int32_t>(ANumero - FBaseNumeros) - 1);
  switch (AModeAbsence) {
    case absRien:
      return nullptr;
    case absException:
      throw EExceptionArticleInexistant(this, ANumero);
    case absDefaut:
    case absDefautBis:
      break;
  }
  return FArticleDefaut;
}

// The destination is filled even when the article is absent, with the default content; the result
// tells the two cases apart. The destination must already be a constructed record, as it is
// assigned to.
bool TCustomXi::LireArticle(uint32_t ANumero, void* ADestination) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  TArticleXi_* article = GetObjetArticle(ANumero, absDefaut);
  FDescription.Copier(article->Contenu(), ADestination);
  return ANumero != 0 && article != FArticleDefaut;
}

std::vector<uint32_t> TCustomXi::GetNumerosArticles() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<std::size_t>(FNbArticles));
  TypeParcoursNumerosXi parcours;
  parcours.Debut(this);
  while (parcours.Suivant()) numeros.push_back(parcours.Courant);
  return numeros;
}

// Keeps the order of the request, including repeated numbers.
std::vector<uint32_t> TCustomXi::NumerosExistants(std::span<const uint32_t> ANumeros) const {
  std::vector<uint32_t> numeros;
  for (const uint32_t numero : ANumeros) {
    if (ArticleExiste(numero)) numeros.push_back(numero);
  }
  return numeros;
}

void TCustomXi::VerifierArticleExiste(uint32_t ANumero, bool AZeroAccepte) const {
  if (AZeroAccepte && ANumero == 0) return;
  if (!ArticleExiste(ANumero)) throw EExceptionArticleInexistant(this, ANumero);
}

// Reserves room for an announced count, capped by a memory budget. At 100 bytes per article, a
// budget of 1,000,000 bytes limits an announcement of 50,000 to 10,000. The sums are done in 64
// bits so that large counts do not overflow.
void TCustomXi::ReserverArticles(int32_t ANombre, int64_t AOctetsMax) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t parArticle = int64_t{FDescription.OffsetContenu} + FDescription.TailleContenu + sizeof(TArticleXi_*);
  const auto nombre = static_cast<int32_t>(std::min<int64_t>(ANombre, AOctetsMax / parArticle));
  FArticlesAnnonces = std::max(nombre, 0);
  if (nombre <= 0) return;
  const int64_t positions = std::min<int64_t>(int64_t{NbPositions()} + nombre, std::numeric_limits<int32_t>::max());
  FSlots.Reserver(static_cast<int32_t>(positions));
  FAllocateurArticles.Reserver(nombre);
}

void TCustomXi::DebuterLectureCorps() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FNbArticles == 0) InformerLesHooks([](THookXi* AHook) { AHook->DebutLectureCorps(); });
}

// The end is announced even when the beginning was withheld because the table already held
// articles, so a hook must accept an end without a beginning.
void TCustomXi::TerminerLectureCorps() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FArticlesAnnonces = 0;
  InformerLesHooks([](THookXi* AHook) { AHook->FinLectureCorps(); });
}

// The buffer comes back constructed and must be returned through LibererBufferContenu, which
// destroys the record before giving back its memory.
void* TCustomXi::AllouerBufferContenu(bool AZero) {
  void* buffer = FAllocateurBuffers.Allouer();
  FDescription.Construire(buffer);
  if (AZero) FDescription.Effacer(buffer);
  return buffer;
}

void TCustomXi::LibererBufferContenu(void* ABuffer, bool AFinaliser) {
  if (ABuffer == nullptr) return;
  if (AFinaliser) FDescription.Effacer(ABuffer);
  FDescription.Detruire(ABuffer);
  FAllocateurBuffers.Liberer(ABuffer);
}

const TInfosChamps* TCustomXi::GetInfosChamps() const {
  // Built on first request and then kept; the table owns it and callers must not free it.
  if (!FInfosChamps) FInfosChamps = CreerInfosChamps(FDescription.TypeInformation);
  return FInfosChamps.get();
}

IPtr<ISerialisateurParametre> TCustomXi::GetSerialiseurContenu() const {
  if (!FSerialiseurContenu) FSerialiseurContenu = SerialisateurFormeDistante(FDescription.TypeInformation);
  return FSerialiseurContenu;
}

// An empty name gives one fixed mode for every record, with no filter object. A leading
// exclamation mark inverts the test, so a name written that way selects records whose field is
// false. An unknown or non-boolean field raises an error.
TFiltreIndexXi TCustomXi::CreerFiltreChampBool(StringView ANomChamp, bool AUnique) const {
  if (ANomChamp.empty()) return {TAuxDeclIndex::Fixe(AUnique), nullptr};
  const bool inverse = ANomChamp.front() == u'!';
  if (inverse) ANomChamp.remove_prefix(1);
  const TInfoChamp* champ = GetInfosChamps()->GetInfoChamp(ANomChamp);
  if (champ == nullptr || champ->GetTypeInfo() != TypeInfo<bool>()) LeverArgumentNonValide();
  auto filtre = std::make_unique<TFiltreChampBool>(champ, AUnique ? modeUnique : modeNonUnique, inverse);
  // The procedure points to the filter on the heap, whose address does not change when the
  // unique_ptr is moved. The two returned parts must be kept together.
  const TProcModeIndex_ procedure = filtre->Procedure();
  return {procedure, std::move(filtre)};
}

// ---- debugger texts

String TDbgXi::TexteEvaluation(const std::vector<String>& AParties) {
  String texte;
  for (const String& partie : AParties) {
    // Each part ends with a semicolon, so semicolons and backslashes inside it are escaped: the
    // parts "a;b" and "c" become "a\;b;c;".
    for (const char16_t c : partie) {
      if (c == u';' || c == u'\\') texte += u'\\';
      texte += c;
    }
    texte += u';';
  }
  return texte;
}

uint32_t TDbgXi::NomsChamps(const TCustomXi* AXi) {
  if (AXi == nullptr) return 0;
  return TTamponEvaluationsDebogueur::AjouterEvaluation(TexteEvaluation(AXi->GetInfosChamps()->GetNomChamps()));
}

uint32_t TDbgXi::Articles(const TCustomXi* AXi, int32_t APremierOrdre, int32_t ANombre) {
  if (AXi == nullptr || ANombre <= 0) return 0;
  const TInfosChamps* champs = AXi->GetInfosChamps();
  std::vector<String> parties;
  // Orders count from 1. One past the end yields number 0 but still adds a part, so the reply
  // holds ANombre parts.
  for (int32_t ordre = APremierOrdre; ordre < APremierOrdre + ANombre; ++ordre) {
    const uint32_t numero = AXi->GetIndexCreation().NumeroDeRang(ordre);
    const void* contenu = AXi->GetContenuArticle(numero);
    const std::vector<String> valeurs =
        contenu != nullptr ? champs->StrContenuSimple(contenu, mfStd) : champs->ContenuInexistant(mfStd);
    String partie = Format(u"%u", numero);
    for (const String& valeur : valeurs) partie += u" " + valeur;
    parties.push_back(std::move(partie));
  }
  return TTamponEvaluationsDebogueur::AjouterEvaluation(TexteEvaluation(parties));
}

// The number comes first, then the fields; ValeursAffichables follows the same layout, and the two
// must stay aligned.
std::vector<String> TDbgXi::NomsChampsAffichables(const TCustomXi* AXi) {
  if (AXi == nullptr) return {};
  std::vector<String> noms = {u"Numero @0 : tkInteger"};
  for (const TInfoChamp* champ : AXi->GetInfosChamps()->GetListeChamps()) noms.push_back(champ->ToString());
  return noms;
}

std::vector<String> TDbgXi::ValeursAffichables(const TCustomXi* AXi, uint32_t ANumero) {
  if (AXi == nullptr) return {};
  std::vector<String> valeurs = {Format(u"%u", ANumero)};
  const void* contenu = AXi->GetContenuArticle(ANumero);
  const std::vector<String> champs = contenu != nullptr ? AXi->GetInfosChamps()->StrContenuSimple(contenu, mfStd)
                                                        : AXi->GetInfosChamps()->ContenuInexistant(mfStd);
  valeurs.insert(valeurs.end(), champs.begin(), champs.end());
  return valeurs;
}

bool TCustomXi::VerifierValeursChamps(const void* AContenu, std::span<const TInfoChamp* const> AChamps,
                                      int32_t AMaximum) {
  std::size_t nombre = AChamps.size();
  // A maximum of zero or less checks every field, and one above the field count changes nothing.
  if (AMaximum > 0 && static_cast<std::size_t>(AMaximum) < nombre) nombre = static_cast<std::size_t>(AMaximum);
  for (std::size_t i = 0; i < nombre; ++i) {
    if (!AChamps[i]->CheckValue(AContenu)) return false;
  }
  return true;
}

// Places the cursor on the first article without consuming it: the first call to Suivant delivers
// that one.
void TypeParcoursXi::Initialiser(const TIndexXi* AIndex) {
  Index = AIndex;
  Xi = AIndex->GetXi();
  Numero = AIndex->PremierNumero(Position);
  Etat = epPositionne;
}

bool TypeParcoursXi::Suivant() {
  switch (Etat) {
    case epPositionne:
      Etat = epEnCours;
      // The first number was read in Initialiser, and its article may have gone since, so its
      // existence is checked again. Later numbers come fresh from the index and only need to
      // differ from 0.
      if (Numero != 0 && Xi->ArticleExiste(Numero)) return true;
      Etat = epTermine;
      return false;
    case epEnCours:
      Numero = Index->NumeroSuivant(Position);
      if (Numero != 0) return true;
      Etat = epTermine;
      return false;
    case epTermine:
      break;
  }
  return false;
}

bool TypeParcoursXi::SuivantAvecContenu(void* ADestination) {
  if (!Suivant()) return false;
  Xi->LireArticle(Numero, ADestination);
  return true;
}

// Moves through the slots in ascending number order, skipping empty ones. Without free positions
// every slot is taken as filled and the lookup is spared.
bool TypeParcoursNumerosXi::Suivant() {
  const uint32_t base = Xi->GetBaseNumeros();
  const bool sansLibres = Xi->GetPositionsLibres().Nombre() == 0;
  for (;;) {
    // Courant is the last number delivered, so its distance from the base equals the positions
    // already passed. With base 11000 and 3 positions, the walk ends once Courant is 11003.
    if (Courant - base >= static_cast<uint32_t>(Xi->NbPositions())) return false;
    ++Courant;
    if (sansLibres || Xi->ArticleEnPosition(static_cast<int32_t>(Courant - base)) != nullptr) return true;
  }
}

}  // namespace ql
