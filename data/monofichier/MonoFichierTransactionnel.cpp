#include "data/monofichier/MonoFichierTransactionnel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#include "framework/base/Exception.h"
#include "platform/boucle/Thread.h"
#include "platform/systeme/ObjetsNommes.h"

namespace ql {

// Why the persistence thread wakes: one of the events it waits for, in the
// order of their priority, or the end of its wait.
QL_ENUMERATION(TypeReveilPersistanceMft, rpmEcritureAutorisee, rpmLectureDemandee, rpmNouvelleCommande,
               rpmDelaiEcoule)

namespace {

Exception ExceptionOperationInterditeThreadMft() {
  return Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_OperationInterditeThread));
}

bool IdentAvantGroupeMft(const TypeGroupeBlocsMft& AGroupe, int32_t AIdent) { return AGroupe.Ident < AIdent; }

void InsererGroupeTrieMft(std::vector<TypeGroupeBlocsMft>& AGroupes, TypeGroupeBlocsMft AGroupe) {
  auto place = std::lower_bound(AGroupes.begin(), AGroupes.end(), AGroupe.Ident, IdentAvantGroupeMft);
  if (place != AGroupes.end() && place->Ident == AGroupe.Ident)
    *place = std::move(AGroupe);
  else
    AGroupes.insert(place, std::move(AGroupe));
}

int32_t ElementIndexMft(const std::unordered_map<int32_t, int32_t>& AIndex, int32_t AIdent) {
  const auto element = AIndex.find(AIdent);
  return element == AIndex.end() ? 0 : element->second;
}

// The positions of the chain that starts at APremier, in chain order. A walk
// longer than the file is a loop.
std::vector<int32_t> PositionsChaineMft(const std::vector<TypeInfoBlocMft>& AInfos, int32_t APremier) {
  std::vector<int32_t> positions;
  for (int32_t p = APremier; p != 0; p = AInfos[static_cast<size_t>(p)].PosBlocSuivant) {
    if (p < 0 || static_cast<size_t>(p) >= AInfos.size() || positions.size() >= AInfos.size())
      throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_FichierAltere));
    positions.push_back(p);
  }
  return positions;
}

// ceil((24 + 20 × (D + h)) / 4096) until h no longer changes.
int32_t NbBlocsEnteteStableMft(int32_t ANbBlocsContenu) {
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
  if (totalBlocs != totalLibres) throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_FichierAltere));
  std::sort(ASections.begin(), ASections.end(), [](const TypeSectionLibreMft& A, const TypeSectionLibreMft& B) {
    return A.Positions.size() != B.Positions.size() ? A.Positions.size() < B.Positions.size() : A.Section < B.Section;
  });
  std::sort(groupes.begin(), groupes.end(), [](const TypeGroupeAPlacerMft& A, const TypeGroupeAPlacerMft& B) {
    return A.NbBlocs != B.NbBlocs ? A.NbBlocs < B.NbBlocs : A.Place < B.Place;
  });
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

TypeReveilPersistanceMft AttendreReveilPersistanceMft(std::span<platform::TEvenementPartage* const> AEvenements,
                                                      int32_t ADelaiMs) {
  const int indice = platform::TEvenementPartage::AttendrePlusieurs(AEvenements, ADelaiMs);
  return indice < 0 ? rpmDelaiEcoule : static_cast<TypeReveilPersistanceMft>(indice);
}

}  // namespace

// The lock of the sharing information for a scope. A lock left by a process
// that died holding it may guard a half-changed record: its counts are
// brought back within bounds before use.
class QL_VERROU_PORTEE TMonoFichierTransactionnel::TPriseAccesInfoPartage {
 public:
  explicit TPriseAccesInfoPartage(TMonoFichierTransactionnel& AStore) QL_ACQUIERT(AStore.FVerrouInfoPartage)
      : FStore(AStore) {
    if (FStore.FAccesInfoPartage->Acquerir()) FStore.FInfoPartage->ReparerApresAbandon();
  }
  ~TPriseAccesInfoPartage() QL_LIBERE() { FStore.FAccesInfoPartage->Liberer(); }
  TPriseAccesInfoPartage(const TPriseAccesInfoPartage&) = delete;
  TPriseAccesInfoPartage& operator=(const TPriseAccesInfoPartage&) = delete;

 private:
  TMonoFichierTransactionnel& FStore;
};

