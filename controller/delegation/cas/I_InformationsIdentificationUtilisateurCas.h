// The CAS forms of the identification information and results: what a
// client proving its CAS identifier with a challenge sends, what a validated
// CAS answer holds, and who the user turned out to be.
//
// The pair over a validated answer has the names of the WS-Federation forms
// (security/login/I_IdentificationUtilisateur.h) with "Cas" after them: one
// namespace cannot hold both.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

struct IInformationsIdentificationUtilisateurCas : virtual IInformationsIdentificationUtilisateur {
  static constexpr TGUID IID = QL_GUID("{EAB0DAF1-2626-485B-B02E-0FF5B523FC19}");

  virtual std::vector<uint8_t> GetDefi() = 0;
  virtual std::vector<uint8_t> GetDefiChiffre() = 0;
};

struct IInformationsIdentificationUtilisateurSamlCas : virtual IInformationsIdentificationUtilisateur {
  static constexpr TGUID IID = QL_GUID("{2161508C-43EC-451A-81D4-4E9781835F35}");

  // The validated answer (a node of a document the object keeps alive).
  virtual TNoeudDOM GetValidation() = 0;
  // A SAML 1.1 answer (samlValidate), else a CAS 2.0 one.
  virtual bool GetSaml() = 0;
  virtual TypeGenreBaseDemandee GetGenreBaseDemandee() = 0;
  virtual String GetIdentifiantBase() = 0;
};

struct IResultatIdentificationCas : virtual IResultatIdentification {
  static constexpr TGUID IID = QL_GUID("{D3AEC566-91E5-4DC9-BFB7-440A8CA98018}");

  virtual String GetIdentifiantCas() = 0;
};

struct IResultatIdentificationSamlCas : virtual IResultatIdentification {
  static constexpr TGUID IID = QL_GUID("{9A11E48B-78CF-44FB-BC48-94A5744BB780}");

  // True when the identification did not succeed.
  virtual bool GetEchec() = 0;
};

}  // namespace ql
