/*
 * Runs a store in which one thread writes transactions while others read the main file. Writes
 * gather in the writer's view, a copy of the main file's index overlaid with the waiting commit
 * and built on first use. Commit lays that view out in blocks and hands it to the recovery file;
 * AppliquerCommitEnAttente later carries it to the main file. FSectionCritique2 guards the main
 * file, and FAccesInfoPartage the prohibitions that hold an apply back. The view has no lock of
 * its own, since the public methods that use it first check the calling thread.
 */
#include "data/MonoFichierTransactionnel.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "platform/Thread.h"

namespace ql {

namespace {

Exception ExceptionOperationInterditeThreadMft() {
  return Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_OperationInterditeThread));
}

bool IdentAvantGroupeMft(const TypeGroupeBlocsMft& AGroupe, int32_t AIdent) { return AGroupe.Ident < AIdent; }

// Keeps the groups sorted by Ident, as the binary searches need, with one group per identifier: a
// second write of the same content replaces the first.
void InsererGroupeTrieMft(std::vector<TypeGroupeBlocsMft>& AGroupes, TypeGroupeBlocsMft AGroupe) {
  auto place = std::lower_bound(AGroupes.begin(), AGroupes.end(), AGroupe.Ident, IdentAvantGroupeMft);
  if (place != AGroupes.end() && place->Ident == AGroupe.Ident)
    *place = std::move(AGroupe);
  else
    AGroupes.insert(place, std::move(AGroupe));
}

// An absent identifier and a stored 0 both answer 0, so callers need not tell a deleted content
// from one that never existed.
int32_t ElementIndexMft(const std::unordered_map<int32_t, int32_t>& AIndex, int32_t AIdent) {
  const auto element = AIndex.find(AIdent);
  return element == AIndex.end() ? 0 : element->second;
}

// The positions of the chain that starts at APremier, in chain order. A walk
// longer than the file is a loop.
std::vector<int32_t> PositionsChaineMft(const std::vector<TypeInfoBlocMft>& AInfos, int32_t APremier) {
  std::vector<int32_t> positions;
  for (int32_t p = APremier; p != 0; p = AInfos[static_cast<size_t>(p)].PosBlocSuivant) {
    // Position 0 belongs to the header, which is why 0 can end a chain. The bounds are tested
    // before the loop step uses p as an index, so a damaged link raises the exception instead of
    // reading outside the table.
    if (p < 0 || static_cast<size_t>(p) >= AInfos.size() || positions.size() >= AInfos.size())
      throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_FichierAltere));
    positions.push_back(p);
  }
  return positions;
}

// ceil((24 + 20 × (D + h)) / 4096) until h no longer changes.
int32_t NbBlocsEnteteStableMft(int32_t ANbBlocsContenu) {
  // The header also describes its own blocks, so its size feeds back into itself. With D = 203, h
  // = 0 gives 24 + 4060 = 4084 bytes, one block; counting that block gives 4104 bytes, two blocks;
  // h = 2 gives 4124 bytes, still two, and the loop stops.
  int32_t h = 0;
  for (;;) {
    const int32_t suivant = NbBlocsEnteteMft(ANbBlocsContenu + h);
    if (suivant == h) return h;
    h = suivant;
  }
}

struct TypeSectionLibreMft {
  int32_t Section;
  std::vector<int32_t> Positions;  // increasing
};

