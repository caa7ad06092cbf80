// Sends one test mail with SMTP settings being edited, before they are
// saved: to the sender's own address, through the sending method that the
// sending-method manager builds for those settings. A profile never
// confirmed but complete is tested as it stands.
#pragma once

#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(TestParametresSMTP_RS_Objet_SS, u"Test d'envoi d'e-mail (%0:s, %1:s)")
QL_RESOURCESTRING(TestParametresSMTP_RS_CeciEstUnTest, u"Ceci est un test.")

class TTestParametresSMTP {
 public:
  explicit TTestParametresSMTP(IPtr<IInformationApplication> AInformationApplication)
      : FInformationApplication(std::move(AInformationApplication)) {}

  TypeParametresSmtp ParametresSmtp;
  TCustomTraceur* Traceur = nullptr;  // not owned
  IPtr<IGestionnaireMethodeEnvoiEMail> GestionnaireMethodeEnvoiEMail;

  // The result of the sending ("Test d'envoi d'e-mail (NomClient, product
  // and version)", a page saying "Ceci est un test."); every failure comes
  // back as an error result.
  [[nodiscard]] IPtr<IResultat> Tester(const IPtr<ICallbackEMail>& ACallback);

 private:
  IPtr<IInformationApplication> FInformationApplication;
};

}  // namespace ql
