#include "controller/servicesdistants/ServicesLoginControleur.h"

#include <utility>

namespace ql {

TServiceLoginQuorlane::TServiceLoginQuorlane(TListeProxiesServicesInvocables* AListeProxies,
                                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                             IPtr<IInterlocuteur> AInterlocuteur,
                                             IPtr<IGestionnaireLoginServeurQuorlane> AGestionnaireLogin,
                                             IPtr<ICustomJournal> AJournalJetons,
                                             IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaireLogin(std::move(AGestionnaireLogin)),
      FJournalJetons(std::move(AJournalJetons)),
      FMemorisationLoginsServices(std::move(AMemorisationLoginsServices)) {}

void TServiceLoginQuorlane::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginQuorlane::IID)); }

TServiceLoginQuorlaneAsyncCastellan::TServiceLoginQuorlaneAsyncCastellan(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, IPtr<TServiceLoginQuorlane> AServiceLogin,
    TGestionnaireInvocateursMultiplesCS* AInvocateurMultipleCS)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FServiceLogin(std::move(AServiceLogin)),
      FInvocateurMultipleCS(AInvocateurMultipleCS) {}

void TServiceLoginQuorlaneAsyncCastellan::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginQuorlaneAsync::IID));
}

TServiceLoginParTokenCastellan::TServiceLoginParTokenCastellan(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeurParTokenCastellan> AGestionnaireLogin,
    IPtr<ICustomJournal> AJournalJetons, IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaireLogin(std::move(AGestionnaireLogin)),
      FJournalJetons(std::move(AJournalJetons)),
      FDonneesLogin(std::move(ADonneesLogin)) {}

void TServiceLoginParTokenCastellan::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginParTokenCastellan::IID));
}

TServiceLoginParTokenCastellanAsync::TServiceLoginParTokenCastellanAsync(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FDonneesLogin(std::move(ADonneesLogin)) {}

void TServiceLoginParTokenCastellanAsync::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginParTokenCastellanAsync::IID));
}

TServiceSignalementCallbackPasserelle::TServiceSignalementCallbackPasserelle(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
    IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FCallbacksPasserelles(std::move(ACallbacksPasserelles)) {}

void TServiceSignalementCallbackPasserelle::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceSignalementCallbackPasserelle::IID));
}

TServiceGestionSecurisationCompte::TServiceGestionSecurisationCompte(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IAttente> AAttente)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FAttente(std::move(AAttente)) {}

void TServiceGestionSecurisationCompte::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceGestionSecurisationCompte::IID));
}

TServiceSecuriteServeurTCP::TServiceSecuriteServeurTCP(TListeProxiesServicesInvocables* AListeProxies,
                                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                       IPtr<IBlackListageServeurTCP> ABlackListage,
                                                       IPtr<IAdminJournalEvenement> AJournalAdmin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FBlackListage(std::move(ABlackListage)),
      FJournalAdmin(std::move(AJournalAdmin)) {}

void TServiceSecuriteServeurTCP::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceSecuriteServeurTCP::IID));
}

}  // namespace ql
