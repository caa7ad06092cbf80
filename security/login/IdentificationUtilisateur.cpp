/*
 * Finds the user of an identity vector by asking the configured methods in turn, and refuses
 * identification from an information object with an exception.
 */
#include "security/login/IdentificationUtilisateur.h"

#include "framework/base/Exception.h"

namespace ql {

IPtr<IResultatIdentification> TGestionnaireIdentification::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>&) {
  throw ENotSupportedException(ChargerChaineRessource(IdentificationUtilisateur_RS_GestionnaireIdentifier));
}

IPtr<IResultatIdentification> TGestionnaireIdentification::IdentifierDepuisVecteur(
    const TypeVecteurIdentite& AVecteur) {
  for (const IPtr<IMethodeIdentification>& methode : FMethodes) {
    // An exception from a method is not caught here, so it ends the search.
    if (IPtr<IResultatIdentification> resultat = methode->IdentifierDepuisVecteur(AVecteur)) return resultat;
  }
  // Also the answer for an empty list: nil means no method recognised the vector.
  return nullptr;
}

}  // namespace ql
