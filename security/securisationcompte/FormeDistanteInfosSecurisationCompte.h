// The remote form of TypeInfosSecurisationCompte: its fields in order, each
// obfuscated value as its block and mode (TFormeTrameValeurOffusquee). The
// record is declared as TypeInfosSecurisationCompte's remote form in
// Type_InfosSecurisationCompte.cpp; FormeTrameInfosSecurisationCompte.h
// converts between the two.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

struct TFormeDistanteInfosSecurisationCompte {
  TFormeTrameValeurOffusquee FLogin;
  String FNom;
  String FEmailOcculte;
  TypeActionsIHMSecurisationCompte FActions;
  TypeRaisonPersonnalisationMotDePasse FRaisonPersoMDP = RPMDP_MdpInitial;
  bool FReInitCodePINPossible = false;
  TFormeTrameValeurOffusquee FMotDePassePersonnalise;
  TypeModeGestionDoubleAuthentification FModeChoisi = MGDA_PasEncoreChoisi;
  TFormeTrameValeurOffusquee FCodePIN;
  TFormeTrameValeurOffusquee FCodeReinitPIN;
  TypeGenreSourceConnexion FGenreSourceConnexion = GSC_ClientLourd;
  TFormeTrameValeurOffusquee FIdentifiantSysteme;
  TFormeTrameValeurOffusquee FLibelleSysteme;
  TFormeTrameValeurOffusquee FLibelleSaisi;
  bool FAvecEnregistrementSource = false;
  bool FChangementStrategieImpose = false;
  TFormeTrameValeurOffusquee FJetonReconnexionDoubleAuth;
};
QL_ARTICLE(TFormeDistanteInfosSecurisationCompte, FLogin, FNom, FEmailOcculte, FActions, FRaisonPersoMDP,
           FReInitCodePINPossible, FMotDePassePersonnalise, FModeChoisi, FCodePIN, FCodeReinitPIN,
           FGenreSourceConnexion, FIdentifiantSysteme, FLibelleSysteme, FLibelleSaisi, FAvecEnregistrementSource,
           FChangementStrategieImpose, FJetonReconnexionDoubleAuth)

}  // namespace ql
