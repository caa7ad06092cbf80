/*
 * Each function answers for an identifier never set before it reads any value, then restores the
 * clear text into one local string and wipes that string before returning.
 */
#include "controller/servicesuti/utilisateurs/IdentifiantsSourcesUTI.h"

namespace ql {

bool IdSourceIdentifiantClairVide(const TypeLoginOffusque& AIdentifiant) {
  if (!AIdentifiant.EstDefinie()) return true;
  String clair = AIdentifiant.GetValeur();
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  return vide;
}

TypeLoginOffusque IdSourceIdentifiantDepuisClair(const TypeLoginOffusque& AIdentifiant) {
  if (!AIdentifiant.EstDefinie()) return TypeLoginOffusque(StringView());
  String clair = AIdentifiant.GetValeur();
  TypeLoginOffusque resultat(clair);
  EffacerTamponSecret(clair);
  return resultat;
}

}  // namespace ql
