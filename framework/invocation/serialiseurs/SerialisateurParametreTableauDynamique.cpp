#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"

#include "framework/base/TypeInfo.h"
#include "framework/invocation/serialiseurs/DepotOctetsPartages.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreTableauDynamique {
  TInitialisationSerialisateurParametreTableauDynamique() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTableauDynamique);
  }
} const InitialisationSerialisateurParametreTableauDynamique;

}  // namespace

TypeEnTeteTableauDynamique* EnTeteTableauDynamique(void* AValeur) {
  return reinterpret_cast<TypeEnTeteTableauDynamique*>(static_cast<uint8_t*>(AValeur) -
                                                       sizeof(TypeEnTeteTableauDynamique));
}

int64_t NombreElementsTableauDynamique(const void* AValeur) {
  return AValeur == nullptr ? 0 : EnTeteTableauDynamique(const_cast<void*>(AValeur))->NombreElements;
}

namespace {

// A block's count, changed atomically: a shared block (TOctetsPartages) may
// be held on several threads. A negative count is a constant's.
std::atomic_ref<int32_t> CompteurBloc(void* AValeur) {
  return std::atomic_ref<int32_t>(EnTeteTableauDynamique(AValeur)->CompteurReferences);
}

// Adds a reference; false for a constant block, which is not counted.
bool AjouterReference(void* AValeur) {
  std::atomic_ref<int32_t> compteur = CompteurBloc(AValeur);
  int32_t actuel = compteur.load(std::memory_order_relaxed);
  if (actuel < 0) return false;
  compteur.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// Drops a reference; true when it was the last (the block is then the
// caller's to end and free).
bool RetirerReference(void* AValeur) {
  std::atomic_ref<int32_t> compteur = CompteurBloc(AValeur);
  if (compteur.load(std::memory_order_relaxed) < 0) return false;
  return compteur.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

// The depot of AFormateur's context (DepotOctetsPartages.h), nil when it
// has none.
IPtr<IDepotOctetsPartages> DepotDe(IFormatter& AFormateur) {
  const IPtr<IContexteSerialisation> contexte = AFormateur.GetContexteSerialisation();
  IPtr<IInterface> trouve;
  if (!contexte || !contexte->TryGetInterface(String(kNomDepotOctetsPartages), trouve) || !trouve) return nullptr;
  return Interroger<IDepotOctetsPartages>(trouve);
}

// Only plain, unbounded bytes carried as one block (AOctets: the elements'
// serializer when they are) are deposited.
bool OctetsDeposables(const TSerialisateurParametreRaw* AOctets) {
  return AOctets != nullptr && AOctets->TailleUtile() == 1 && !AOctets->EstBorne();
}

}  // namespace

// ---- Shared bytes

TOctetsPartages TOctetsPartages::Composer(std::span<const uint8_t> ADebut, std::span<const uint8_t> AFin) {
  const size_t taille = ADebut.size() + AFin.size();
  if (taille == 0) return {};
  void* bloc = std::malloc(sizeof(TypeEnTeteTableauDynamique) + taille);
  if (bloc == nullptr) throw std::bad_alloc();
  auto* enTete = ::new (bloc) TypeEnTeteTableauDynamique;
  enTete->CompteurReferences = 1;
  enTete->NombreElements = static_cast<int64_t>(taille);
  auto* octets = reinterpret_cast<uint8_t*>(enTete + 1);
  if (!ADebut.empty()) std::memcpy(octets, ADebut.data(), ADebut.size());
  if (!AFin.empty()) std::memcpy(octets + ADebut.size(), AFin.data(), AFin.size());
  return Adopter(octets);
}

size_t TOctetsPartages::size() const { return static_cast<size_t>(NombreElementsTableauDynamique(FValeur)); }

bool TOctetsPartages::Seul() const {
  return FValeur != nullptr && CompteurBloc(FValeur).load(std::memory_order_acquire) == 1;
}

void TOctetsPartages::Prendre(void* ABloc) {
  if (ABloc != nullptr) AjouterReference(ABloc);
}

void TOctetsPartages::Rendre(void* ABloc) {
  if (ABloc != nullptr && RetirerReference(ABloc)) std::free(EnTeteTableauDynamique(ABloc));
}

// ---- A stream into shared bytes

namespace {

uint64_t NouvelleSessionFluxOctetsPartages() {
  static std::atomic<uint64_t> derniere{0};
  return derniere.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TFluxOctetsPartages::TFluxOctetsPartages() : FSession(NouvelleSessionFluxOctetsPartages()) {}

TFluxOctetsPartages::~TFluxOctetsPartages() { std::free(FBloc); }

bool TFluxOctetsPartages::Recycler(TOctetsPartages& ABloc, uint64_t ASession) {
  if (FBloc != nullptr || !ABloc.Seul()) return false;
  const auto taille = static_cast<int64_t>(ABloc.size());
  // The only reference passes to the stream, which frees the block as its
  // own: the holder is emptied without giving it back.
  void* const valeur = ABloc.Bloc();
  alignas(TOctetsPartages) unsigned char cede[sizeof(TOctetsPartages)];
  ::new (static_cast<void*>(cede)) TOctetsPartages(std::move(ABloc));
  FBloc = EnTeteTableauDynamique(valeur);
  FCapacite = taille;
  FTaille = 0;
  FPosition = 0;
  FFinReprise = taille;
  FSessionReprise = ASession;
  return true;
}

bool TFluxOctetsPartages::Reprendre(int64_t ACount) {
  if (ACount < 0 || FPosition != FTaille || ACount > FFinReprise - FTaille) return false;
  FTaille += ACount;
  FPosition = FTaille;
  return true;
}

uint8_t* TFluxOctetsPartages::Donnees() const {
  return FBloc == nullptr ? nullptr : reinterpret_cast<uint8_t*>(static_cast<TypeEnTeteTableauDynamique*>(FBloc) + 1);
}

std::span<const uint8_t> TFluxOctetsPartages::Octets() const { return {Donnees(), static_cast<size_t>(FTaille)}; }

void TFluxOctetsPartages::Reserver(int64_t ACapacite) {
  if (ACapacite <= FCapacite) return;
  const int64_t capacite = std::max(ACapacite, FCapacite + FCapacite / 2);
  void* bloc = std::realloc(FBloc, sizeof(TypeEnTeteTableauDynamique) + static_cast<size_t>(capacite));
  if (bloc == nullptr) throw std::bad_alloc();
  FBloc = bloc;
  FCapacite = capacite;
}

void TFluxOctetsPartages::AjusterCapacite(int64_t ATailleMin) {
  if (ATailleMin > FCapacite) Reserver(ATailleMin);
}

int64_t TFluxOctetsPartages::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition < 0 || FPosition >= FTaille) return 0;
  const int64_t lus = std::min(ACount, FTaille - FPosition);
  std::memcpy(ABuffer, Donnees() + FPosition, static_cast<size_t>(lus));
  FPosition += lus;
  return lus;
}

int64_t TFluxOctetsPartages::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition < 0) return 0;
  const int64_t fin = FPosition + ACount;
  Reserver(fin);
  if (FPosition > FTaille) std::memset(Donnees() + FTaille, 0, static_cast<size_t>(FPosition - FTaille));
  std::memcpy(Donnees() + FPosition, ABuffer, static_cast<size_t>(ACount));
  FPosition = fin;
  FTaille = std::max(FTaille, fin);
  return ACount;
}

