/*
 * Copies, frees, writes and reads std::vector values through their three raw pointers, without
 * knowing the element type at compile time. Allouer makes the storage for both CopierValeur and
 * Lire, with every element already empty, so that elements can be assigned into it or ended at any
 * moment. TypeVecteurBrut has no destructor: whoever holds one must store it in a value or free it
 * by hand.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreVecteur.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreVecteur {
  TInitialisationSerialisateurParametreVecteur() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreVecteur); }
} const InitialisationSerialisateurParametreVecteur;

// Whether a std::vector of this library lies as TypeVecteurBrut does.
bool DispositionVecteurConforme() {
  // Tested once, on the first call; later calls reuse the answer.
  static const bool conforme = [] {
    std::vector<int32_t> essai{1, 2, 3};
    // Room beyond the three elements makes the last two words differ, at 12 bytes and at least 28
    // bytes from the start, so a layout with them swapped is noticed.
    essai.reserve(7);
    TypeVecteurBrut brut;
    std::memcpy(static_cast<void*>(&brut), static_cast<const void*>(&essai), sizeof(brut));
    const auto* debut = reinterpret_cast<const uint8_t*>(essai.data());
    return brut.Debut == debut && brut.Fin == debut + 3 * sizeof(int32_t) &&
           brut.FinStockage == debut + essai.capacity() * sizeof(int32_t);
  }();
  return conforme;
}

// The storage of a vector, as std::allocator frees it (the allocator of
// bytes calls the same global operator as that of any element of ordinary
// alignment).
void LibererStockageVecteur(TypeVecteurBrut& AVecteur) {
  // The size given back is that of the whole storage, not of the elements in use: a vector filled
  // by C++ code may have spare capacity.
  if (AVecteur.Debut != nullptr)
    std::allocator<uint8_t>().deallocate(AVecteur.Debut, static_cast<size_t>(AVecteur.FinStockage - AVecteur.Debut));
  AVecteur = TypeVecteurBrut();
}

}  // namespace

int64_t TSerialisateurParametreVecteur::NombreElements(const TypeVecteurBrut& AVecteur) const {
  // The pointers are to bytes, so the distance is divided by the element size: 48 bytes of 16-byte
  // elements are 3.
  return AVecteur.Debut == nullptr ? 0 : (AVecteur.Fin - AVecteur.Debut) / TailleElement();
}

TypeVecteurBrut TSerialisateurParametreVecteur::Allouer(int64_t ANombre) {
  // Plain operator new guarantees only the default alignment, so elements needing more are
  // refused. Both tests come before the count is looked at, and so apply to empty vectors too.
  if (!DispositionVecteurConforme() ||
      static_cast<size_t>(Elements()->Serialisateur->Alignement()) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  TypeVecteurBrut vecteur;
  if (ANombre <= 0) return vecteur;
  const size_t octets = static_cast<size_t>(ANombre) * static_cast<size_t>(TailleElement());
  vecteur.Debut = std::allocator<uint8_t>().allocate(octets);
  // No spare capacity: the end of the elements is the end of the storage.
  vecteur.Fin = vecteur.FinStockage = vecteur.Debut + octets;
  std::memset(vecteur.Debut, 0, octets);
  InitialiserElements(vecteur.Debut, ANombre);
  return vecteur;
}

void TSerialisateurParametreVecteur::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  // Spares a needless copy of a value onto itself.
  if (ASource == ADestination) return;
  const TypeVecteurBrut& source = ValeurTypee(ASource);
  const int64_t nombre = NombreElements(source);
  TypeVecteurBrut copie = Allouer(nombre);
  const int32_t taille = TailleElement();
  for (int64_t i = 0; i < nombre; ++i)
    Elements()->CopierValeur(source.Debut + i * taille, copie.Debut + i * taille, false);
  // Released only once the copy is complete, so the source may lie within what the destination
  // owns; it is not read after this.
  LibererValeur(ADestination, ALiberer);
  ValeurTypee(ADestination) = copie;
}

void TSerialisateurParametreVecteur::LibererValeur(void* AAdresse, bool ALiberer) {
  // The value is emptied before its elements are ended, so nothing reached through it meanwhile
  // sees elements half gone.
  TypeVecteurBrut ancien = std::exchange(ValeurTypee(AAdresse), TypeVecteurBrut());
  DetruireElements(ancien.Debut, NombreElements(ancien), ALiberer);
  LibererStockageVecteur(ancien);
}

void TSerialisateurParametreVecteur::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                            TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  const TypeVecteurBrut& vecteur = ValeurDe(AConteneur);
  const int64_t nombre = NombreElements(vecteur);
  AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul, vecteur.Debut, nombre);
}

void TSerialisateurParametreVecteur::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                          TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  // The former elements go before the count is read, so a read that is refused or fails leaves an
  // empty vector.
  LibererValeur(AConteneur->GetAdresseValeur(), false);
  // Each element takes one byte at least on the wire.
  const int32_t nombre = AFormateur.LireNombreElements(1);
  // The product is made in 64 bits: 1,000,000 elements of 3,000 bytes would not fit in 32.
  VerifierTailleValeurLue(static_cast<int64_t>(nombre) * TailleElement());
  TypeVecteurBrut lu = Allouer(nombre);
  try {
    LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, lu.Debut, nombre);
  } catch (...) {
    // All the elements can be ended, even those not yet read, because Allouer made each one empty.
    DetruireElements(lu.Debut, nombre, true);
    LibererStockageVecteur(lu);
    throw;
  }
  // The storage passes to the container without a copy; the value was emptied above, so nothing is
  // overwritten unfreed.
  ValeurDe(AConteneur) = lu;
}

}  // namespace ql