TMonoFichierTransactionnel::TMonoFichierTransactionnel(TypeModeMft AMode, const std::string& APrefixePartage,
                                                       const std::string& ANomFichier, int32_t ADelaiDechargement,
                                                       TOptionsMonoFichierMft AOptions)
    : TSystemeFichiersVirtuel(1), FOptions(std::move(AOptions)), FHorloge(HorlogeTicksOuSysteme(FOptions.Horloge)) {
  switch (AMode) {
    case mftServeur:
      FInfoPartage = Creer<TInfoPartageServeurMft>(APrefixePartage, ANomFichier);
      break;
    case mftClient:
      FInfoPartage = Creer<TInfoPartageClientMft>(APrefixePartage);
      break;
    default:
      FInfoPartage = Creer<TInfoPartageAutonomeMft>(ANomFichier);
      FCommitsAPart = AMode == mftCommitsAPart;
      break;
  }
  FAccesInfoPartage = FInfoPartage->CreerAccesInfoPartage();
  FEvtAutoriserEcriture = FInfoPartage->CreerEvtAutoriserEcriture();
  FEvtAutoriserLecture = FInfoPartage->CreerEvtAutoriserLecture();
  FEvtLectureDemandee = FInfoPartage->CreerEvtLectureDemandee();
  {
    TPriseAccesInfoPartage verrou(*this);
    FInfoPartage->InitialiserInfoPartage();
  }
  FFichier = std::make_unique<TFichierMonoFichier>(ANomFichier);
  FFichier->SetSurErreurAcces([this] { SignalerErreurAcces(); });
  FFichier->SetJournalEvenements(FOptions.JournalEvenements);
  FFichier->SetSynchronisation(FOptions.SynchroniserDisque);
  if (AMode == mftClient) return;
  FIdThreadEcrivain = platform::IdentifiantThreadCourant();
  FDelaiDechargement = ADelaiDechargement;
  FEvtNouvelleCommande = platform::TEvenementPartage::CreerLocal(false);
  FThreadPersistance.reset(new TThreadPersistanceMft(*this));
  FThreadPersistance->Start();
  FThreadPersistance->AttendreFinInitialisation();
}

TMonoFichierTransactionnel::~TMonoFichierTransactionnel() {
  if (FThreadPersistance) {
    AjouterCommande(Creer<TCommandeArretThreadPersistanceMft>());
    FThreadPersistance.reset();
  }
}

bool TMonoFichierTransactionnel::EstThreadEcrivain() const {
  return FIdThreadEcrivain != 0 && FIdThreadEcrivain == platform::IdentifiantThreadCourant();
}

void TMonoFichierTransactionnel::VerifierThreadEcrivain() const {
  if (!EstThreadEcrivain()) throw ExceptionOperationInterditeThreadMft();
}

// The waiting commit's revision changes only in a commit, made by the writer
// under the lock, and while the persistence thread opens the file, before
// the constructor lets the writer go on: the writer reads it without the lock.
int32_t TMonoFichierTransactionnel::RevisionEnAttenteEcrivain() const QL_SANS_ANALYSE_THREADS {
  return FFichier->RevisionEnAttente();
}

int32_t TMonoFichierTransactionnel::GetNiveauIsolation() { return EstThreadEcrivain() ? 0 : 1; }

void TMonoFichierTransactionnel::InitialiserVueEcrivain() {
  if (FVueInitialisee && FGenerationVue == FGenerationEtat.load(std::memory_order_acquire)) return;
  platform::TPriseMutex verrou(FSectionCritique);
  ActualiserVueEcrivain();
}

// Under FSectionCritique. The view is the file state, then the writer's
// groups: at first the waiting commit's, then the transaction's too. Once
// the persistence thread has applied a commit, the table is rebuilt from the
// new file state (chains may have moved) and the same groups.
void TMonoFichierTransactionnel::ActualiserVueEcrivain() {
  const uint64_t generation = FGenerationEtat.load(std::memory_order_acquire);
  if (FVueInitialisee && FGenerationVue == generation) return;
  if (!FVueInitialisee) {
    FRevisionVue = FFichier->RevisionEnAttente();
    FGroupesBlocsAEcrire.clear();
    for (const auto& groupe : FFichier->GroupesBlocsEnAttente())
      if (groupe.Genre == ggbAjout) FGroupesBlocsAEcrire.push_back(groupe);
  }
  FIndexVue = FFichier->IndexParIdent();
  for (const auto& groupe : FGroupesBlocsAEcrire) FIndexVue[groupe.Ident] = groupe.Blocs.empty() ? 0 : -1;
  FGenerationVue = generation;
  FVueInitialisee = true;
}

void TMonoFichierTransactionnel::AbandonnerVueEcrivain() {
  FVueInitialisee = false;
  FIndexVue.clear();
  FGroupesBlocsAEcrire.clear();
}

TypeGroupeBlocsMft* TMonoFichierTransactionnel::ChercherGroupe(int32_t AIdent) {
  auto place =
      std::lower_bound(FGroupesBlocsAEcrire.begin(), FGroupesBlocsAEcrire.end(), AIdent, IdentAvantGroupeMft);
  return place != FGroupesBlocsAEcrire.end() && place->Ident == AIdent ? &*place : nullptr;
}

// Under FSectionCritique. A client without a header (before its first
// prohibition, or its server died while changing the file) cannot read.
void TMonoFichierTransactionnel::VerifierEnteteCharge() const {
  if (FFichier->InfoBlocs().empty())
    throw Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_AccesFichierEchoue));
}

int32_t TMonoFichierTransactionnel::ElementVue(int32_t AIdent) const {
  return ElementIndexMft(FIndexVue, AIdent);
}

TBytesSfv TMonoFichierTransactionnel::LireContenu(int32_t AIdent, int32_t ANiveauIsolation) {
  if (ANiveauIsolation != 0) {
    platform::TPriseMutex verrou(FSectionCritique);
    VerifierEnteteCharge();
    return FFichier->LireContenu(AIdent);
  }
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  const int32_t element = ElementVue(AIdent);
  if (element == -1) {
    const TypeGroupeBlocsMft* groupe = ChercherGroupe(AIdent);
    return groupe ? AssemblerContenuMft(groupe->Blocs) : TBytesSfv{};
  }
  if (element == 0) return {};
  platform::TPriseMutex verrou(FSectionCritique);
  return FFichier->LireContenu(AIdent);
}

