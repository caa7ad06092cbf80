/*
 * Recognises a user from a challenge and its enciphered form by wrapping them in an information
 * object, handing it to the identification manager and copying the result into the caller's
 * variables. The manager does the recognising; this code only translates between its interfaces
 * and the out parameters.
 */
#include "controller/delegation/cas/LogueurCompletCas.h"

#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"

namespace ql {

bool TLogueurCompletCas::IdentifierUtilisateurCas(TypeGenreApplicationQuorlane AGenreClient,
                                                  const std::vector<uint8_t>& ADefi,
                                                  const std::vector<uint8_t>& ADefiChiffre,
                                                  TypeModeDeLogin AModeDeLogin, uint8_t& AGenreUtilisateur,
                                                  uint32_t& AIdentUtilisateur, uint32_t& AIdentUtilisateurBasePubliee,
                                                  String& AStrIdentiteClient, TypeSecretAuthentification& ASecretAuth,
                                                  String& AIdentifiantCas) {
  // Cleared before the first possible return, so that no value of an earlier call survives a
  // failure.
  AGenreUtilisateur = 0;
  AIdentUtilisateur = 0;
  AIdentUtilisateurBasePubliee = 0;
  AStrIdentiteClient.clear();
  ASecretAuth = TypeSecretAuthentification();
  AIdentifiantCas.clear();
  if (!FGestionnaireIdentificationIdCas) return false;
  const IPtr<IResultatIdentification> resultat = FGestionnaireIdentificationIdCas->Identifier(
      Creer<TInformationsIdentificationUtilisateurCas>(AGenreClient, AModeDeLogin, ADefi, ADefiChiffre));
  IPtr<IResultatIdentificationCas> cas;
  // A result of another kind is treated as no recognition. The out values are filled only past
  // this test, so they are never partly filled by a refused result.
  if (!Supports<IResultatIdentificationCas>(resultat, cas) || !cas) return false;
  AGenreUtilisateur = cas->GetGenreUtilisateur();
  AIdentUtilisateur = cas->GetIdentUtilisateurBaseDemandee();
  AIdentUtilisateurBasePubliee = cas->GetIdentUtilisateurBasePubliee();
  AStrIdentiteClient = cas->GetStrIdentite();
  ASecretAuth = cas->GetSecretAuth();
  AIdentifiantCas = cas->GetIdentifiantCas();
  return true;
}

}  // namespace ql
