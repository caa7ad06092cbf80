// An EduConnect delegation configuration: a thin configuration holding an
// inner CAS configuration pointed at the maker's EduConnect hub, whether the
// establishment is a pilot, and the service addresses declared to the
// federation.
#pragma once

#include <vector>

#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "framework/base/Chaine.h"

namespace ql {

struct IParametresDelegationAuthentificationEduConnect : virtual IParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{D6A3F0B2-57C1-4E1D-9B6E-2C8E4A7F5D13}");

  // The inner CAS configuration; nil when the factory makes no CAS one.
  virtual IPtr<IParametresDelegationAuthentificationCAS> GetParametresCas() = 0;
  virtual std::vector<String> GetUrlsServiceDeclarees() = 0;
  // Always false.
  virtual bool GetReserveEduConnect() = 0;
  virtual bool GetPilote() = 0;
  virtual void SetPilote(bool APilote) = 0;
  // Appends one address (refused past kNombreMaxUrlsServiceDeclarees).
  virtual void AjouterUrlServiceDeclaree(StringView AUrl) = 0;
  // Replaces the list by a copy of AUrls (refused past the bound).
  virtual void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) = 0;
};

// The console's view of an EduConnect configuration.
struct IParametresASDelegationEduConnect : virtual IParametresASDelegation {
  static constexpr TGUID IID = QL_GUID("{3E9B7C41-0A26-4F8B-B5D3-61C2E8F04A97}");
  virtual std::vector<String> GetUrlsServiceDeclarees() = 0;
};

}  // namespace ql
