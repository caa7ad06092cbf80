#include "controller/servicesdistants/ServicesLoginControleur.h"

#include <utility>

#include "framework/base/Exception.h"

namespace ql {

namespace {

// The own-method login service serves no token yet: it refuses as a
// local-only service refuses every call.
[[noreturn]] void LeverRefusServiceLogin() {
  throw Exception(ChargerChaineRessource(ProxyServiceInvocable_RS_InvocationADistanceInterdite));
}

}  // namespace

TServiceLoginQuorlaneAsyncCastellan::TServiceLoginQuorlaneAsyncCastellan(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> /*AFournisseurSession*/,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, IPtr<TServiceLoginQuorlane> ALoginQuorlane,
    TGestionnaireInvocateursMultiplesCS* AInvocateursMultiples)
    : TServiceLoginQuorlaneAsync(AListeProxies, std::move(AFabriqueInvocateurs)),
      FDependances(std::move(ALoginQuorlane), AInvocateursMultiples) {}

void TServiceLoginQuorlaneAsyncCastellan::CreerSessionUtilisateurHttp(
    uint8_t /*AGenreUtilisateur*/, uint32_t /*AIdentUtilisateur*/, TypeStatutConnexion /*AStatutDemande*/,
    TypeStatutConnexion /*AStatut*/, TypeProtocoleLogin /*AProtocole*/, uint32_t /*ANumeroSessionHttp*/,
    const TGUID& /*AIdSessionUtilisateur*/, const String& /*ANomEspace*/,
    const IPtr<ICallbackCreationSessionUtilisateurHttp>& ACallback) {
  // An Exception is the creation's failure, told to the caller; anything
  // else raised passes through.
  try {
    LeverRefusServiceLogin();
  } catch (const Exception& e) {
    if (ACallback) ACallback->SurErreurCreationSessionHttp(e.Message());
  }
}

void TServiceLoginQuorlaneAsyncCastellan::FermerSessionUtilisateurDId(const TGUID& /*AJetonLogin*/) {
  LeverRefusServiceLogin();
}

}  // namespace ql