TBytesSfv TMonoFichierTransactionnel::LirePartieContenu(int32_t AIdent, int32_t ANiveauIsolation, int64_t ADebut,
                                                       int64_t AOctets, int64_t& ATaille) {
  ATaille = 0;
  if (ANiveauIsolation != 0) {
    platform::TPriseMutex verrou(FSectionCritique);
    VerifierEnteteCharge();
    return FFichier->LirePartieContenu(AIdent, ADebut, AOctets, ATaille);
  }
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  const int32_t element = ElementVue(AIdent);
  if (element == -1) {
    const TypeGroupeBlocsMft* groupe = ChercherGroupe(AIdent);
    if (groupe == nullptr) return {};
    const auto copier = [groupe](size_t APremier, size_t ANombre, TypeBlocMft* ABlocs) {
      std::copy_n(groupe->Blocs.begin() + static_cast<std::ptrdiff_t>(APremier), ANombre, ABlocs);
    };
    return ExtrairePartieContenuMft(groupe->Blocs.size(), copier, ADebut, AOctets, ATaille);
  }
  if (element == 0) return {};
  platform::TPriseMutex verrou(FSectionCritique);
  return FFichier->LirePartieContenu(AIdent, ADebut, AOctets, ATaille);
}

void TMonoFichierTransactionnel::EcrireContenu(int32_t AIdent, int32_t ANiveauIsolation,
                                               std::span<const uint8_t> AContenu) {
  EcrireContenuEncode(AIdent, ANiveauIsolation, static_cast<int64_t>(AContenu.size()),
                      [AContenu](uint8_t* AOctets) { std::memcpy(AOctets, AContenu.data(), AContenu.size()); });
}

void TMonoFichierTransactionnel::EcrireContenuEncode(int32_t AIdent, int32_t ANiveauIsolation, int64_t AOctets,
                                                     const std::function<void(uint8_t*)>& AEcrire) {
  if (ANiveauIsolation != 0 || AIdent <= 0) throw ExceptionOperationInterditeThreadMft();
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  FRevisionVue = RevisionEnAttenteEcrivain() + 1;
  TypeGroupeBlocsMft groupe{AIdent, 0, ggbAjout, {}, {}, {}};
  if (AOctets > 0) {
    groupe.Revision = FRevisionVue;
    groupe.Blocs = DecouperContenuMft(AOctets, AEcrire);
    // Contents never lie at position 0, whose checksum rule is the header's.
    for (const auto& bloc : groupe.Blocs) groupe.Empreintes.push_back(CalculerEmpreinte(bloc, 1));
  }
  const bool suppression = groupe.Blocs.empty();
  InsererGroupeTrieMft(FGroupesBlocsAEcrire, std::move(groupe));
  FIndexVue[AIdent] = suppression ? 0 : -1;
}

