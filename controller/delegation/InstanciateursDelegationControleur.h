// The controller's instantiators of the three delegation protocols (CAS,
// WS-Federation, SAML), which the composition root registers in the
// delegation factory. For now each holds what it is created with; creating
// configurations, delegations and identity-provider clients comes with them.
//
// The WS-Federation and SAML configurations share, class-wide, the manager
// of downloaded files and the special folders, given once at start
// (Initialiser) and released at the end (Nettoyer).
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/delegation/I_InstanciateursDelegation.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/journaux/JournalAppels.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_InstanciateurClientAuthentification.h"

namespace ql {

// What the configurations of one protocol share class-wide.
class TServicesParametresDelegation {
 public:
  void Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                   IPtr<IDossierSpecial> ADossierSpecial);
  // Releases both and notes "Nettoyer".
  void Nettoyer();
  IPtr<IGestionnaireMiseAjourFichiers> GetGestionnaireMiseAjourFichiers() const;
  IPtr<IDossierSpecial> GetDossierSpecial() const;
  TJournalAppels& JournalAppels() { return FAppels; }

  explicit TServicesParametresDelegation(std::string ANom) : FAppels(std::move(ANom)) {}

 private:
  IPtr<IGestionnaireMiseAjourFichiers> FGestionnaireMiseAjourFichiers;
  IPtr<IDossierSpecial> FDossierSpecial;
  TJournalAppels FAppels;
};

// The base of the delegation instantiators: the special folders.
class TInstanciateurDelegation : public TImplemente<TObjetInterfacable, IInstanciateurDelegationAuthentification> {
  QL_CLASSE(TInstanciateurDelegation, TObjetInterfacable)

 public:
  explicit TInstanciateurDelegation(IPtr<IDossierSpecial> ADossierSpecial)
      : TImplemente(true), FDossierSpecial(std::move(ADossierSpecial)) {}

 protected:
  IPtr<IDossierSpecial> FDossierSpecial;
};

// CAS.

class TInstanciateurParametresDelegationCas
    : public TImplemente<TObjetInterfacable, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationCas, TObjetInterfacable)

 public:
  TInstanciateurParametresDelegationCas() : TImplemente(true) {}
};

class TInstanciateurDelegationCas : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationCas, TInstanciateurDelegation)

 public:
  using TInstanciateurDelegation::TInstanciateurDelegation;
};

class TInstanciateurDelegationCasControleur : public TInstanciateurDelegationCas {
  QL_CLASSE(TInstanciateurDelegationCasControleur, TInstanciateurDelegationCas)

 public:
  using TInstanciateurDelegationCas::TInstanciateurDelegationCas;
};

// The CAS client of the heavy client: HTTP sessions, the wait, the user base
// and the global events it notifies through.
class TInstanciateurClientCasCastellan
    : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
  QL_CLASSE(TInstanciateurClientCasCastellan, TObjetInterfacable)

 public:
  TInstanciateurClientCasCastellan(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente,
                                   IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                   IPtr<IGestionGlobaleEvenements> AEvenements);

 private:
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionGlobaleEvenements> FEvenements;
};

// WS-Federation.

class TInstanciateurParametresDelegationWsFed
    : public TImplemente<TObjetInterfacable, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationWsFed, TObjetInterfacable)

 public:
  TInstanciateurParametresDelegationWsFed() : TImplemente(true) {}

  // The class-wide services of the WS-Federation configurations
  // ("ParametresDelegationWsFed.Nettoyer" in its log).
  static void Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                          IPtr<IDossierSpecial> ADossierSpecial) {
    Services().Initialiser(std::move(AGestionnaireMiseAjourFichiers), std::move(ADossierSpecial));
  }
  static void Nettoyer() { Services().Nettoyer(); }
  static TServicesParametresDelegation& Services();
};

class TInstanciateurParametresDelegationWsFedControleur : public TInstanciateurParametresDelegationWsFed {
  QL_CLASSE(TInstanciateurParametresDelegationWsFedControleur, TInstanciateurParametresDelegationWsFed)

 public:
  explicit TInstanciateurParametresDelegationWsFedControleur(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

class TInstanciateurDelegationWsFedControleur : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationWsFedControleur, TInstanciateurDelegation)

 public:
  TInstanciateurDelegationWsFedControleur(IPtr<IDossierSpecial> ADossierSpecial,
                                          IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TInstanciateurDelegation(std::move(ADossierSpecial)), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

class TInstanciateurClientWsFedCastellan
    : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
  QL_CLASSE(TInstanciateurClientWsFedCastellan, TObjetInterfacable)

 public:
  explicit TInstanciateurClientWsFedCastellan(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// SAML.

class TInstanciateurParametresDelegationSaml
    : public TImplemente<TObjetInterfacable, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationSaml, TObjetInterfacable)

 public:
  TInstanciateurParametresDelegationSaml() : TImplemente(true) {}

  // The class-wide services of the SAML configurations
  // ("ParametresDelegationSaml.Nettoyer" in its log).
  static void Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                          IPtr<IDossierSpecial> ADossierSpecial) {
    Services().Initialiser(std::move(AGestionnaireMiseAjourFichiers), std::move(ADossierSpecial));
  }
  static void Nettoyer() { Services().Nettoyer(); }
  static TServicesParametresDelegation& Services();
};

class TInstanciateurParametresDelegationSamlControleur : public TInstanciateurParametresDelegationSaml {
  QL_CLASSE(TInstanciateurParametresDelegationSamlControleur, TInstanciateurParametresDelegationSaml)

 public:
  explicit TInstanciateurParametresDelegationSamlControleur(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

class TInstanciateurDelegationSamlControleur : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationSamlControleur, TInstanciateurDelegation)

 public:
  TInstanciateurDelegationSamlControleur(IPtr<IDossierSpecial> ADossierSpecial,
                                         IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TInstanciateurDelegation(std::move(ADossierSpecial)), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

}  // namespace ql