// Gives every block of AGroupes a free position: the largest group takes
// the section with the most free positions, its blocks from the last
// receiving that section's positions from the highest, so that chains stay
// in as few sections as possible and in increasing positions within one.
void AttribuerPositions(std::vector<TypeSectionLibreMft> ASections, std::vector<TypeGroupeBlocsMft>& AGroupes) {
  struct TypeGroupeAPlacerMft {
    size_t Place;
    size_t NbBlocs;
  };
  std::vector<TypeGroupeAPlacerMft> groupes;
  size_t totalBlocs = 0;
  size_t totalLibres = 0;
  for (size_t g = 0; g < AGroupes.size(); ++g)
    if (!AGroupes[g].Blocs.empty()) {
      groupes.push_back({g, AGroupes[g].Blocs.size()});
      totalBlocs += AGroupes[g].Blocs.size();
    }
  std::erase_if(ASections, [](const TypeSectionLibreMft& ASection) { return ASection.Positions.empty(); });
  for (const auto& section : ASections) totalLibres += section.Positions.size();
  // Blocks and free positions must match exactly: a surplus position would be a hole in the file,
  // and a missing one would take the section counter below zero in the loop further down.
  if (totalBlocs != totalLibres) throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_FichierAltere));
  std::sort(ASections.begin(), ASections.end(), [](const TypeSectionLibreMft& A, const TypeSectionLibreMft& B) {
    return A.Positions.size() != B.Positions.size() ? A.Positions.size() < B.Positions.size() : A.Section < B.Section;
  });
  std::sort(groupes.begin(), groupes.end(), [](const TypeGroupeAPlacerMft& A, const TypeGroupeAPlacerMft& B) {
    return A.NbBlocs != B.NbBlocs ? A.NbBlocs < B.NbBlocs : A.Place < B.Place;
  });
  // Both lists are sorted smallest first and used from the end. With free positions {10, 11, 12}
  // and {50, 51}, a group of four blocks gets 51, 10, 11, 12 in chain order, and a group of one
  // block then gets 50.
  size_t section = ASections.size();
  for (size_t g = groupes.size(); g-- > 0;) {
    TypeGroupeBlocsMft& groupe = AGroupes[groupes[g].Place];
    groupe.Positions.assign(groupe.Blocs.size(), 0);
    for (size_t i = groupe.Blocs.size(); i-- > 0;) {
      while (ASections[section - 1].Positions.empty()) --section;
      std::vector<int32_t>& libres = ASections[section - 1].Positions;
      groupe.Positions[i] = libres.back();
      libres.pop_back();
    }
  }
}

}  // namespace

TMonoFichierTransactionnel::TMonoFichierTransactionnel(TypeModeMft AMode, const std::string& APrefixePartage,
                                                       const std::string& ANomFichier, int32_t ADelaiDechargement)
    : TSystemeFichiersVirtuel(1) {
  (void)APrefixePartage;
  (void)ADelaiDechargement;
  // Refused before the file is opened, so an unavailable mode leaves the disk untouched.
  if (AMode != mftAutonome) throw Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_ModeNonDisponible));
  FFichier = std::make_unique<TFichierMonoFichier>(ANomFichier);
  FFichier->OuvrirEtChargerFichier();
  // Nothing reassigns the writer afterwards: the thread that constructs the store is the one that
  // must write, commit and apply.
  FIdThreadEcrivain = platform::IdentifiantThreadCourant();
}

// A waiting commit stays in its recovery file, which the next opening applies.
TMonoFichierTransactionnel::~TMonoFichierTransactionnel() = default;

bool TMonoFichierTransactionnel::EstThreadEcrivain() const {
  return FIdThreadEcrivain != 0 && FIdThreadEcrivain == platform::IdentifiantThreadCourant();
}

void TMonoFichierTransactionnel::VerifierThreadEcrivain() const {
  if (!EstThreadEcrivain()) throw ExceptionOperationInterditeThreadMft();
}

int32_t TMonoFichierTransactionnel::GetNiveauIsolation() { return EstThreadEcrivain() ? 0 : 1; }

// Builds the view once; later calls return immediately until AbandonnerVueEcrivain clears the
// flag. The flag is set last, so an exception on the way makes the next call start over.
void TMonoFichierTransactionnel::InitialiserVueEcrivain() {
  if (FInitialise_m2) return;
  std::lock_guard verrou(FSectionCritique2);
  FRevision_m2 = FFichier->RevisionEnAttente();
  FIndexParIdent_m2 = FFichier->IndexParIdent();
  FGroupesBlocsAEcrire_m2.clear();
  // Starting from the waiting groups lets the next commit replace the waiting one without losing
  // its contents. Groups of displaced chains are left out: the main file still holds those chains
  // at their indexed positions, and Commit decides again what has to move.
  for (const auto& groupe : FFichier->GroupesBlocsEnAttente())
    if (groupe.Genre == ggbAjout) {
      FGroupesBlocsAEcrire_m2.push_back(groupe);
      FIndexParIdent_m2[groupe.Ident] = groupe.Blocs.empty() ? 0 : -1;
    }
  FInitialise_m2 = true;
}

void TMonoFichierTransactionnel::AbandonnerVueEcrivain() {
  FInitialise_m2 = false;
  FIndexParIdent_m2.clear();
  FGroupesBlocsAEcrire_m2.clear();
}