int32_t TMonoFichierTransactionnel::GetRevision(int32_t AIdent, int32_t ANiveauIsolation) {
  if (ANiveauIsolation != 0) {
    platform::TPriseMutex verrou(FSectionCritique);
    VerifierEnteteCharge();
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
  platform::TPriseMutex verrou(FSectionCritique);
  const int32_t premier = ElementIndexMft(FFichier->IndexParIdent(), AIdent);
  return premier > 0 ? FFichier->InfoBlocs()[static_cast<size_t>(premier)].Revision : 0;
}

int32_t TMonoFichierTransactionnel::NouvelIdent(int32_t ANiveauIsolation) {
  if (ANiveauIsolation != 0) throw ExceptionOperationInterditeThreadMft();
  VerifierThreadEcrivain();
  InitialiserVueEcrivain();
  int32_t ident = 2;
  while (ElementVue(ident) != 0) ++ident;
  return ident;
}

void TMonoFichierTransactionnel::Commit() {
  VerifierThreadEcrivain();
  if (!FVueInitialisee || FRevisionVue == RevisionEnAttenteEcrivain()) return;
  platform::TPriseMutex verrou(FSectionCritique);
  ActualiserVueEcrivain();
  ValiderSousVerrou();
}

void TMonoFichierTransactionnel::ValiderSousVerrou() {
  std::unordered_map<int32_t, int32_t> index = std::move(FIndexVue);
  std::vector<TypeGroupeBlocsMft> groupes = std::move(FGroupesBlocsAEcrire);
  const int32_t revision = FRevisionVue;
  AbandonnerVueEcrivain();

  const std::vector<TypeInfoBlocMft>& infos = FFichier->InfoBlocs();
  const std::unordered_map<int32_t, int32_t>& chaines = FFichier->IndexParIdent();
  const int32_t n = static_cast<int32_t>(infos.size());
  const int32_t hc = NbBlocsEnteteMft(n);
  int64_t nbContenu = n - hc;
  for (const auto& groupe : groupes) {
    nbContenu += static_cast<int64_t>(groupe.Blocs.size());
    const int32_t premier = ElementIndexMft(chaines, groupe.Ident);
    if (premier > 0) nbContenu -= static_cast<int64_t>(PositionsChaineMft(infos, premier).size());
  }
  if (nbContenu + NbBlocsEnteteStableMft(0) > kTailleMaxFichierMft / kTailleBlocMft)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_DepassementCapacite));
  const int32_t hn = NbBlocsEnteteStableMft(static_cast<int32_t>(nbContenu));
  const int32_t total = hn + static_cast<int32_t>(nbContenu);
  if (int64_t{total} * kTailleBlocMft > kTailleMaxFichierMft)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_DepassementCapacite));

  // Chains the commit keeps but whose blocks stand where the header grows or
  // beyond the new end move whole.
  std::vector<size_t> genants;
  // Taken here, under the lock the lambda runs under too.
  TFichierMonoFichier& fichier = *FFichier;
  auto deplacerChaine = [&](int32_t p) {
    const int32_t ident = infos[static_cast<size_t>(p)].Ident;
    const int32_t premier = ElementIndexMft(index, ident);
    if (premier <= 0) return;
    TypeGroupeBlocsMft groupe{ident, infos[static_cast<size_t>(premier)].Revision, ggbGenant, {}, {}, {}};
    groupe.Positions = PositionsChaineMft(infos, premier);
    for (int32_t position : groupe.Positions) groupe.Empreintes.push_back(infos[static_cast<size_t>(position)].Empreinte);
    groupe.Blocs.resize(groupe.Positions.size());
    for (size_t i = 0; i < groupe.Positions.size(); ++i) fichier.LireBloc(groupe.Positions[i], groupe.Blocs[i]);
    index[ident] = -1;
    InsererGroupeTrieMft(groupes, std::move(groupe));
  };
  for (int32_t p = hc; p < std::min(hn, n); ++p) deplacerChaine(p);
  for (int32_t p = total; p < n; ++p) deplacerChaine(p);

  std::vector<TypeSectionLibreMft> sections;
  for (int32_t p = hn; p < total; ++p) {
    const bool libre = p < hc || p >= n || ElementIndexMft(index, infos[static_cast<size_t>(p)].Ident) <= 0;
    if (!libre) continue;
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
  changer(0);
  // From the end: a changed header block changes in turn the block that
  // holds its own entry. The entries of the positions cut off the end count
  // as changed too: their bytes become the header's zero padding, so the
  // header blocks that held them are rewritten (those still in the header).
  for (int32_t p = std::max(n, total) - 1; p >= 0; --p) {
    if (p < total && !changees[static_cast<size_t>(p)]) continue;
    const int64_t debut = kTailleEnteteFixeMft + int64_t{kTailleInfoBlocMft} * p;
    for (int64_t b = debut / kTailleBlocMft; b <= (debut + kTailleInfoBlocMft - 1) / kTailleBlocMft && b < hn; ++b)
      changer(static_cast<int32_t>(b))->Revision = revision;
  }

  // Only the changed header blocks are written: only theirs are computed,
  // the others keep the checksum of their bytes on disk.
  groupes.insert(groupes.begin(), ConstruireGroupeEnteteMft(entrees, changees, revision));
  // Replaced whole or not at all: a failure leaves the waiting commit as it was.
  FFichier->EcrireFichierRecup(revision, total, std::move(groupes));
  FCommitEnAttente.store(true, std::memory_order_release);
  // Committed outside any prohibition: nothing else would wake the
  // persistence thread before its time-out.
  TPriseAccesInfoPartage verrouInfo(*this);
  if (!FInfoPartage->GetEcritureInterdite()) FEvtAutoriserEcriture->Signaler();
}

void TMonoFichierTransactionnel::Rollback() {
  VerifierThreadEcrivain();
  if (FVueInitialisee && FRevisionVue != RevisionEnAttenteEcrivain()) AbandonnerVueEcrivain();
}

// --- the sharing protocol ---

void TMonoFichierTransactionnel::AjouterInterdictionEcriture(uint32_t AThread) {
  std::vector<TypeInterdictionsThreadMft> interdictions = FInfoPartage->GetInterdictionsEcriture();
  auto entree = std::find_if(interdictions.begin(), interdictions.end(),
                             [&](const TypeInterdictionsThreadMft& AEntree) { return AEntree.IdThread == AThread; });
  if (entree == interdictions.end())
    interdictions.push_back({AThread, 1});
  else
    ++entree->NbInterdictions;
  FInfoPartage->SetInterdictionsEcriture(interdictions);
}

void TMonoFichierTransactionnel::RetirerInterdictionEcriture(uint32_t AThread) {
  std::vector<TypeInterdictionsThreadMft> interdictions = FInfoPartage->GetInterdictionsEcriture();
  auto entree = std::find_if(interdictions.begin(), interdictions.end(),
                             [&](const TypeInterdictionsThreadMft& AEntree) { return AEntree.IdThread == AThread; });
  if (entree == interdictions.end()) return;
  if (--entree->NbInterdictions <= 0) interdictions.erase(entree);
  FInfoPartage->SetInterdictionsEcriture(interdictions);
  if (interdictions.empty()) SignalerEcritureAutorisee();
}