int64_t TFluxOctetsPartages::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  switch (AOrigin) {
    case soBeginning:
      FPosition = AOffset;
      break;
    case soCurrent:
      FPosition += AOffset;
      break;
    case soEnd:
      FPosition = FTaille + AOffset;
      break;
  }
  return FPosition;
}

void TFluxOctetsPartages::SetSize(int64_t ANewSize) {
  const int64_t taille = std::max<int64_t>(ANewSize, 0);
  // Bytes below the end are this writing's: none behind it is kept then.
  if (taille < FTaille) FFinReprise = 0;
  Reserver(taille);
  if (taille > FTaille) std::memset(Donnees() + FTaille, 0, static_cast<size_t>(taille - FTaille));
  FTaille = taille;
  FPosition = std::min(FPosition, FTaille);
}

TOctetsPartages TFluxOctetsPartages::Terminer() {
  void* bloc = std::exchange(FBloc, nullptr);
  const int64_t taille = std::exchange(FTaille, 0);
  FCapacite = 0;
  FPosition = 0;
  FFinReprise = 0;
  FSessionReprise = 0;
  FSession = NouvelleSessionFluxOctetsPartages();
  if (taille == 0) {
    std::free(bloc);
    return {};
  }
  auto* enTete = ::new (bloc) TypeEnTeteTableauDynamique;
  enTete->CompteurReferences = 1;
  enTete->NombreElements = taille;
  return TOctetsPartages::Adopter(enTete + 1);
}