// The pointer leads into the vector and lasts only until the next insertion or until the view is
// dropped.
TypeGroupeBlocsMft* TMonoFichierTransactionnel::ChercherGroupe(int32_t AIdent) {
  auto place =
      std::lower_bound(FGroupesBlocsAEcrire_m2.begin(), FGroupesBlocsAEcrire_m2.end(), AIdent, IdentAvantGroupeMft);
  return place != FGroupesBlocsAEcrire_m2.end() && place->Ident == AIdent ? &*place : nullptr;
}

int32_t TMonoFichierTransactionnel::ElementVue(int32_t AIdent) const {
  return ElementIndexMft(FIndexParIdent_m2, AIdent);
}

TBytesSfv TMonoFichierTransactionnel::LireContenu(int32_t AIdent, int32_t ANiveauIsolation) {
  // A level other than 0 bypasses the view, even for the writer: it gets the content as last
  // applied to the main file, without the waiting commit.
  if (ANiveauIsolation != 0) {
    std::lock_guard verrou(FSectionCritique2);
    return FFichier->LireContenu(AIdent);
  }
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  const int32_t element = ElementVue(AIdent);
  // -1 means the content is still in memory, from this transaction or the waiting commit. A
  // positive element is the start of a chain in the main file, which has to be read under the
  // lock.
  if (element == -1) {
    const TypeGroupeBlocsMft* groupe = ChercherGroupe(AIdent);
    return groupe ? AssemblerContenuMft(groupe->Blocs) : TBytesSfv{};
  }
  if (element == 0) return {};
  std::lock_guard verrou(FSectionCritique2);
  return FFichier->LireContenu(AIdent);
}

void TMonoFichierTransactionnel::EcrireContenu(int32_t AIdent, int32_t ANiveauIsolation,
                                               std::span<const uint8_t> AContenu) {
  // Identifier 0 is the header's, so contents start at 1.
  if (ANiveauIsolation != 0 || AIdent <= 0) throw ExceptionOperationInterditeThreadMft();
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  // The number stays the same for every write of one transaction. Its difference from the waiting
  // revision is also how Commit, Rollback and AppliquerCommitEnAttente recognise that the
  // transaction holds changes.
  FRevision_m2 = FFichier->RevisionEnAttente() + 1;
  TypeGroupeBlocsMft groupe{AIdent, 0, ggbAjout, {}, {}, {}};
  if (!AContenu.empty()) {
    groupe.Revision = FRevision_m2;
    groupe.Blocs = DecouperContenuMft(AContenu);
    // Contents never lie at position 0, whose checksum rule is the header's.
    for (const auto& bloc : groupe.Blocs) groupe.Empreintes.push_back(CalculerEmpreinte(bloc, 1));
  }
  // Writing an empty content deletes it. The group without blocks is still kept, because Commit
  // needs it to give up the old chain's positions.
  const bool suppression = groupe.Blocs.empty();
  InsererGroupeTrieMft(FGroupesBlocsAEcrire_m2, std::move(groupe));
  FIndexParIdent_m2[AIdent] = suppression ? 0 : -1;
}

int32_t TMonoFichierTransactionnel::GetRevision(int32_t AIdent, int32_t ANiveauIsolation) {
  if (ANiveauIsolation != 0) {
    std::lock_guard verrou(FSectionCritique2);
    const int32_t premier = ElementIndexMft(FFichier->IndexParIdent(), AIdent);
    return premier > 0 ? FFichier->InfoBlocs()[static_cast<size_t>(premier)].Revision : 0;
  }
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  const int32_t element = ElementVue(AIdent);
  if (element == -1) {
    const TypeGroupeBlocsMft* groupe = ChercherGroupe(AIdent);
    return groupe ? groupe->Revision : 0;
  }
  if (element <= 0) return 0;
  std::lock_guard verrou(FSectionCritique2);
  return FFichier->InfoBlocs()[static_cast<size_t>(element)].Revision;
}

int32_t TMonoFichierTransactionnel::NouvelIdent(int32_t ANiveauIsolation) {
  if (ANiveauIsolation != 0) throw ExceptionOperationInterditeThreadMft();
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  // Takes the lowest unused identifier from 2 up: with 2, 3 and 5 in use it answers 4. Nothing is
  // reserved, so a second call before a write gives the same number, and an identifier deleted in
  // this transaction can come back.
  int32_t ident = 2;
  while (ElementVue(ident) != 0) ++ident;
  return ident;
}

