/*
 * Gives the parameter serializers their shared defaults, treating a value as Taille() plain bytes,
 * and the containers that hold such values during a call. A container is allocated, its empty
 * value made, then its sub-containers; release runs the other way round. Container blocks pass
 * through a reserve kept by each thread before reaching the heap. The serializer's own description
 * is written and read in a form picked from the format class, through hooks that derived
 * serializers replace.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

#include <algorithm>
#include <cstring>

#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

constexpr StringView kSectionClasseParametre = u"Classe";

// The blocks of parameter containers given back on this thread, handed out
// again first. Once the thread's reserve is gone (the thread ends), blocks
// go straight to the heap.
class TReserveConteneursParametre {
 public:
  // The blocks are raw memory whose containers have already been destroyed, so they are only
  // deallocated here.
  ~TReserveConteneursParametre() {
    ReserveConteneursParametreFermee = true;
    while (FNombre > 0) ::operator delete(FBlocs[--FNombre]);
  }
  void* Prendre() { return FNombre > 0 ? FBlocs[--FNombre] : nullptr; }
  // False when the reserve is full: the block still belongs to the caller, who must free it.
  bool Rendre(void* ABloc) {
    if (FNombre == kNombreMax) return false;
    FBlocs[FNombre++] = ABloc;
    return true;
  }

  // Kept outside the object because it has no destructor to run: it can still be read after the
  // reserve is destroyed, when other thread-local destructors may free containers.
  static thread_local bool ReserveConteneursParametreFermee;

 private:
  static constexpr size_t kNombreMax = 32;
  void* FBlocs[kNombreMax];
  size_t FNombre = 0;
};
thread_local bool TReserveConteneursParametre::ReserveConteneursParametreFermee = false;
thread_local TReserveConteneursParametre ReserveConteneursParametre;

template <class TFormat>
bool EstFormatSerialisateur(TypeClasseFormatSerialisation AFormat) {
  return dynamic_cast<const TFormat*>(AFormat) != nullptr;
}

}  // namespace

int64_t VerifierTailleValeurLue(int64_t ATaille) {
  // Zero and exactly 67108864 bytes pass; 67108865 raises.
  if (ATaille < 0 || ATaille > kTailleMaxValeurLue)
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  return ATaille;
}

void LibererObjetParametre(TObject* AObjet) {
  if (AObjet == nullptr) return;
  if (auto* objet = dynamic_cast<TObjetInterfacable*>(AObjet))
    objet->Liberer();
  else
    delete AObjet;
}

TConteneurParametreValeur::TConteneurParametreValeur(StringView ANom, int32_t ATaille) : TConteneurParametre(ANom) {
  // 32 bytes still fit in place, 33 take a block. Either way the storage is raw until
  // InitialiserValeur runs on it.
  if (ATaille > static_cast<int32_t>(kTailleValeurEnPlace)) {
    FStockage.reset(new std::byte[static_cast<size_t>(ATaille)]);
    FAdresseValeur = FStockage.get();
  } else {
    FAdresseValeur = FEnPlace;
  }
}

// Only blocks of this very class go to the reserve: a derived container has
// a size of its own.
void* TConteneurParametreValeur::operator new(size_t ATaille) {
  if (ATaille == sizeof(TConteneurParametreValeur) && !TReserveConteneursParametre::ReserveConteneursParametreFermee)
    if (void* bloc = ReserveConteneursParametre.Prendre()) return bloc;
  return ::operator new(ATaille);
}

void TConteneurParametreValeur::operator delete(void* ABloc, size_t ATaille) noexcept {
  // A block freed on another thread than its maker's joins the freeing thread's reserve, which is
  // sound because every block comes from the global operator new with the same size.
  if (ATaille == sizeof(TConteneurParametreValeur) && !TReserveConteneursParametre::ReserveConteneursParametreFermee &&
      ReserveConteneursParametre.Rendre(ABloc))
    return;
  ::operator delete(ABloc);
}

TSerialisateurParametre::TSerialisateurParametre(bool /*ALibererALaDerniereReference*/) : TImplemente(true) {}

