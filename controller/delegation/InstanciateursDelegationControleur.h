// The controller's instantiators of the three delegation protocols (CAS,
// WS-Federation, SAML), which the composition root registers in the
// delegation factory. The CAS configurations, delegations and clients are
// made; the other instantiators hold what they are created with and make
// nothing (nil) until their protocol's classes come.
//
// The WS-Federation and SAML configurations share, class-wide, the manager
// of downloaded files and the special folders, given once at start
// (Initialiser) and released at the end (Nettoyer).
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "controller/delegation/cadre/InstanciateurDelegation.h"
#include "controller/delegation/saml/I_FournisseurUrlSecondaires.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/journaux/JournalAppels.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/authentification/I_GenreEspaceAdaptateur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_Attente.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "security/I_InstanciateurClientAuthentification.h"

namespace ql {

QL_RESOURCESTRING(InstanciateursDelegationControleur_RS_ClientWsFedImpossible,
                  u"Impossible de créer le client Ws-Federation")
QL_RESOURCESTRING(InstanciateursDelegationControleur_RS_CertificatObligatoireWsFed,
                  u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation Ws-Federation sur le "
                  u"client lourd")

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

// A protocol's parameter instantiator that has no configuration class yet.
class TInstanciateurParametresSansClasse
    : public TImplemente<TObjetInterfacable, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresSansClasse, TObjetInterfacable)

 public:
  TInstanciateurParametresSansClasse() : TImplemente(true) {}
  [[nodiscard]] IPtr<IParametresDelegationAuthentification> Instancier(const TGUID&, StringView,
                                                                      const TGUID&) override {
    return nullptr;
  }
};

// A protocol's delegation instantiator that has no delegation class yet.
class TInstanciateurDelegationSansClasse : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationSansClasse, TInstanciateurDelegation)

 public:
  using TInstanciateurDelegation::TInstanciateurDelegation;

 protected:
  [[nodiscard]] IPtr<TDelegationAuthentification> CreerDelegation(
      TypeDelegationClient, const IPtr<IParametresDelegationAuthentification>&,
      const IPtr<IParametresCommunDelegationAuthentification>&) override {
    return nullptr;
  }
};

// A protocol's client instantiator that has no client class yet.
class TInstanciateurClientSansClasse : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
  QL_CLASSE(TInstanciateurClientSansClasse, TObjetInterfacable)

 public:
  TInstanciateurClientSansClasse() : TImplemente(true) {}
  [[nodiscard]] TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>&,
                                                                  IPtr<ICustomJournal>) override {
    return nullptr;
  }
};

// CAS.

// Makes TParametresDelegationCas: for the factory, named ("CAS" when the
// name is empty) and given the space adapter it holds; for the class's
// registry entry (IInstanciateur), empty.
class TInstanciateurParametresDelegationCas
    : public TImplemente<TObjetInterfacable, IInstanciateur, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationCas, TObjetInterfacable)

 public:
  // Factory use.
  explicit TInstanciateurParametresDelegationCas(IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr)
      : TImplemente(true), FAdaptateur(std::move(AAdaptateur)) {}
  // Registry use: the class it instantiates.
  explicit TInstanciateurParametresDelegationCas(TClasse AClasse) : TImplemente(true), FClasse(AClasse) {}

  [[nodiscard]] IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, StringView ANom,
                                                                      const TGUID& AIdSourceIdentifiant) override;
  TObject* Instancier() override;
  IPtr<IInterface> InstancierInterface() override;

 private:
  TClasse FClasse = nullptr;
  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
};

// The CAS delegations: once made and decorated, each gets its SSO journal
// and the CAS client the factory makes for its client kind on the
// configuration and that journal (none without a client instantiator).
class TInstanciateurDelegationCas : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationCas, TInstanciateurDelegation)

 public:
  using TInstanciateurDelegation::TInstanciateurDelegation;

  // Raises what the client's creation raises; the delegation is then
  // dropped.
  [[nodiscard]] IPtr<IDelegationAuthentification> Instancier(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;
};

// The controller's CAS delegations: a TDelegationAuthentificationCas, which
// must have a certificate suiting its service address (the TLS contexts of
// the heavy clients sending their tickets are made on it).
class TInstanciateurDelegationCasControleur : public TInstanciateurDelegationCas {
  QL_CLASSE(TInstanciateurDelegationCasControleur, TInstanciateurDelegationCas)

 public:
  using TInstanciateurDelegationCas::TInstanciateurDelegationCas;