void TMonoFichierTransactionnel::Commit() {
  VerifierThreadEcrivain();
  if (!FInitialise_m2 || FRevision_m2 == FFichier->RevisionEnAttente()) return;
  // The view is moved out and dropped before anything can fail. If the commit throws, the
  // transaction's changes are gone, and the next access rebuilds the view from the main file and
  // the waiting commit.
  std::unordered_map<int32_t, int32_t> index = std::move(FIndexParIdent_m2);
  std::vector<TypeGroupeBlocsMft> groupes = std::move(FGroupesBlocsAEcrire_m2);
  const int32_t revision = FRevision_m2;
  AbandonnerVueEcrivain();

  std::lock_guard verrou(FSectionCritique2);
  const std::vector<TypeInfoBlocMft>& infos = FFichier->InfoBlocs();
  const std::unordered_map<int32_t, int32_t>& chaines = FFichier->IndexParIdent();
  const int32_t n = static_cast<int32_t>(infos.size());
  const int32_t hc = NbBlocsEnteteMft(n);
  // Content blocks after the commit: those of today, plus the new ones, minus the chains being
  // replaced or deleted. A file of 10 blocks with a 1-block header has 9; rewriting a 3-block
  // chain in 5 blocks gives 9 + 5 - 3 = 11, hence 12 blocks in total with the header.
  int64_t nbContenu = n - hc;
  for (const auto& groupe : groupes) {
    nbContenu += static_cast<int64_t>(groupe.Blocs.size());
    const int32_t premier = ElementIndexMft(chaines, groupe.Ident);
    if (premier > 0) nbContenu -= static_cast<int64_t>(PositionsChaineMft(infos, premier).size());
  }
  // Tested in 64 bits with the smallest possible header, before the count is narrowed to int32_t.
  // The exact test follows once the real header size is known.
  if (nbContenu + NbBlocsEnteteStableMft(0) > kTailleMaxFichierMft / kTailleBlocMft)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_DepassementCapacite));
  const int32_t hn = NbBlocsEnteteStableMft(static_cast<int32_t>(nbContenu));
  const int32_t total = hn + static_cast<int32_t>(nbContenu);
  if (int64_t{total} * kTailleBlocMft > kTailleMaxFichierMft)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_DepassementCapacite));

  // Chains the commit keeps but whose blocks stand where the header grows or
  // beyond the new end move whole.
  std::vector<size_t> genants;
  auto deplacerChaine = [&](int32_t p) {
    const int32_t ident = infos[static_cast<size_t>(p)].Ident;
    const int32_t premier = ElementIndexMft(index, ident);
    // Nothing to do when the block's content is being replaced or deleted, or when its chain was
    // already moved through another of its blocks.
    if (premier <= 0) return;
    // The content does not change, so the chain keeps its revision and checksums; only its
    // positions are dealt out again.
    TypeGroupeBlocsMft groupe{ident, infos[static_cast<size_t>(premier)].Revision, ggbGenant, {}, {}, {}};
    groupe.Positions = PositionsChaineMft(infos, premier);
    for (int32_t position : groupe.Positions) groupe.Empreintes.push_back(infos[static_cast<size_t>(position)].Empreinte);
    groupe.Blocs.resize(groupe.Positions.size());
    for (size_t i = 0; i < groupe.Positions.size(); ++i) FFichier->LireBloc(groupe.Positions[i], groupe.Blocs[i]);
    // Marks the chain as moved, which also turns its old positions into free ones for the scan
    // below.
    index[ident] = -1;
    InsererGroupeTrieMft(groupes, std::move(groupe));
  };
  // The first loop clears the room a growing header needs, the second the tail of a shrinking
  // file. Deleting 3 blocks out of 10 leaves 7, so chains touching positions 7 to 9 move into the
  // gaps.
  for (int32_t p = hc; p < std::min(hn, n); ++p) deplacerChaine(p);
  for (int32_t p = total; p < n; ++p) deplacerChaine(p);

  std::vector<TypeSectionLibreMft> sections;
  for (int32_t p = hn; p < total; ++p) {
    // Free positions are former header blocks, positions past the old end, and blocks whose
    // content was replaced, deleted or moved. Reusing them is possible because the main file is
    // not touched here: the blocks go to the recovery file first.
    const bool libre = p < hc || p >= n || ElementIndexMft(index, infos[static_cast<size_t>(p)].Ident) <= 0;
    if (!libre) continue;
    // Positions come in increasing order, so comparing with the last section is enough to group
    // them.
    if (sections.empty() || sections.back().Section != p / kBlocsParSectionMft)
      sections.push_back({p / kBlocsParSectionMft, {}});
    sections.back().Positions.push_back(p);
  }
  AttribuerPositions(std::move(sections), groupes);

  std::vector<TypeInfoBlocMft> entrees(infos.begin(), infos.begin() + std::min(n, total));
  entrees.resize(static_cast<size_t>(total));
  std::vector<bool> changees(static_cast<size_t>(total), false);
  auto changer = [&](int32_t p) {
    changees[static_cast<size_t>(p)] = true;
    return &entrees[static_cast<size_t>(p)];
  };
  // The header blocks are chained like a content, under identifier 0. Growing from 1 to 3 blocks
  // links 0 to 1, 1 to 2, and ends at 2. When the header shrinks, its new last block ends the
  // chain, and the groups below rewrite the entries of the blocks it gave up.
  if (hn > hc) {
    TypeInfoBlocMft* dernier = changer(hc - 1);
    dernier->PosBlocSuivant = hc;
    dernier->Revision = revision;
    for (int32_t p = hc; p < hn; ++p) *changer(p) = {0, p + 1 < hn ? p + 1 : 0, p - 1, revision, 0};
  } else if (hn < hc) {
    TypeInfoBlocMft* dernier = changer(hn - 1);
    dernier->PosBlocSuivant = 0;
    dernier->Revision = revision;
  }
  for (const auto& groupe : groupes) {
    const size_t nb = groupe.Positions.size();
    for (size_t i = 0; i < nb; ++i)
      *changer(groupe.Positions[i]) = {groupe.Ident, i + 1 < nb ? groupe.Positions[i + 1] : 0,
                                       i > 0 ? groupe.Positions[i - 1] : 0, groupe.Revision, groupe.Empreintes[i]};
  }
  // Block 0 carries the fixed part of the header and is rewritten by each commit. It must be
  // marked before the loop so that its own entry is handled too.
  changer(0);
  // From the end: a changed header block changes in turn the block that
  // holds its own entry.
  for (int32_t p = total - 1; p >= 0; --p) {
    if (!changees[static_cast<size_t>(p)]) continue;
    // An entry can straddle two header blocks: entry 203 covers bytes 4084 to 4103, so blocks 0
    // and 1 both change. The holding block never lies after the entry's own position, which is why
    // one downward pass reaches the blocks it marks.
    const int64_t debut = kTailleEnteteFixeMft + int64_t{kTailleInfoBlocMft} * p;
    for (int64_t b = debut / kTailleBlocMft; b <= (debut + kTailleInfoBlocMft - 1) / kTailleBlocMft; ++b)
      changer(static_cast<int32_t>(b))->Revision = revision;
  }

  // The header is built only now, when links and revisions are settled, and only its changed
  // blocks join the commit.
  const std::vector<TypeBlocMft> entete = ConstruireEnteteMft(entrees);
  TypeGroupeBlocsMft groupeEntete{0, revision, ggbEntete, {}, {}, {}};
  for (int32_t q = 0; q < hn; ++q)
    if (changees[static_cast<size_t>(q)]) {
      groupeEntete.Blocs.push_back(entete[static_cast<size_t>(q)]);
      groupeEntete.Empreintes.push_back(entrees[static_cast<size_t>(q)].Empreinte);
      groupeEntete.Positions.push_back(q);
    }
  groupes.insert(groupes.begin(), std::move(groupeEntete));
  // Replaced whole or not at all: a failure leaves the waiting commit as it was.
  FFichier->EcrireFichierRecup(revision, total, std::move(groupes));
}