TConteneurParametre* TSerialisateurParametre::CreerConteneur(StringView ANom) {
  return PreparerConteneur(new TConteneurParametreValeur(ANom, Taille()));
}

TConteneurParametre* TSerialisateurParametre::PreparerConteneur(TConteneurParametre* AConteneur) {
  // Made before the try block, since the cleanup below destroys this value and needs it to exist.
  InitialiserValeur(AConteneur->GetAdresseValeur());
  try {
    CreerSousConteneurs(*AConteneur);
  } catch (...) {
    // Sub-containers may be only partly created here, so an override of LibererSousConteneurs must
    // cope with missing ones.
    LibererConteneur(AConteneur, false);
    throw;
  }
  return AConteneur;
}

void TSerialisateurParametre::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  if (AConteneur == nullptr) return;
  LibererSousConteneurs(*AConteneur);
  // Must precede the delete: the container holds bytes only and cannot end a typed value itself.
  DetruireValeur(AConteneur->GetAdresseValeur(), ALiberer);
  delete AConteneur;
}

void TSerialisateurParametre::CreerSousConteneurs(TConteneurParametre&) {}
void TSerialisateurParametre::LibererSousConteneurs(TConteneurParametre&) {}

void TSerialisateurParametre::CopierValeur(const void* ASource, void* ADestination, bool /*ALiberer*/) {
  // A byte copy counts no references, so serializers of counted values must replace it.
  if (ASource != ADestination) std::memmove(ADestination, ASource, static_cast<size_t>(Taille()));
}

void TSerialisateurParametre::LibererValeur(void* AAdresse, bool /*ALiberer*/) {
  std::memset(AAdresse, 0, static_cast<size_t>(Taille()));
}

void TSerialisateurParametre::InitialiserValeur(void* AAdresse) {
  std::memset(AAdresse, 0, static_cast<size_t>(Taille()));
}

bool TSerialisateurParametre::EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) {
  return AAutre && Taille() == AAutre->Taille() && Alignement() == AAutre->Alignement();
}

void TSerialisateurParametre::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormatSerialisateur<TFSPourTrace>(AFormat)) {
    EcrireSection(AFormateur, kSectionClasseParametre, [&] { AFormateur.EcrireString(ClassName()); });
    SerialiserPourTrace(AFormateur, AFormat);
  } else if (AFormeGeneriqueV1() && EstFormatSerialisateur<TFSSerialisationGeneriqueV1>(AFormat)) {
    SerialiserGeneriqueV1(AFormateur, AFormat);
  } else {
    // The inherited part comes first, and Deserialiser reads in this same order.
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    SerialiserTout(AFormateur, AFormat);
  }
}

void TSerialisateurParametre::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // A trace is never read back: the fields stay as they were.
  if (EstFormatSerialisateur<TFSPourTrace>(AFormat)) return;
  if (AFormeGeneriqueV1() && EstFormatSerialisateur<TFSSerialisationGeneriqueV1>(AFormat)) {
    DeserialiserGeneriqueV1(AFormateur, AFormat);
  } else {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    DeserialiserTout(AFormateur, AFormat);
  }
}

void TSerialisateurParametre::SerialiserTout(IFormatter&, TypeClasseFormatSerialisation) {}
void TSerialisateurParametre::DeserialiserTout(IFormatter&, TypeClasseFormatSerialisation) {}
// Reached only when AFormeGeneriqueV1 is true; unlike the full form, the inherited part is not
// written first.
void TSerialisateurParametre::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  SerialiserTout(AFormateur, AFormat);
}
void TSerialisateurParametre::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  DeserialiserTout(AFormateur, AFormat);
}
void TSerialisateurParametre::SerialiserPourTrace(IFormatter&, TypeClasseFormatSerialisation) {}

}  // namespace ql
