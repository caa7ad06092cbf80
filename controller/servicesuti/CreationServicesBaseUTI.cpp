/*
 * Fills a user base's service list from a constant table that pairs each class name with a
 * function creating that class. The caller's objects are gathered into one context, the rights
 * check is installed on the list, and the table is then walked from top to bottom, each row
 * receiving the same context. Most rows share one template; a service whose constructor wants more
 * has its own lambda. Adding a service therefore means adding a row, with no change to the loop.
 */
#include "controller/servicesuti/CreationServicesBaseUTI.h"

#include <array>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "controller/servicesuti/groupes/ServiceGroupeUtilisateurs.h"
#include "controller/servicesuti/groupes/ServiceModeleAffectationUtilisateur.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicativeAsync.h"
#include "controller/servicesuti/references/ServicePaysBU.h"
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"
#include "controller/servicesuti/references/ServicesFamilleSousFamilleBU.h"
#include "controller/servicesuti/references/ServicesRegionVilleBU.h"
#include "controller/servicesuti/securite/ServiceGestionDoubleAuthentification.h"
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"
#include "controller/servicesuti/securite/ServiceSecurisationCompteBU.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurDonnees.h"
#include "controller/servicesuti/serveurs/ServiceEtatServeurSecondaire.h"
#include "controller/servicesuti/serveurs/ServiceLicenceServeur.h"
#include "controller/servicesuti/serveurs/ServiceModeleServeurDonnees.h"
#include "controller/servicesuti/serveurs/ServiceServeurDonnees.h"
#include "controller/servicesuti/serveurs/ServiceServeurDonneesAsync.h"
#include "controller/servicesuti/serveurs/ServiceServeurSecondaire.h"
#include "controller/servicesuti/utilisateurs/ServiceIdSourceIdentifiant.h"
#include "controller/servicesuti/utilisateurs/ServiceImportBaseUtilisateurs.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurAsync.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateurServeurDonnees.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql {

namespace {

// A service of the frame, created on the list, the base and its database.
template <class T>
void CreerServiceCreationUTI(const TypeContexteCreationServicesUTI& AContexte) {
  // The returned service is not kept here, since its creation already declares it on the list.
  // This template suits a class created from exactly these three arguments, in this order; a class
  // that needs more gets its own creator in the table. Each instantiation has the signature of
  // TypeLigneServiceBaseUTI::Creer, so its address fits a row directly.
  static_cast<void>(CreerService<T>(AContexte.Services, AContexte.Base, AContexte.NetBase));
}

// The size is written out and must follow the rows. One row too many does not compile, but one too
// few does: with 30 rows in an array of 31, the last entry keeps the null Creer of its default
// initialiser and the loop skips it without a word. The rows stand in alphabetical order of class
// name, and that is also the order of creation, so moving a row changes when its service is made.
constexpr std::array<TypeLigneServiceBaseUTI, 31> kLignesServicesBaseUTI{{
    {u"TServiceAffectationUtilisateur", &CreerServiceCreationUTI<TServiceAffectationUtilisateur>},
    {u"TServiceCompteExpediteur", &CreerServiceCreationUTI<TServiceCompteExpediteur>},
    {u"TServiceCompteExpediteurAsync", &CreerServiceCreationUTI<TServiceCompteExpediteurAsync>},
    {u"TServiceEtatServeurDonnees", &CreerServiceCreationUTI<TServiceEtatServeurDonnees>},
    {u"TServiceEtatServeurSecondaire", &CreerServiceCreationUTI<TServiceEtatServeurSecondaire>},
    {u"TServiceFamilleBU", &CreerServiceCreationUTI<TServiceFamilleBU>},
    {u"TServiceGestionDoubleAuthentification", &CreerServiceCreationUTI<TServiceGestionDoubleAuthentification>},
    {u"TServiceGroupeUtilisateurs", &CreerServiceCreationUTI<TServiceGroupeUtilisateurs>},
    {u"TServiceIdSourceIdentifiant", &CreerServiceCreationUTI<TServiceIdSourceIdentifiant>},
    {u"TServiceImportBaseUtilisateurs", &CreerServiceCreationUTI<TServiceImportBaseUtilisateurs>},
    {u"TServiceInformationsExpediteur", &CreerServiceCreationUTI<TServiceInformationsExpediteur>},
    {u"TServiceInformationsExpediteurAsync", &CreerServiceCreationUTI<TServiceInformationsExpediteurAsync>},
    {u"TServiceLicenceServeur", &CreerServiceCreationUTI<TServiceLicenceServeur>},
    {u"TServiceModeleAffectationUtilisateur", &CreerServiceCreationUTI<TServiceModeleAffectationUtilisateur>},
    {u"TServiceModeleServeurDonnees", &CreerServiceCreationUTI<TServiceModeleServeurDonnees>},
    {u"TServiceNotificationApplicative", &CreerServiceCreationUTI<TServiceNotificationApplicative>},
    {u"TServiceNotificationApplicativeAsync", &CreerServiceCreationUTI<TServiceNotificationApplicativeAsync>},
    {u"TServicePaysBU", &CreerServiceCreationUTI<TServicePaysBU>},
    {u"TServicePolitiqueSecurite", &CreerServiceCreationUTI<TServicePolitiqueSecurite>},
    {u"TServiceRegionBU", &CreerServiceCreationUTI<TServiceRegionBU>},
    {u"TServiceRelationFamilleBU", &CreerServiceCreationUTI<TServiceRelationFamilleBU>},
    {u"TServiceSecurisationCompteBU",
     [](const TypeContexteCreationServicesUTI& AContexte) {
       // Written apart from the template for the two extra arguments, the invokers' factory and
       // the mail sender. The lambda must stay without captures: only then does it convert to the
       // plain function pointer of the row, so whatever it needs has to come through AContexte.
       static_cast<void>(CreerService<TServiceSecurisationCompteBU>(AContexte.Services, AContexte.Base,
                                                                    AContexte.NetBase, AContexte.Fabrique,
                                                                    AContexte.EnvoiMail));
     }},
    {u"TServiceServeurDonnees", &CreerServiceCreationUTI<TServiceServeurDonnees>},
    {u"TServiceServeurDonneesAsync", &CreerServiceCreationUTI<TServiceServeurDonneesAsync>},
    {u"TServiceServeurSecondaire", &CreerServiceCreationUTI<TServiceServeurSecondaire>},
    {u"TServiceSousFamilleBU", &CreerServiceCreationUTI<TServiceSousFamilleBU>},
    {u"TServiceUtilisateur", &CreerServiceCreationUTI<TServiceUtilisateur>},
    {u"TServiceUtilisateurAsync", &CreerServiceCreationUTI<TServiceUtilisateurAsync>},
    {u"TServiceUtilisateurServeurDonnees", &CreerServiceCreationUTI<TServiceUtilisateurServeurDonnees>},
    {u"TServiceUtilisateurServeurDonneesAsync", &CreerServiceCreationUTI<TServiceUtilisateurServeurDonneesAsync>},
    {u"TServiceVilleBU", &CreerServiceCreationUTI<TServiceVilleBU>},
}};

}  // namespace

// The span views the constant table, which lives as long as the program, so callers may keep it
// and need not copy the rows.
std::span<const TypeLigneServiceBaseUTI> LignesServicesBaseUtilisateurs() { return kLignesServicesBaseUTI; }

// AServices and ABase must not be null: both are dereferenced before any service exists. The
// rights check is set before the first creation, so no service made here is ever on the list
// without it.
void CreerServicesBaseUtilisateurs(TListeProxiesServicesInvocables* AServices, TBaseXiUTI* ABase, TNetBase* ANetBase,
                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                   IPtr<IGestionEnvoiMail> AEnvoiMail) {
  // The list refuses, before the method runs, a call whose session lacks
  // the right the operation declares.
  AServices->SetVerificateurDroits(Creer<TVerificateurDroitsBaseUTI>(ABase->GetAccesseurSessionCourante()));
  // The values follow the field order of the context structure, which has to change together with
  // this line. After the moves AFabrique and AEnvoiMail are empty, so later code must read them
  // from contexte. It is a local passed by const reference: a service that needs these objects
  // longer has to hold its own reference, not the context's address.
  const TypeContexteCreationServicesUTI contexte{AServices, ABase, ANetBase, std::move(AFabrique),
                                                 std::move(AEnvoiMail)};
  // Nothing is caught here, so a creator that throws ends the walk: if the 22nd row fails, the 21
  // services before it remain and the 9 rows after it are not tried.
  for (const TypeLigneServiceBaseUTI& ligne : kLignesServicesBaseUTI)
    if (ligne.Creer != nullptr) ligne.Creer(contexte);
}

}  // namespace ql