void TMonoFichierTransactionnel::Rollback() {
  VerifierThreadEcrivain();
  // A view that was only read still matches the file and the waiting commit, so it is kept.
  if (FInitialise_m2 && FRevision_m2 != FFichier->RevisionEnAttente()) AbandonnerVueEcrivain();
}

bool TMonoFichierTransactionnel::AppliquerCommitEnAttente() {
  VerifierThreadEcrivain();
  if (FInitialise_m2 && FRevision_m2 != FFichier->RevisionEnAttente()) return false;
  if (!TryInterdireLecture()) return false;
  // Declared before the lock, so it is destroyed after it: reading is allowed again once the
  // file's mutex is released, and also when the write throws.
  struct TLectureRetablieMft {
    TMonoFichierTransactionnel& Store;
    ~TLectureRetablieMft() { Store.AutoriserLecture(); }
  } lectureRetablie{*this};
  std::lock_guard verrou(FSectionCritique2);
  FFichier->EcrireGroupesEnAttente();
  // The view's positions and waiting groups describe the file as it was before the apply; the next
  // access rebuilds them.
  AbandonnerVueEcrivain();
  return true;
}

bool TMonoFichierTransactionnel::InterdireEcriture(bool AAttendre) {
  const uint32_t thread = platform::IdentifiantThreadCourant();
  std::unique_lock verrou(FAccesInfoPartage);
  // A thread that already holds a prohibition never waits here, because TryInterdireLecture
  // refuses while one is registered. The request is noted for waiting callers too, and the loop
  // tests again after each wake-up.
  while (FLectureInterdite) {
    FLectureDemandee = true;
    if (!AAttendre) return false;
    FEvtAutoriserLecture.wait(verrou);
  }
  auto entree = std::find_if(FInterdictionsEcriture.begin(), FInterdictionsEcriture.end(),
                             [&](const TypeInterdictionsThreadMft& AEntree) { return AEntree.IdThread == thread; });
  if (entree == FInterdictionsEcriture.end())
    FInterdictionsEcriture.push_back({thread, 1});
  else
    ++entree->NbInterdictions;
  return true;
}