void TMonoFichierTransactionnel::SignalerEcritureAutorisee() {
  // In the process's own modes, the persistence thread has nothing to do
  // when no commit waits: it is not woken then. Another process's commit
  // cannot be known here, so a shared record always wakes it.
  if (!FInfoPartage->GetNomFileMapping().empty() || FCommitEnAttente.load(std::memory_order_acquire))
    FEvtAutoriserEcriture->Signaler();
}

void TMonoFichierTransactionnel::PurgerInterdictionsSousVerrou() {
  std::vector<TypeInterdictionsThreadMft> interdictions = FInfoPartage->GetInterdictionsEcriture();
  const size_t avant = interdictions.size();
  std::erase_if(interdictions,
                [](const TypeInterdictionsThreadMft& AEntree) { return !platform::ThreadVivant(AEntree.IdThread, false); });
  if (interdictions.size() == avant) return;
  FInfoPartage->SetInterdictionsEcriture(interdictions);
  if (interdictions.empty()) SignalerEcritureAutorisee();
}

void TMonoFichierTransactionnel::AutoriserLectureSousVerrou() {
  if (!FInfoPartage->GetLectureInterdite()) return;
  FInfoPartage->SetLectureInterdite(false);
  FEvtAutoriserLecture->Signaler();
}

void TMonoFichierTransactionnel::PublierEtatFichierSousVerrou() {
  FInfoPartage->SetRevisionFichier(FFichier->Revision());
  FInfoPartage->SetNbBlocsFichier(static_cast<int32_t>(FFichier->InfoBlocs().size()));
}

// While the owner changes the main file, no state is published (0 blocks, a
// count no main file has): should its process die before publishing the new
// state, a reader that then finds reading forbidden by a dead thread must not
// take the old state for the file's.
void TMonoFichierTransactionnel::RetirerEtatFichierSousVerrou() { FInfoPartage->SetNbBlocsFichier(0); }

void TMonoFichierTransactionnel::SignalerErreurAcces() {
  TPriseAccesInfoPartage verrou(*this);
  if (FInfoPartage->PossedeFichier()) FInfoPartage->SetEnErreur(true);
  FFermetureFileMappingEnAttente = true;
}

bool TMonoFichierTransactionnel::InterdireEcriture(bool AAttendre) {
  const uint32_t thread = platform::IdentifiantThreadCourant();
  bool premierTour = true;
  bool persistanceMorte = false;
  int32_t revision = 0;
  int32_t nbBlocs = 0;
  for (;;) {
    uint32_t idPersistance = 0;
    {
      TPriseAccesInfoPartage verrou(*this);
      if (FFermetureFileMappingEnAttente || FInfoPartage->GetEnErreur())
        throw Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_AccesFichierEchoue));
      // A persistence thread that died (its process killed) while reading
      // was forbidden must not block readers for ever.
      if (FInfoPartage->GetIdThreadPersistance() == 0 || persistanceMorte) {
        PurgerInterdictionsSousVerrou();
        if (!platform::ThreadVivant(FInfoPartage->GetIdThreadPersistance(), false)) {
          FInfoPartage->SetIdThreadPersistance(0);
          AutoriserLectureSousVerrou();
        }
      }
      if (!FInfoPartage->GetLectureInterdite()) {
        AjouterInterdictionEcriture(thread);
        revision = FInfoPartage->GetRevisionFichier();
        nbBlocs = FInfoPartage->GetNbBlocsFichier();
        break;
      }
      if (premierTour) FEvtLectureDemandee->Signaler();
      premierTour = false;
      idPersistance = FInfoPartage->GetIdThreadPersistance();
    }
    if (!AAttendre) return false;
    if (!FEvtAutoriserLecture->Attendre(FOptions.AttenteLectureMs))
      persistanceMorte = !platform::ThreadVivant(idPersistance, false);
  }
  try {
    platform::TPriseMutex verrou(FSectionCritique);
    const bool premiere = FNbInterdictionsEcriture++ == 0;
    if (!FInfoPartage->PossedeFichier()) {
      // A client reads the server's file while it holds prohibitions, the
      // header reloaded whenever the server published a new revision.
      if (premiere) FFichier->OuvrirLectureSeule(FInfoPartage->CheminFichier());
      if (nbBlocs == 0) {
        // No state published while reading is allowed: the server died while
        // it changed the file. What the file holds is known again once a
        // server has loaded it; until then the header is dropped and reads fail.
        FFichier->OublierEntete();
        FGenerationEtat.fetch_add(1, std::memory_order_acq_rel);
      } else if (FFichier->InfoBlocs().empty() || FFichier->Revision() != revision) {
        FFichier->ChargerEntete(nbBlocs);
        FGenerationEtat.fetch_add(1, std::memory_order_acq_rel);
      }
    }
  } catch (...) {
    AutoriserEcriture();
    throw;
  }
  return true;
}

