// How the rest of the controller reaches the user-base services from a base
// (one getter per service others use; GetServiceBaseUTI<I> for the rest),
// and the password generator bound to the base's security policy. The
// user-base manager itself is the process's extension
// (GetExtension<IGestionNetBaseUtilisateurs>(nil allowed)).
//
//   GetServiceServeurDonnees(*base)->ModifierPortTcpEcoute(numero, 8443);
#pragma once

#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "data/bases/BaseXi.h"
#include "framework/objets/Interface.h"
#include "security/droits/Type_GenresDroits.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"

namespace ql {

class TBaseXiUTI;

// The service I registered in ABase's services; raises
// EProxyNonRecense_GraveNePasIgnorer "Service non recensé {…}" when the base
// has none.
template <class I>
IPtr<I> GetServiceBaseUTI(const TBaseXi& ABase) {
  return Interroger<I>(ABase.GetServiceObligatoire(I::IID));
}

inline IPtr<IServiceServeurDonnees> GetServiceServeurDonnees(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceServeurDonnees>(ABase);
}
inline IPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceServeurSecondaire>(ABase);
}
inline IPtr<IServiceUtilisateur> GetServiceUtilisateur(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceUtilisateur>(ABase);
}
inline IPtr<IServiceGroupeUtilisateurs> GetServiceGroupeUtilisateurs(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceGroupeUtilisateurs>(ABase);
}
inline IPtr<IServiceAffectationUtilisateur> GetServiceAffectationUtilisateur(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceAffectationUtilisateur>(ABase);
}
inline IPtr<IServiceModeleAffectationUtilisateur> GetServiceModeleAffectationUtilisateur(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceModeleAffectationUtilisateur>(ABase);
}
inline IPtr<IServiceModeleServeurDonnees> GetServiceModeleServeurDonnees(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceModeleServeurDonnees>(ABase);
}
inline IPtr<IServiceUtilisateurServeurDonnees> GetServiceUtilisateurServeurDonnees(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceUtilisateurServeurDonnees>(ABase);
}
inline IPtr<IServiceFamilleBU> GetServiceFamilleBU(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceFamilleBU>(ABase);
}
inline IPtr<IServiceRelationFamilleBU> GetServiceRelationFamilleBU(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceRelationFamilleBU>(ABase);
}
inline IPtr<IServiceNotificationApplicative> GetServiceNotificationApplicative(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceNotificationApplicative>(ABase);
}
inline IPtr<IServiceInformationsExpediteur> GetServiceInformationsExpediteur(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceInformationsExpediteur>(ABase);
}
inline IPtr<IServiceIdSourceIdentifiant> GetServiceIdSourceIdentifiant(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceIdSourceIdentifiant>(ABase);
}
inline IPtr<IServiceGestionDoubleAuthentification> GetServiceGestionDoubleAuthentification(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServiceGestionDoubleAuthentification>(ABase);
}
inline IPtr<IServicePolitiqueSecurite> GetServicePolitiqueSecurite(const TBaseXi& ABase) {
  return GetServiceBaseUTI<IServicePolitiqueSecurite>(ABase);
}

// A random password following the policy of AGenre in ABase: its minimum
// size, never below 8 characters, and its required kinds of character.
// Without base or without policy table: 8 characters, no required kind.
// Raises EExceptionArticleInexistant when the policy table has no record of
// AGenre.
TypeMotDePasseOffusque GenererMotDePasseSelonPolitique(const TBaseXiUTI* ABase, TypeGenreIndividuAuthentifiable AGenre);

}  // namespace ql
