#include "controller/application/InfosSurveillanceCastellan.h"

namespace ql {

TInfosSurveillanceCastellan::TInfosSurveillanceCastellan(
    IPtr<IInformationApplication> AInformation, IPtr<IGestionBaseBBEE> AGestionBaseBBEE,
    IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FGestionBaseBBEE(std::move(AGestionBaseBBEE)),
      FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
      FCertificats(std::move(ACertificats)) {}

}  // namespace ql
