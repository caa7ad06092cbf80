#include "controller/servicesdistants/ServicesApplicationsControleur.h"

#include <utility>

namespace ql {

TServiceRecupBaseUtilisateurs::TServiceRecupBaseUtilisateurs(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)) {}

void TServiceRecupBaseUtilisateurs::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceRecupBaseUtilisateurs::IID));
}

TServiceProfilsMessagerie::TServiceProfilsMessagerie(TListeProxiesServicesInvocables* AListeProxies,
                                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                     IPtr<IGestionProfilsMessagerie> AGestionProfilsMessagerie)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionProfilsMessagerie(std::move(AGestionProfilsMessagerie)) {}

void TServiceProfilsMessagerie::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceProfilsMessagerie::IID));
}

TServiceFournisseurJournalEvenements::TServiceFournisseurJournalEvenements(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)) {}

void TServiceFournisseurJournalEvenements::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceFournisseurJournalEvenements::IID));
}

TServiceSystemeFichiersADistance::TServiceSystemeFichiersADistance(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
    IPtr<IPersistanceParametresApplicatif> APersistanceSociete)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FPersistanceSociete(std::move(APersistanceSociete)) {}

void TServiceSystemeFichiersADistance::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceSystemeFichiersADistance::IID));
}

TServiceCapaciteEnvoiMailServeur::TServiceCapaciteEnvoiMailServeur(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

void TServiceCapaciteEnvoiMailServeur::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceCapaciteEnvoiMailServeur::IID));
}

}  // namespace ql