void TMonoFichierTransactionnel::AutoriserEcriture() {
  const uint32_t thread = platform::IdentifiantThreadCourant();
  std::lock_guard verrou(FAccesInfoPartage);
  auto entree = std::find_if(FInterdictionsEcriture.begin(), FInterdictionsEcriture.end(),
                             [&](const TypeInterdictionsThreadMft& AEntree) { return AEntree.IdThread == thread; });
  // Gives back one level for the calling thread and removes its entry at zero, since the other
  // methods take an empty list to mean that nobody holds a prohibition. Without an entry it does
  // nothing.
  if (entree != FInterdictionsEcriture.end() && --entree->NbInterdictions <= 0) FInterdictionsEcriture.erase(entree);
}

bool TMonoFichierTransactionnel::GetEcritureInterdite() {
  std::lock_guard verrou(FAccesInfoPartage);
  return !FInterdictionsEcriture.empty();
}

bool TMonoFichierTransactionnel::TryInterdireLecture() {
  std::lock_guard verrou(FAccesInfoPartage);
  if (!FInterdictionsEcriture.empty()) return false;
  FLectureInterdite = true;
  return true;
}

void TMonoFichierTransactionnel::AutoriserLecture() {
  {
    std::lock_guard verrou(FAccesInfoPartage);
    if (!FLectureInterdite) return;
    FLectureInterdite = false;
  }
  // Notified after the mutex is released, so that woken threads can take it; all are woken because
  // several readers may hold prohibitions together.
  FEvtAutoriserLecture.notify_all();
}

void TMonoFichierTransactionnel::PurgerInterdictionsThreadsMorts() {
  std::lock_guard verrou(FAccesInfoPartage);
  // An entry left by an ended thread would otherwise make TryInterdireLecture refuse indefinitely.
  std::erase_if(FInterdictionsEcriture,
                [](const TypeInterdictionsThreadMft& AEntree) { return !platform::ThreadVivant(AEntree.IdThread, false); });
}

bool TMonoFichierTransactionnel::ConsommerLectureDemandee() {
  std::lock_guard verrou(FAccesInfoPartage);
  // Read and cleared under one lock, so a request arriving meanwhile is kept for the next call.
  return std::exchange(FLectureDemandee, false);
}

int32_t TMonoFichierTransactionnel::GetNbBlocs() {
  std::lock_guard verrou(FSectionCritique2);
  return FFichier->GetNbBlocs();
}

int32_t TMonoFichierTransactionnel::VerifierEmpreintes() {
  std::lock_guard verrou(FSectionCritique2);
  return FFichier->VerifierEmpreintes();
}

}  // namespace ql