void TMonoFichierTransactionnel::AutoriserEcriture() {
  bool fermeturePendante = false;
  bool enErreur = false;
  {
    TPriseAccesInfoPartage verrou(*this);
    fermeturePendante = FFermetureFileMappingEnAttente;
    enErreur = FInfoPartage->GetEnErreur();
  }
  bool ferme = false;
  {
    platform::TPriseMutex verrou(FSectionCritique);
    if (FNbInterdictionsEcriture > 0 && --FNbInterdictionsEcriture == 0 &&
        (fermeturePendante || enErreur || !FInfoPartage->PossedeFichier()) && FFichier->EstOuvert()) {
      FFichier->Fermer();
      ferme = true;
    }
  }
  TPriseAccesInfoPartage verrou(*this);
  RetirerInterdictionEcriture(platform::IdentifiantThreadCourant());
  if (ferme) FFermetureFileMappingEnAttente = false;
}

bool TMonoFichierTransactionnel::GetEcritureInterdite() {
  TPriseAccesInfoPartage verrou(*this);
  return FInfoPartage->GetEcritureInterdite();
}

int32_t CodeEtatPersistanceMft(TypeEtatPersistanceMft AEtat) {
  static constexpr int32_t kCodes[] = {253, 255, 254, 1, 0, 2, 3};
  static_assert(std::size(kCodes) == epmFichierFerme + 1);
  return kCodes[AEtat];
}

TypeEtatPersistanceMft TMonoFichierTransactionnel::EtatPersistance() {
  platform::TPriseMutex verrouFichier(FSectionCritique);
  TPriseAccesInfoPartage verrou(*this);
  if (FInfoPartage->GetIdThreadPersistance() == 0) return epmSansThreadPersistance;
  if (FFermetureFileMappingEnAttente) return epmFermetureEnAttente;
  if (FInfoPartage->GetEnErreur()) return epmEnErreur;
  if (FInfoPartage->GetEcritureInterdite()) return epmInterdictionsEcriture;
  if (!FInfoPartage->GetLectureInterdite()) return epmInactif;
  return FInfoPartage->PossedeFichier() && FFichier->EstOuvert() ? epmEcritureEnCours : epmFichierFerme;
}

int32_t TMonoFichierTransactionnel::GetEtatPersistance() { return CodeEtatPersistanceMft(EtatPersistance()); }

bool TMonoFichierTransactionnel::TryInterdireLecture(bool ASiPasEnErreur) {
  TPriseAccesInfoPartage verrou(*this);
  if ((ASiPasEnErreur && FInfoPartage->GetEnErreur()) || FInfoPartage->GetEcritureInterdite()) return false;
  FInfoPartage->SetLectureInterdite(true);
  FEvtAutoriserLecture->Reinitialiser();
  return true;
}

void TMonoFichierTransactionnel::AutoriserLecture() {
  TPriseAccesInfoPartage verrou(*this);
  AutoriserLectureSousVerrou();
}

void TMonoFichierTransactionnel::PurgerInterdictionsThreadsMorts() {
  TPriseAccesInfoPartage verrou(*this);
  PurgerInterdictionsSousVerrou();
}

// --- files ---

int32_t TMonoFichierTransactionnel::GetNbBlocs() {
  platform::TPriseMutex verrou(FSectionCritique);
  if (EstThreadEcrivain() && FFichier->GroupesEnAttente()) return FFichier->GetNbBlocs();
  return static_cast<int32_t>(FFichier->InfoBlocs().size());
}

int32_t TMonoFichierTransactionnel::VerifierEmpreintes() {
  platform::TPriseMutex verrou(FSectionCritique);
  VerifierEnteteCharge();
  return FFichier->VerifierEmpreintes();
}

// The purge uses only the names of the files, fixed at the construction:
// it runs without the lock, which readers would wait for meanwhile.
void TMonoFichierTransactionnel::PurgerFichiersRecup(int32_t AAgeMax) QL_SANS_ANALYSE_THREADS {
  if (!FInfoPartage->PossedeFichier()) return;
  FFichier->PurgerFichiersRecup(AAgeMax);
}

void TMonoFichierTransactionnel::Sauvegarder(const std::string& ANomFichierSauvegarde, bool AAsynchrone,
                                             bool AApresEcriture) {
  if (FCommitsAPart) throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_OperationInterditeMode));
  // A client has no persistence thread to queue the copy for: it makes it at once.
  if (AAsynchrone && FThreadPersistance) {
    AjouterCommande(Creer<TCommandeSauvegardeMft>(*this, ANomFichierSauvegarde, AApresEcriture));
    return;
  }
  InterdireEcriture(true);
  struct TEcritureAutoriseeMft {
    TMonoFichierTransactionnel& Store;
    ~TEcritureAutoriseeMft() { Store.AutoriserEcriture(); }
  } ecritureAutorisee{*this};
  platform::TPriseMutex verrou(FSectionCritique);
  VerifierEnteteCharge();
  FFichier->Sauvegarder(ANomFichierSauvegarde, AApresEcriture);
}

// --- the persistence thread ---

void TMonoFichierTransactionnel::AjouterCommande(IPtr<ICommandePersistanceMFT> ACommande) {
  {
    platform::TPriseMutex verrou(FSectionCritiqueCommandes);
    FCommandesPersistance.push_back(std::move(ACommande));
  }
  FEvtNouvelleCommande->Signaler();
}