 protected:
  [[nodiscard]] IPtr<TDelegationAuthentification> CreerDelegation(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;
  // After the frame's decoration: raises without certificate or with one
  // that does not suit the service address; attaches the security-context
  // decoration on the certificate.
  void Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
               const IPtr<IParametresDelegationAuthentification>& AParametres) override;
};

// The CAS client of the heavy client (TClientCasKX): HTTP sessions, the
// wait, the user base and the global events it notifies through.
class TInstanciateurClientCasCastellan : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
  QL_CLASSE(TInstanciateurClientCasCastellan, TObjetInterfacable)

 public:
  TInstanciateurClientCasCastellan(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente,
                                   IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                   IPtr<IGestionGlobaleEvenements> AEvenements);

  // The client of a CAS configuration (IParametresDelegationAuthentificationCAS
  // required): its record and identifiers, the service address and the
  // certificate of its decorations (empty, nil without), AJournal, and the
  // controller's identification manager on the user base. Raises the
  // client's construction errors.
  [[nodiscard]] TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>& AParametres,
                                                                  IPtr<ICustomJournal> AJournal) override;

 private:
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionGlobaleEvenements> FEvenements;
};

// WS-Federation.

// Makes TParametresDelegationWsFed: for the factory, named ("ADFS" when the
// name is empty), given the space adapter it holds and the class-wide
// services; for the class's registry entry (IInstanciateur), empty and
// without services.
class TInstanciateurParametresDelegationWsFed
    : public TImplemente<TObjetInterfacable, IInstanciateur, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationWsFed, TObjetInterfacable)

 public:
  // Factory use.
  explicit TInstanciateurParametresDelegationWsFed(IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr)
      : TImplemente(true), FAdaptateur(std::move(AAdaptateur)) {}
  // Registry use: the class it instantiates.
  explicit TInstanciateurParametresDelegationWsFed(TClasse AClasse) : TImplemente(true), FClasse(AClasse) {}

  [[nodiscard]] IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, StringView ANom,
                                                                      const TGUID& AIdSourceIdentifiant) override;
  TObject* Instancier() override;
  IPtr<IInterface> InstancierInterface() override;

  // The class-wide services of the WS-Federation configurations
  // ("ParametresDelegationWsFed.Nettoyer" in its log).
  static void Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                          IPtr<IDossierSpecial> ADossierSpecial) {
    Services().Initialiser(std::move(AGestionnaireMiseAjourFichiers), std::move(ADossierSpecial));
  }
  static void Nettoyer() { Services().Nettoyer(); }
  static TServicesParametresDelegation& Services();

 protected:
  // Nothing here.
  virtual IPtr<IFournisseurUrlSecondaires> CreerFournisseurUrlSecondaires() { return nullptr; }

 private:
  TClasse FClasse = nullptr;
  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
};

// The controller's: each configuration's metadata also publish the
// secondary HTTP servers' reply addresses of the user base.
class TInstanciateurParametresDelegationWsFedControleur : public TInstanciateurParametresDelegationWsFed {
  QL_CLASSE(TInstanciateurParametresDelegationWsFedControleur, TInstanciateurParametresDelegationWsFed)

 public:
  explicit TInstanciateurParametresDelegationWsFedControleur(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 protected:
  IPtr<IFournisseurUrlSecondaires> CreerFournisseurUrlSecondaires() override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// The WS-Federation delegations: once made and decorated, each gets its SSO
// journal and the WS-Federation client the factory makes for its client
// kind, bound to the delegation's realm; another kind of client raises
// "Impossible de créer le client Ws-Federation".
class TInstanciateurDelegationWsFed : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationWsFed, TInstanciateurDelegation)

 public:
  using TInstanciateurDelegation::TInstanciateurDelegation;

  [[nodiscard]] IPtr<IDelegationAuthentification> Instancier(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;
};

// The controller's WS-Federation delegations:
// TDelegationAuthentificationWsFedControleur (the secondary servers'
// endpoints in its metadata), which must have a certificate suiting its
// service address.
class TInstanciateurDelegationWsFedControleur : public TInstanciateurDelegationWsFed {
  QL_CLASSE(TInstanciateurDelegationWsFedControleur, TInstanciateurDelegationWsFed)

