/*
 * Validates a response, then searches the user by the identity vector the validator returned, so
 * that no identity is looked up before the response is accepted.
 */
#include "controller/delegation/saml/IdentificationReponseSaml.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

IPtr<IResultatIdentification> IdentifierDepuisReponseSaml(const TContexteIdentificationSaml& AContexte,
                                                         std::string_view AReponse, int64_t AMaintenantUtcMs) {
  try {
    // Tested inside the try block, so an incomplete context is journalled like a refused response.
    if (AContexte.Demandes == nullptr || AContexte.AssertionsVues == nullptr || !AContexte.Identification)
      throw Exception(ChargerChaineRessource(IdentificationReponseSaml_RS_ContexteIncomplet));
    TValidateurReponseSaml validateur(AContexte.Parametres, *AContexte.Demandes, *AContexte.AssertionsVues,
                                      AContexte.Journal);
    const std::unique_ptr<TResultatAuthentification> authentification =
        validateur.Valider(AReponse, AMaintenantUtcMs);
    return AContexte.Identification->IdentifierDepuisVecteur(authentification->FVecteurIdentite);
  } catch (const Exception& e) {
    if (AContexte.Journal)
      AContexte.Journal->Ecrire(Format(IdentificationReponseSaml_RS_EchecLecture_SS, e.Message(), e.ClassName()));
    // Rethrows the same exception object, so callers still see its original class and message.
    throw;
  }
}

}  // namespace ql
