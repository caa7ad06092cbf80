/*
 * Looks up a single text in the application-level settings store. The value's enumeration name is
 * turned into an element name, which is joined to the parent node's name to make the path read
 * from the store's root. No state is kept between calls.
 */
#include "controller/parametres/PersistanceInfosServeurAnnexe.h"

#include "framework/base/TypeInfo.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

String TPersistanceInfosServeurAnnexe::NomNoeudRepertoireData(TypeGenreApplicationQuorlane AApplication) {
  const String nomValeur = TypeInfo<TypeGenreApplicationQuorlane>()->NomValeur(AApplication);
  const size_t souligne = nomValeur.find(u'_');
  String nom(kPrefixeRepertoireData);
  // A name without an underscore is taken whole: "Relais" would give "REPERTOIREDATARELAIS".
  // Letters outside a to z pass unchanged.
  for (char16_t c : StringView(nomValeur).substr(souligne == String::npos ? 0 : souligne))
    nom += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  return nom;
}

String TPersistanceInfosServeurAnnexe::GetRepertoireData(const IPtr<IListePersistanceParametresApplicatif>& AListe,
                                                         TypeGenreApplicationQuorlane AApplication) {
  if (!AListe) return String();
  const IPtr<IPersistanceParametresApplicatif> persistance = AListe->GetPersistance(NDS_Application);
  if (!persistance) return String();
  // The path is made of the code's own names, never of outside text.
  return TXMLUtils::ValeurTexte(persistance->GetNodeRoot(),
                                String(kNoeudInfosServeurAnnexe) + u"/" + NomNoeudRepertoireData(AApplication), u"");
}

}  // namespace ql
