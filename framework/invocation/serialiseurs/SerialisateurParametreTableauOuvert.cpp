/*
 * Carries open arrays between containers and a formatter, as the high bound followed by the
 * elements. The value borrows its elements: it may point at storage owned elsewhere or, once read,
 * into the byte vector of its own container. Lire and LibererConteneur therefore keep value and
 * vector in step, dealing with the pointer before they end the elements behind it.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauOuvert.h"

#include <utility>

#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreTableauOuvert {
  TInitialisationSerialisateurParametreTableauOuvert() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTableauOuvert);
  }
} const InitialisationSerialisateurParametreTableauOuvert;

}  // namespace

TConteneurParametreTableauOuvert::TConteneurParametreTableauOuvert(StringView ANom)
    : TConteneurParametreValeur(ANom, sizeof(TypeTableauOuvert)) {}

TConteneurParametre* TSerialisateurParametreTableauOuvert::CreerConteneur(StringView ANom) {
  return PreparerConteneur(new TConteneurParametreTableauOuvert(ANom));
}

// The value may point to the elements held: it is released first.
void TSerialisateurParametreTableauOuvert::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  auto* conteneur = static_cast<TConteneurParametreTableauOuvert*>(AConteneur);
  if (conteneur == nullptr) return;
  // Moving a vector keeps its buffer where it is, so the value's pointer stays good during the
  // base call, after which the container is no longer touched.
  std::vector<uint8_t> elements = std::move(conteneur->FElements);
  const int64_t nombre = conteneur->FNombreElements;
  TSerialisateurParametreDe::LibererConteneur(AConteneur, ALiberer);
  DetruireElements(elements.data(), nombre, false);
}

void TSerialisateurParametreTableauOuvert::LibererValeur(void* AAdresse, bool ALiberer) {
  TypeTableauOuvert& tableau = ValeurTypee(AAdresse);
  // Haut is -1 for an empty array, so the count passed is 0.
  if (ALiberer) LibererElements(static_cast<uint8_t*>(tableau.Donnees), tableau.Haut + 1, true);
  tableau = TypeTableauOuvert{};
}

void TSerialisateurParametreTableauOuvert::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                  TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  const TypeTableauOuvert& tableau = ValeurDe(AConteneur);
  // The high bound travels, not the count: three elements send 2, an empty array sends -1.
  AFormateur.EcrireInteger(static_cast<int32_t>(tableau.Haut));
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<const uint8_t*>(tableau.Donnees),
                 tableau.Haut + 1);
}

// Impossible counts leave the container as it was.
void TSerialisateurParametreTableauOuvert::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  auto* conteneur = static_cast<TConteneurParametreTableauOuvert*>(AConteneur);
  const int64_t haut = AFormateur.LireInteger();
  // Checked before anything is changed, since the count sizes the storage below.
  VerifierNombreLu(AFormateur, haut + 1);
  TypeTableauOuvert& tableau = ValeurDe(AConteneur);
  tableau = TypeTableauOuvert{};
  DetruireElements(conteneur->FElements.data(), conteneur->FNombreElements, false);
  // Zeroed at once, so that if assign throws no ended element is still counted.
  conteneur->FNombreElements = 0;
  conteneur->FElements.assign(static_cast<size_t>(TailleElement() * (haut + 1)), 0);
  InitialiserElements(conteneur->FElements.data(), haut + 1);
  conteneur->FNombreElements = haut + 1;
  // The value points at elements already made empty, so a read that fails midway leaves a
  // container that can still be released.
  tableau = TypeTableauOuvert{conteneur->FElements.data(), haut};
  LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, conteneur->FElements.data(), haut + 1);
}

}  // namespace ql