bool TMonoFichierTransactionnel::ExecuterCommandes(bool& AArreter) {
  std::vector<IPtr<ICommandePersistanceMFT>> commandes;
  {
    platform::TPriseMutex verrou(FSectionCritiqueCommandes);
    commandes.swap(FCommandesPersistance);
  }
  bool toutesFaites = true;
  std::vector<IPtr<ICommandePersistanceMFT>> restantes;
  for (auto& commande : commandes)
    if (!commande->Executer(AArreter)) {
      toutesFaites = false;
      restantes.push_back(commande);
    }
  // Queued again ahead of newer ones, without waking the thread: they run
  // at its next pass (after a commit is applied, or a time-out), not in a loop.
  if (!restantes.empty()) {
    platform::TPriseMutex verrou(FSectionCritiqueCommandes);
    FCommandesPersistance.insert(FCommandesPersistance.begin(), restantes.begin(), restantes.end());
  }
  return toutesFaites;
}

bool TMonoFichierTransactionnel::CommitEnAttente() {
  platform::TPriseMutex verrou(FSectionCritique);
  return FFichier->GroupesEnAttente();
}

// Applies the waiting commit, reading being forbidden. A failure does not
// propagate: the owner is marked in error and the file closed; the recovery
// file stays, and reopening the file applies it again.
void TMonoFichierTransactionnel::AppliquerCommitEnAttente() {
  platform::TPriseMutex verrou(FSectionCritique);
  if (!FFichier->EstOuvert()) return;
  const bool commitAEcrire = FFichier->GroupesEnAttente();
  if (commitAEcrire) {
    TPriseAccesInfoPartage verrouInfo(*this);
    RetirerEtatFichierSousVerrou();
  }
  try {
    FFichier->EcrireGroupesEnAttente();
  } catch (const std::exception&) {
    FFichier->Fermer();
    TPriseAccesInfoPartage verrouInfo(*this);
    FInfoPartage->SetEnErreur(true);
    return;
  }
  if (commitAEcrire && FSurCommitEcrit) FSurCommitEcrit();
  FGenerationEtat.fetch_add(1, std::memory_order_acq_rel);
  FCommitEnAttente.store(false, std::memory_order_release);
  TPriseAccesInfoPartage verrouInfo(*this);
  PublierEtatFichierSousVerrou();
}

// Reading being forbidden: opens the closed main file again and applies what
// waits. A file that cannot be opened marks the owner in error; one of an
// unexpected size raises "Le fichier est altéré.", which ends the thread.
void TMonoFichierTransactionnel::RouvrirFichierPrincipal() {
  {
    platform::TPriseMutex verrou(FSectionCritique);
    if (!FFichier->EstOuvert()) {
      const bool ouvert = FFichier->RouvrirFichier();
      TPriseAccesInfoPartage verrouInfo(*this);
      FInfoPartage->SetEnErreur(!ouvert);
      if (!ouvert) return;
      FFermetureFileMappingEnAttente = false;
    }
  }
  AppliquerCommitEnAttente();
}

void TMonoFichierTransactionnel::SetSurCommitEcrit(std::function<void()> ASurCommitEcrit) {
  platform::TPriseMutex verrou(FSectionCritique);
  FSurCommitEcrit = std::move(ASurCommitEcrit);
}

void TMonoFichierTransactionnel::SauvegarderDepuisThreadPersistance(const std::string& ANomFichierSauvegarde) {
  // An unloaded file is reopened first: only this thread would allow reading again.
  bool ferme = false;
  {
    platform::TPriseMutex verrou(FSectionCritique);
    ferme = !FFichier->EstOuvert();
  }
  if (ferme && TryInterdireLecture(true)) {
    RouvrirFichierPrincipal();
    AutoriserLecture();
  }
  Sauvegarder(ANomFichierSauvegarde, false, false);
}

