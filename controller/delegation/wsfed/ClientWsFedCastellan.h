// The controller's WS-Federation client: the tokens are encrypted for the
// delegation's certificate, which it must have.
#pragma once

#include "controller/delegation/wsfed/ClientWsFed.h"

namespace ql {

QL_RESOURCESTRING(ClientWsFedCastellan_RS_CertificatObligatoire,
                  u"L'utilisation d'un certificat pour la délégation Ws-Federation est obligatoire.")

class TClientWsFedKX : public TClientWsFed {
  QL_CLASSE(TClientWsFedKX, TClientWsFed)

 public:
  // TClientWsFed's checks, then the encryption certificate's.
  TClientWsFedKX(const TypeParamAuthWsFed& AParamAuthWsFed, const TGUID& AIdParametres,
                 const TGUID& AIdSourceIdentifiant, IPtr<ICertificat> ACertificatChiffrement,
                 std::vector<IPtr<ICertificat>> ACertificatsSignature, TypeStatutContactServeur AStatutMetadata,
                 IPtr<ICustomJournal> AJournal, IPtr<IGestionnaireIdentification> AGestionnaireIdentification,
                 bool ATracesJeton);
};

}  // namespace ql