const TTypeInfo* QlTypeInfo(const TOctetsPartages*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkDynArray;
    i.Name = "TArray";
    i.ElementType = TypeInfo<uint8_t>();
    return i;
  }();
  return &info;
}

void* TSerialisateurParametreTableauDynamique::AllouerTableau(int64_t ANombre) {
  return ANombre > 0 ? AllouerBloc(ANombre, true, ElementsOctets() != nullptr) : nullptr;
}

void* TSerialisateurParametreTableauDynamique::AllouerTableauAEcraser(int64_t ANombre) {
  return ANombre > 0 ? AllouerBloc(ANombre, false, ElementsOctets() != nullptr) : nullptr;
}

void* TSerialisateurParametreTableauDynamique::AllouerBloc(int64_t ANombre, bool AVider, bool AOctets,
                                                          bool AAvecPlace) {
  if (ANombre <= 0) return nullptr;
  const auto element = static_cast<size_t>(TailleElement());
  size_t taille = sizeof(TypeEnTeteTableauDynamique) + static_cast<size_t>(ANombre) * element;
  int32_t place = 0;
  if (AAvecPlace && AOctets && !AVider && element > 0) {
    // The usual allocator hands out 16-byte granules keeping 8 bytes of
    // its own: asking for all the granule holds costs nothing, and lets the
    // next records of about the same size be read into this block.
    taille = ((taille + 23) & ~size_t{15}) - 8;
    const size_t elements = (taille - sizeof(TypeEnTeteTableauDynamique)) / element;
    place = static_cast<int32_t>(std::min<size_t>(elements, INT32_MAX));
  }
  // Plain bytes are empty as zeros: calloc's clearing is their
  // initialisation, and none is needed when the caller overwrites them.
  void* bloc = AOctets && !AVider ? std::malloc(taille) : std::calloc(1, taille);
  if (bloc == nullptr) throw std::bad_alloc();
  auto* enTete = ::new (bloc) TypeEnTeteTableauDynamique;
  enTete->Reserve = place;
  enTete->CompteurReferences = 1;
  enTete->NombreElements = ANombre;
  void* valeur = enTete + 1;
  if (!AOctets) InitialiserElements(static_cast<uint8_t*>(valeur), ANombre);
  return valeur;
}

void TSerialisateurParametreTableauDynamique::ChangerCompteur(void* AValeur, int32_t ADelta, bool ALiberer) {
  if (AValeur == nullptr) return;
  if (ADelta > 0) {
    AjouterReference(AValeur);
    return;
  }
  if (!RetirerReference(AValeur)) return;
  TypeEnTeteTableauDynamique* enTete = EnTeteTableauDynamique(AValeur);
  if (ElementsOctets() == nullptr) DetruireElements(static_cast<uint8_t*>(AValeur), enTete->NombreElements, ALiberer);
  std::free(enTete);
}

void TSerialisateurParametreTableauDynamique::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  void* source = ValeurTypee(ASource);
  void*& destination = ValeurTypee(ADestination);
  ChangerCompteur(source, +1, false);
  ChangerCompteur(destination, -1, ALiberer);
  destination = source;
}

void TSerialisateurParametreTableauDynamique::LibererValeur(void* AAdresse, bool ALiberer) {
  void*& valeur = ValeurTypee(AAdresse);
  void* ancien = valeur;
  valeur = nullptr;
  ChangerCompteur(ancien, -1, ALiberer);
}