void TMonoFichierTransactionnel::ExecuterThreadPersistance(TThreadPersistanceMft& AThread) {
  const uint32_t thread = platform::IdentifiantThreadCourant();
  {
    TPriseAccesInfoPartage verrou(*this);
    if (platform::ThreadVivant(FInfoPartage->GetIdThreadPersistance(), false))
      throw Exception(ChargerChaineRessource(MonoFichierTransactionnel_RS_AutreServeur));
    FInfoPartage->SetIdThreadPersistance(thread);
    FInfoPartage->SetLectureInterdite(true);
    FInfoPartage->SetEnErreur(false);
    // Opening may apply a recovery file: the state a previous owner published
    // is withdrawn until this thread publishes the one it loads.
    RetirerEtatFichierSousVerrou();
    FEvtAutoriserEcriture->Reinitialiser();
    FEvtAutoriserLecture->Reinitialiser();
    FEvtLectureDemandee->Reinitialiser();
  }
  struct TNettoyageThreadPersistanceMft {
    TMonoFichierTransactionnel& Store;
    ~TNettoyageThreadPersistanceMft() {
      TPriseAccesInfoPartage verrou(Store);
      Store.FInfoPartage->SetIdThreadPersistance(0);
      Store.AutoriserLectureSousVerrou();
    }
  } nettoyage{*this};

  {
    platform::TPriseMutex verrou(FSectionCritique);
    FFichier->OuvrirEtChargerFichier();
    FGenerationEtat.fetch_add(1, std::memory_order_acq_rel);
    TPriseAccesInfoPartage verrouInfo(*this);
    PublierEtatFichierSousVerrou();
  }
  AutoriserLecture();
  AThread.SignalerFinInitialisation();

  constexpr int64_t kPremierePurgeMs = 600000;
  constexpr int64_t kIntervallePurgeMs = 43200000;
  constexpr int32_t kAgePurgeRecupMinutes = 2160;
  constexpr int64_t kInactiviteCachesMs = 600000;
  constexpr int64_t kJamais = INT64_MAX;
  int64_t prochainePurge = Maintenant() + kPremierePurgeMs;
  const int64_t delaiDechargement = int64_t{FDelaiDechargement} * 60000;
  int64_t echeanceDechargement = delaiDechargement > 0 ? Maintenant() + delaiDechargement : kJamais;
  auto repousserDechargement = [&] {
    if (delaiDechargement > 0) echeanceDechargement = Maintenant() + delaiDechargement;
  };
  auto fichierOuvert = [&] {
    platform::TPriseMutex verrou(FSectionCritique);
    return FFichier->EstOuvert();
  };

  // In the order of TypeReveilPersistanceMft.
  platform::TEvenementPartage* const evenements[] = {FEvtAutoriserEcriture.get(), FEvtLectureDemandee.get(),
                                                     FEvtNouvelleCommande.get()};
  static_assert(std::size(evenements) == rpmDelaiEcoule);
  bool arreter = false;
  for (;;) {
    const TypeReveilPersistanceMft reveil = AttendreReveilPersistanceMft(evenements, FOptions.AttentePersistanceMs);
    bool toutesFaites = ExecuterCommandes(arreter);
    if (arreter && toutesFaites) break;
    bool relancerCommandes = false;
    if (reveil == rpmEcritureAutorisee) {
      // Every release of the last prohibition wakes this thread: reading is
      // forbidden only when a commit waits, so that readers are not held up
      // for nothing. The unloading deadline moves before reading is allowed
      // again (here and below): a reader let in after a pass finds it moved.
      repousserDechargement();
      if (!FCommitsAPart && CommitEnAttente() && TryInterdireLecture(true)) {
        AppliquerCommitEnAttente();
        AutoriserLecture();
      }
      relancerCommandes = true;
    } else if (reveil == rpmLectureDemandee) {
      if (!fichierOuvert() && TryInterdireLecture(true)) {
        RouvrirFichierPrincipal();
        if (fichierOuvert()) {
          repousserDechargement();
          AutoriserLecture();
        }
      }
    } else if (reveil == rpmDelaiEcoule) {
      bool enErreur = false;
      {
        TPriseAccesInfoPartage verrou(*this);
        PurgerInterdictionsSousVerrou();
        enErreur = FInfoPartage->GetEnErreur();
      }
      if (!enErreur) {
        if (Maintenant() >= prochainePurge) {
          prochainePurge = Maintenant() + kIntervallePurgeMs;
          try {
            PurgerFichiersRecup(kAgePurgeRecupMinutes);
          } catch (const std::exception&) {
            // An archive that cannot go now goes at a later purge.
          }
        }
        if (!fichierOuvert() || Maintenant() < echeanceDechargement) {
          PurgerCaches(kInactiviteCachesMs);
        } else if (TryInterdireLecture(true)) {
          // Unloaded: reading stays forbidden until a reader asks for the file.
          {
            platform::TPriseMutex verrou(FSectionCritique);
            FFichier->Fermer();
          }
          PurgerCaches(0);
        } else {
          PurgerCaches(kInactiviteCachesMs);
        }
      } else if (TryInterdireLecture(false)) {
        RouvrirFichierPrincipal();
        if (fichierOuvert()) {
          repousserDechargement();
          AutoriserLecture();
        }
      }
      relancerCommandes = true;
    }
    if (relancerCommandes && !toutesFaites) {
      toutesFaites = ExecuterCommandes(arreter);
      if (arreter && toutesFaites) break;
    }
  }
}

// --- commands and thread ---

bool TCommandeArretThreadPersistanceMft::Executer(bool& AArreter) {
  AArreter = true;
  return true;
}

TCommandeSauvegardeMft::TCommandeSauvegardeMft(TMonoFichierTransactionnel& AMonoFichier,
                                               std::string ANomFichierSauvegarde, bool AApresEcriture)
    : TImplemente(true),
      FMonoFichier(AMonoFichier),
      FNomFichierSauvegarde(std::move(ANomFichierSauvegarde)),
      FApresEcriture(AApresEcriture) {}

bool TCommandeSauvegardeMft::Executer(bool& AArreter) {
  const bool faite = !(FApresEcriture && FMonoFichier.CommitEnAttente());
  if (faite && !AArreter) {
    try {
      FMonoFichier.SauvegarderDepuisThreadPersistance(FNomFichierSauvegarde);
    } catch (const std::exception&) {
      // A failed backup is dropped: its caller asked for it asynchronously.
    }
  }
  return faite;
}

TThreadPersistanceMft::TThreadPersistanceMft(TMonoFichierTransactionnel& AMonoFichier)
    : TQLThread(nullptr, true), FMonoFichier(AMonoFichier) {}

TThreadPersistanceMft::~TThreadPersistanceMft() { ArreterEtAttendre(); }

void TThreadPersistanceMft::Execute() { FMonoFichier.ExecuterThreadPersistance(*this); }

}  // namespace ql
