/*
 * Adds one condition to the base client's construction: an encryption certificate must be present.
 */
#include "controller/delegation/wsfed/ClientWsFedCastellan.h"

#include <utility>

#include "framework/base/Exception.h"

namespace ql {

// ACertificatChiffrement is copied to the base, unlike the moved arguments, because the body tests
// it afterwards; a move would leave it empty and refuse valid configurations. When several
// conditions fail, the base's error is the one raised.
TClientWsFedKX::TClientWsFedKX(const TypeParamAuthWsFed& AParamAuthWsFed, const TGUID& AIdParametres,
                               const TGUID& AIdSourceIdentifiant, IPtr<ICertificat> ACertificatChiffrement,
                               std::vector<IPtr<ICertificat>> ACertificatsSignature,
                               TypeStatutContactServeur AStatutMetadata, IPtr<ICustomJournal> AJournal,
                               IPtr<IGestionnaireIdentification> AGestionnaireIdentification, bool ATracesJeton)
    : TClientWsFed(AParamAuthWsFed, AIdParametres, AIdSourceIdentifiant, ACertificatChiffrement,
                   std::move(ACertificatsSignature), AStatutMetadata, std::move(AJournal),
                   std::move(AGestionnaireIdentification), ATracesJeton) {
  if (!ACertificatChiffrement) throw Exception(ChargerChaineRessource(ClientWsFedCastellan_RS_CertificatObligatoire));
}

}  // namespace ql
