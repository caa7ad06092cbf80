// The base of the CAS login sequences: besides the common login sequence,
// the step that recognises a client proving, by a challenge, that it knows
// a user's CAS identifier (TGestionnaireIdentificationCas).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "security/LogueurComplet.h"
#include "security/login/I_IdentificationUtilisateur.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

class TLogueurCompletCas : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletCas, TLogueurComplet)

 public:
  TLogueurCompletCas(std::unique_ptr<TLogueurElementaire> ALogueurElementaire,
                     IPtr<IGestionnaireIdentification> AGestionnaireIdentificationIdCas)
      : TLogueurComplet(std::move(ALogueurElementaire)),
        FGestionnaireIdentificationIdCas(std::move(AGestionnaireIdentificationIdCas)) {}

  // Empties the out values, then asks the identification manager with the
  // challenge and its enciphered form. True with the user recognised (kind,
  // numbers, identity, secret and CAS identifier filled); false, the out
  // values empty, when none is (or without manager).
  [[nodiscard]] bool IdentifierUtilisateurCas(TypeGenreApplicationQuorlane AGenreClient,
                                              const std::vector<uint8_t>& ADefi,
                                              const std::vector<uint8_t>& ADefiChiffre, TypeModeDeLogin AModeDeLogin,
                                              uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateur,
                                              uint32_t& AIdentUtilisateurBasePubliee, String& AStrIdentiteClient,
                                              TypeSecretAuthentification& ASecretAuth, String& AIdentifiantCas);

 private:
  IPtr<IGestionnaireIdentification> FGestionnaireIdentificationIdCas;
};

}  // namespace ql