 public:
  TInstanciateurDelegationWsFedControleur(IPtr<IDossierSpecial> ADossierSpecial,
                                          IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TInstanciateurDelegationWsFed(std::move(ADossierSpecial)), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 protected:
  [[nodiscard]] IPtr<TDelegationAuthentification> CreerDelegation(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;
  // After the frame's decoration: raises without certificate ("L'utilisation
  // d'un certificat est obligatoire pour utiliser la délégation
  // Ws-Federation sur le client lourd") or with one that does not suit the
  // service address ("Le certificat ne convient pas car il ne correspond pas
  // à l'url de service"); attaches the security-context decoration on it.
  void Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
               const IPtr<IParametresDelegationAuthentification>& AParametres) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// The WS-Federation client of the heavy client (TClientWsFedKX) on the user
// base.
class TInstanciateurClientWsFedCastellan : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
  QL_CLASSE(TInstanciateurClientWsFedCastellan, TObjetInterfacable)

 public:
  explicit TInstanciateurClientWsFedCastellan(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TImplemente(true), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

  // The client of a WS-Federation configuration
  // (IParametresDelegationAuthentificationWsFed required): its record,
  // identifiers, signing certificates and metadata state, the certificate of
  // its decoration as encryption certificate (nil without), AJournal, and
  // the controller's identification manager on the user base. Raises the
  // client's creation checks.
  [[nodiscard]] TObjetPossede<TClientAuthentification> Instancier(const IPtr<IParametresASDelegation>& AParametres,
                                                                  IPtr<ICustomJournal> AJournal) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// SAML.

// Makes TParametresDelegationSaml: for the factory, named and given the
// space adapter it holds, the class-wide services and the secondary-URL
// provider of GetFournisseurUrlSecondaires; for the class's registry entry
// (IInstanciateur), empty and without services.
class TInstanciateurParametresDelegationSaml
    : public TImplemente<TObjetInterfacable, IInstanciateur, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationSaml, TObjetInterfacable)

 public:
  // Factory use.
  explicit TInstanciateurParametresDelegationSaml(IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr)
      : TImplemente(true), FAdaptateur(std::move(AAdaptateur)) {}
  // Registry use: the class it instantiates.
  explicit TInstanciateurParametresDelegationSaml(TClasse AClasse) : TImplemente(true), FClasse(AClasse) {}

  [[nodiscard]] IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, StringView ANom,
                                                                      const TGUID& AIdSourceIdentifiant) override;
  TObject* Instancier() override;
  IPtr<IInterface> InstancierInterface() override;

  // The class-wide services of the SAML configurations
  // ("ParametresDelegationSaml.Nettoyer" in its log).
  static void Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                          IPtr<IDossierSpecial> ADossierSpecial) {
    Services().Initialiser(std::move(AGestionnaireMiseAjourFichiers), std::move(ADossierSpecial));
  }
  static void Nettoyer() { Services().Nettoyer(); }
  static TServicesParametresDelegation& Services();

 protected:
  // Nothing here.
  virtual IPtr<IFournisseurUrlSecondaires> GetFournisseurUrlSecondaires() { return nullptr; }

 private:
  TClasse FClasse = nullptr;
  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
};

// The controller's: each configuration gets the secondary HTTP servers'
// addresses of the user base.
class TInstanciateurParametresDelegationSamlControleur : public TInstanciateurParametresDelegationSaml {
  QL_CLASSE(TInstanciateurParametresDelegationSamlControleur, TInstanciateurParametresDelegationSaml)

 public:
  explicit TInstanciateurParametresDelegationSamlControleur(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 protected:
  IPtr<IFournisseurUrlSecondaires> GetFournisseurUrlSecondaires() override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// The controller's SAML delegations: a TDelegationAuthentificationSaml
// identifying by the configuration's unique identifier (SI_Saml) in the
// user base, which must have a certificate suiting its service address.
class TInstanciateurDelegationSamlControleur : public TInstanciateurDelegation {
  QL_CLASSE(TInstanciateurDelegationSamlControleur, TInstanciateurDelegation)

 public:
  TInstanciateurDelegationSamlControleur(IPtr<IDossierSpecial> ADossierSpecial,
                                         IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TInstanciateurDelegation(std::move(ADossierSpecial)), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 protected:
  // Raises what the delegation's construction raises.
  [[nodiscard]] IPtr<TDelegationAuthentification> CreerDelegation(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;
  // After the frame's decoration: raises without certificate or with one
  // that does not suit the service address; attaches the security-context
  // decoration on the certificate.
  void Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
               const IPtr<IParametresDelegationAuthentification>& AParametres) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

}  // namespace ql
