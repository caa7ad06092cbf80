#include "framework/invocation/serialiseurs/SerialisateurParametreTableauOuvert.h"

#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreTableauOuvert {
  TInitialisationSerialisateurParametreTableauOuvert() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTableauOuvert);
  }
} const InitialisationSerialisateurParametreTableauOuvert;

TypeTableauOuvert& TableauA(void* AAdresse) { return *static_cast<TypeTableauOuvert*>(AAdresse); }

}  // namespace

TConteneurParametreTableauOuvert::TConteneurParametreTableauOuvert(StringView ANom) : TConteneurParametre(ANom) {
  FAdresseValeur = &FValeur;
}

TConteneurParametre* TSerialisateurParametreTableauOuvert::CreerConteneur(StringView ANom) {
  auto* conteneur = new TConteneurParametreTableauOuvert(ANom);
  CreerSousConteneurs(conteneur);
  return conteneur;
}

// The storage's elements are released with the value (when asked); those
// still constructed in it are emptied before the bytes go.
void TSerialisateurParametreTableauOuvert::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  auto* conteneur = static_cast<TConteneurParametreTableauOuvert*>(AConteneur);
  if (conteneur != nullptr && !ALiberer && !conteneur->FStockage.empty())
    LibererElements(conteneur->FStockage.data(), static_cast<int64_t>(conteneur->FStockage.size()) / TailleElement(),
                    false);
  TSerialisateurParametreTableau::LibererConteneur(AConteneur, ALiberer);
}

void TSerialisateurParametreTableauOuvert::CopierValeur(const void* ASource, void* ADestination, bool) {
  TableauA(ADestination) = *static_cast<const TypeTableauOuvert*>(ASource);
}

void TSerialisateurParametreTableauOuvert::LibererValeur(void* AAdresse, bool ALiberer) {
  if (!ALiberer) return;
  TypeTableauOuvert& tableau = TableauA(AAdresse);
  LibererElements(static_cast<uint8_t*>(tableau.Donnees), tableau.Haut + 1, true);
}

void TSerialisateurParametreTableauOuvert::InitialiserValeur(void* AAdresse) {
  TableauA(AAdresse) = TypeTableauOuvert{};
}

void TSerialisateurParametreTableauOuvert::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                  TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  const TypeTableauOuvert& tableau = TableauA(AConteneur->GetAdresseValeur());
  AFormateur.EcrireInteger(static_cast<int32_t>(tableau.Haut));
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<const uint8_t*>(tableau.Donnees),
                 tableau.Haut + 1);
}

// Impossible counts leave the container as it was.
void TSerialisateurParametreTableauOuvert::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  auto* conteneur = static_cast<TConteneurParametreTableauOuvert*>(AConteneur);
  const int64_t haut = AFormateur.LireInteger();
  VerifierNombreLu(AFormateur, haut + 1);
  if (!conteneur->FStockage.empty())
    LibererElements(conteneur->FStockage.data(), static_cast<int64_t>(conteneur->FStockage.size()) / TailleElement(),
                    false);
  conteneur->FStockage.assign(static_cast<size_t>(TailleElement() * (haut + 1)), 0);
  InitialiserElements(conteneur->FStockage.data(), haut + 1);
  conteneur->FValeur = TypeTableauOuvert{conteneur->FStockage.data(), haut};
  LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, conteneur->FStockage.data(), haut + 1);
}

}  // namespace ql
