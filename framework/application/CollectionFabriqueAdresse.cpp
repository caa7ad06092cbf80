/*
 * Turns a dotted address into a new list of its parts, in order; an empty address gives no list.
 */
#include "framework/application/CollectionFabriqueAdresse.h"

#include "framework/texte/Chaine.h"

namespace ql {

std::unique_ptr<TStringList> TFabriqueurAdresseCollection::SplitAdresse(StringView AAdresse) {
  if (AAdresse.empty()) return nullptr;
  auto parties = std::make_unique<TStringList>();
  for (const String& partie : DecouperChaine(AAdresse, u".")) parties->Add(partie);
  return parties;
}

}  // namespace ql
