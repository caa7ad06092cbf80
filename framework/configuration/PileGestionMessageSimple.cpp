#include "framework/configuration/PileGestionMessageSimple.h"

#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

void AfficherMessageSimple(StringView AMessage) { AfficherErreurSimple(AMessage, {}); }

void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage) {
  AfficherErreurSimple(ADictionnaire, AMessage, {});
}

void AfficherErreurSimple(StringView AMessage, StringView ATitre) {
  if (AMessage.empty() || !TBouclePrincipale::EstThreadPrincipal()) return;
  AfficherErreurSimple(TSingletonDictionnaireExtensions::GetDictionnaireExtensions(), AMessage, ATitre);
}

void AfficherErreurSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage, StringView ATitre) {
  // The dictionary belongs to the main thread: another one must not reach it.
  if (AMessage.empty() || !TBouclePrincipale::EstThreadPrincipal()) return;
  if (const IPtr<IPileGestionMessageSimple> pile = ADictionnaire.Get<IPileGestionMessageSimple>(true)) {
    pile->AfficherMessage(AMessage, ATitre);
  }
}

TPileGestionMessageSimple::TPileGestionMessageSimple(IPtr<IGestionMessageSimple> APremiere) : TImplemente(true) {
  if (APremiere) Empiler(std::move(APremiere));
}

int32_t TPileGestionMessageSimple::AfficherMessage(StringView AMessage, StringView ATitre) {
  if (FPile.empty()) return kResultatMessageOui;
  // The handler may push or pop while it shows the message.
  const IPtr<IGestionMessageSimple> sommet = FPile.back();
  return sommet->AfficherMessage(AMessage, ATitre);
}

void TPileGestionMessageSimple::Empiler(IPtr<IGestionMessageSimple> AGestion) { FPile.push_back(std::move(AGestion)); }

void TPileGestionMessageSimple::Depiler() {
  if (!FPile.empty()) FPile.pop_back();
}

}  // namespace ql