void TSerialisateurParametreTableauDynamique::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  void* valeur = ValeurDe(AConteneur);
  const int64_t nombre = NombreElementsTableauDynamique(valeur);
  // A large block of plain bytes staying in this process: deposited, a
  // reference to it written instead of its bytes.
  if (nombre >= kTailleMinOctetsDeposes && OctetsDeposables(ElementsOctetsContigus(AFormateur))) {
    if (const IPtr<IDepotOctetsPartages> depot = DepotDe(AFormateur)) {
      const int32_t numero = depot->Deposer(TOctetsPartages::Partager(valeur));
      AFormateur.EcrireInteger(kMarqueOctetsDeposes);
      AFormateur.EcrireInteger(numero);
      return;
    }
  }
  AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<const uint8_t*>(valeur), nombre);
}

void TSerialisateurParametreTableauDynamique::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                   TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  LireValeur(ValeurDe(AConteneur), AConteneur, AFormateur, AFormat, AContenuSeul, false,
             ElementsOctetsContigus(AFormateur));
}

void TSerialisateurParametreTableauDynamique::LireDansStockage(void* AAdresse, TConteneurParametre* AConteneur,
                                                               IFormatter& AFormateur,
                                                               TypeClasseFormatSerialisation AFormat,
                                                               bool AContenuSeul,
                                                               TSerialisateurParametreRaw* AOctetsContigus) {
  LireValeur(ValeurTypee(AAdresse), AConteneur, AFormateur, AFormat, AContenuSeul, true,
             AOctetsContigus != nullptr ? AOctetsContigus : ElementsOctetsContigus(AFormateur));
}

// The former block is dropped once the count is read, unless it can take
// the elements read: a block of whole bytes held by this value alone, of
// that count or with room for it (a block read before), is read over
// instead of being freed and allocated again (no one else can see it
// change). Whatever fails, the value is left nil and every block it no
// longer holds dropped, as before.
void TSerialisateurParametreTableauDynamique::LireValeur(void*& AValeur, TConteneurParametre* AConteneur,
                                                         IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                                                         bool AContenuSeul, bool ADansStockage,
                                                         TSerialisateurParametreRaw* AContigus) {
  void* ancien = std::exchange(AValeur, nullptr);
  void* nouveau = nullptr;
  TSerialisateurParametreRaw* const contigus = AContigus;
  // Whole bytes end with nothing: a block of them is freed as it is.
  const auto lacher = [&](void* ABloc, bool ALiberer) {
    if (contigus == nullptr) {
      ChangerCompteur(ABloc, -1, ALiberer);
    } else if (ABloc != nullptr && RetirerReference(ABloc)) {
      std::free(EnTeteTableauDynamique(ABloc));
    }
  };
  try {
    const int64_t nombre = AFormateur.LireInteger();
    // A reference is read only where a depot can answer it; anywhere else
    // the count is refused, as every negative one.
    if (nombre == kMarqueOctetsDeposes && OctetsDeposables(contigus)) {
      if (const IPtr<IDepotOctetsPartages> depot = DepotDe(AFormateur)) {
        lacher(std::exchange(ancien, nullptr), false);
        const TOctetsPartages octets = depot->Retirer(AFormateur.LireInteger());
        ChangerCompteur(octets.Bloc(), +1, false);
        AValeur = octets.Bloc();
        return;
      }
    }
    VerifierNombreLu(AFormateur, nombre);
    if (contigus != nullptr && nombre > 0 && ancien != nullptr &&
        CompteurBloc(ancien).load(std::memory_order_acquire) == 1) {
      TypeEnTeteTableauDynamique* enTete = EnTeteTableauDynamique(ancien);
      if (enTete->NombreElements == nombre || enTete->Reserve >= nombre) {
        enTete->NombreElements = nombre;
        nouveau = std::exchange(ancien, nullptr);
      }
    }
    lacher(std::exchange(ancien, nullptr), false);
    // Read as one block, the elements are all overwritten before anything
    // reads them (a short stream raises and frees the block unread).
    if (nouveau == nullptr)
      nouveau = contigus != nullptr ? AllouerBloc(nombre, false, true, true) : AllouerTableau(nombre);
    if (ADansStockage && contigus != nullptr) {
      if (nombre > 0) LireOctetsContigus(*contigus, AFormateur, static_cast<uint8_t*>(nouveau), nombre);
    } else {
      LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<uint8_t*>(nouveau), nombre);
    }
  } catch (...) {
    // The elements read so far belong to no one else.
    lacher(ancien, false);
    lacher(nouveau, true);
    throw;
  }
  AValeur = nouveau;
}

}  // namespace ql
