// How the rest of the controller reaches the user-base services from a base,
// and the password generator bound to the base's security policy.
//
//   GetServiceServeurDonnees(*base)->ModifierPortTcpEcoute(numero, 8443);
#pragma once

#include "controller/baseutilisateurs/I_ServicesBaseUtilisateurs.h"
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

// A random password following the policy of AGenre in ABase: its minimum
// size and required kinds of character. Without base or without policy
// table: 8 characters, no required kind. Raises EExceptionArticleInexistant
// when the policy table has no record of AGenre.
TypeMotDePasseOffusque GenererMotDePasseSelonPolitique(const TBaseXiUTI* ABase, TypeGenreIndividuAuthentifiable AGenre);

}  // namespace ql
