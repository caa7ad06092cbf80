// TSWConfigurationLoginsServicesServeurLicences: the service class of the
// SOAP port ConfigurationLoginsServicesServeurLicences
// (I_SWConfigurationLoginsServicesServeurLicences.h). One object per call;
// it converts the hexadecimal storage forms back to the obfuscated login
// and password (EConvertError "Valeur héxadécimale incorrecte" for a
// malformed one) and remembers them, with save, in the data servers' table,
// respectively the secondary servers', of IMemorisationLoginsServices
// (required, from the server's extension dictionary), whose store refuses
// an empty service identifier with "ERREUR INTERNE : Mauvaise utilisation
// de MemoriserInfosLogin ()".
#pragma once

#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/soap/I_SWConfigurationLoginsServicesServeurLicences.h"
#include "controller/soap/SWInvokableClass.h"

namespace ql {

struct TComposantsSWConfigurationLoginsServicesServeurLicences {
  IPtr<IMemorisationLoginsServices> MemorisationLoginsServices;
};

class TSWConfigurationLoginsServicesServeurLicences final
    : public TImplemente<TSWInvokableClassAvec<TSWConfigurationLoginsServicesServeurLicences,
                                               TComposantsSWConfigurationLoginsServicesServeurLicences>,
                         ISWConfigurationLoginsServicesServeurLicences> {
  QL_CLASSE(TSWConfigurationLoginsServicesServeurLicences, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWConfigurationLoginsServicesServeurLicences
  void SetInfosLoginServiceServeurDonnees(const String& AIdentService, const String& ALogin,
                                          const String& AEmpreinte) override;
  void SetInfosLoginServiceServeurSecondaire(const String& AIdentService, const String& ALogin,
                                             const String& AEmpreinte) override;
};

}  // namespace ql
