// The contract of the SOAP port GestionCAS: the CAS configurations of the
// controller's authentication delegation read, created and edited, with the
// addresses the console shows computed from the service address, and the
// ENT configuration models (none in the controller). Activation, deletion,
// login modes and spaces are the overview port's
// (I_SWGestionDelegationsAuthentification.h).
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

// In their own namespace: the auxiliary's records of the same names
// (I_AuxSWGestionDelegations.h) are the controller's side of these.
namespace sw_delegations {

QL_ENUMERATION(TypeAttributUtilisateurCASSvcW, AUC_Login, AUC_Categories, AUC_Nom, AUC_Prenom, AUC_DateNaissance,
               AUC_CodePostal, AUC_IdProduit)
QL_ENUMERATION(TypeModePremiereConnexionCasSvcW, MPC_ChercherParIdentite, MPC_ChercherParIdProduit, MPC_DoubleAuth,
               MPC_RefuserAcces)

// One space's categories, separated by ";".
class TCorrespEspaceCategories : public TRemotable {
  QL_CLASSE(TCorrespEspaceCategories, TRemotable)

 public:
  int32_t Espace = 0;
  String Categories;
};
QL_ARTICLE(TCorrespEspaceCategories, Espace, Categories)

// The name of the CAS attribute that carries one user datum.
class TAttributCAS : public TRemotable {
  QL_CLASSE(TAttributCAS, TRemotable)

 public:
  TypeAttributUtilisateurCASSvcW Genre = AUC_Login;
  String Nom;
};
QL_ARTICLE(TAttributCAS, Genre, Nom)

class TModeleConfigENT : public TRemotable {
  QL_CLASSE(TModeleConfigENT, TRemotable)

 public:
  uint32_t IDModeleConfig = 0;
  String Libelle;
  String Description;
  String URLDocumentation;
};
QL_ARTICLE(TModeleConfigENT, IDModeleConfig, Libelle, Description, URLDocumentation)

using TArrayOfCorrespEspaceCategories = std::vector<std::unique_ptr<TCorrespEspaceCategories>>;
using TArrayOfAttributCAS = std::vector<std::unique_ptr<TAttributCAS>>;
using TArrayOfModeleConfigENT = std::vector<std::unique_ptr<TModeleConfigENT>>;

// A CAS configuration. The authentication, validation, client and direct
// access addresses, the guest address and ActivationLogs are computed on
// reading and ignored on writing.
class TParametresCAS : public TRemotable {
  QL_CLASSE(TParametresCAS, TRemotable)

 public:
  bool ConfigStandard = false;
  String URLServeurCAS;
  String URLAuthentificationCAS;
  String URLValidationCAS;
  String Perso_URLLoginCas;
  String Perso_URLValidationCas;
  String URLClientCAS;
  bool AccesDirectAuxEspaces = false;
  bool AccesDirectToutLeTemps = false;
  bool AccesDirectPasDeReponse = false;
  String URLAccesDirect;
  bool AccesInviteSansCAS = false;
  String URLAccesInviteSansCAS;
  bool ActivationLogs = false;
  TArrayOfCorrespEspaceCategories CorrespondancesEspacesCategories;
  TArrayOfAttributCAS AttributsCAS;
  bool UtiliserAttributLogin = false;
  TypeModePremiereConnexionCasSvcW ModePremiereConnexion = MPC_ChercherParIdentite;
  bool ModelePersonnalise = false;
  uint32_t IDModeleConfig = 0;
  bool ActiverEmail = false;
  String AdresseEmail;
};
QL_ARTICLE(TParametresCAS, ConfigStandard, URLServeurCAS, URLAuthentificationCAS, URLValidationCAS, Perso_URLLoginCas,
           Perso_URLValidationCas, URLClientCAS, AccesDirectAuxEspaces, AccesDirectToutLeTemps,
           AccesDirectPasDeReponse, URLAccesDirect, AccesInviteSansCAS, URLAccesInviteSansCAS, ActivationLogs,
           CorrespondancesEspacesCategories, AttributsCAS, UtiliserAttributLogin, ModePremiereConnexion,
           ModelePersonnalise, IDModeleConfig, ActiverEmail, AdresseEmail)

}  // namespace sw_delegations

struct ISWGestionCAS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A3F1C8D2-5B7E-4E19-9C64-0D82B7E5F1A4}");

  // New objects, freed by the run time once encoded.
  virtual sw_delegations::TParametresCAS* GetParametresCAS(const String& AIdParametres) = 0;
  virtual sw_delegations::TParametresCAS* InitialiserParametresCASPourCreation() = 0;
  virtual String CreerParametresCAS(const String& ANom, sw_delegations::TParametresCAS* AParametresCAS) = 0;
  virtual void SetParametresCAS(const String& AIdParametres, const String& ANom,
                                sw_delegations::TParametresCAS* AParametresCAS) = 0;
  virtual sw_delegations::TArrayOfModeleConfigENT GetModelesConfigENT(const String& AIdParametres) = 0;
  virtual void AppliquerModeleConfigENT(const String& AIdParametres, uint32_t AIdModele) = 0;
  virtual sw_delegations::TParametresCAS* GetModeleConfigCAS(const String& AIdParametres, uint32_t AIdModele) = 0;
  virtual void MAJModelesConfigENT() = 0;
  virtual void SetURLServeurCAS(const String& AIdParametres, const String& AURLServeurCAS) = 0;
};
QL_SERVICE_INVOCABLE(ISWGestionCAS, (GetParametresCAS, "AIdParametres"), (InitialiserParametresCASPourCreation),
                     (CreerParametresCAS, "ANom, AParametresCAS"),
                     (SetParametresCAS, "AIdParametres, ANom, AParametresCAS"),
                     (GetModelesConfigENT, "AIdParametres"), (AppliquerModeleConfigENT, "AIdParametres, AIdModele"),
                     (GetModeleConfigCAS, "AIdParametres, AIdModele"), (MAJModelesConfigENT),
                     (SetURLServeurCAS, "AIdParametres, AURLServeurCAS"))

// Every operation needs a super administrator.
QL_DROITS_SERVICE_INVOCABLE(ISWGestionCAS,
    (GetParametresCAS, DroitNiveau(nasSuperAdministrateur)),
    (InitialiserParametresCASPourCreation, DroitNiveau(nasSuperAdministrateur)),
    (CreerParametresCAS, DroitNiveau(nasSuperAdministrateur)),
    (SetParametresCAS, DroitNiveau(nasSuperAdministrateur)),
    (GetModelesConfigENT, DroitNiveau(nasSuperAdministrateur)),
    (AppliquerModeleConfigENT, DroitNiveau(nasSuperAdministrateur)),
    (GetModeleConfigCAS, DroitNiveau(nasSuperAdministrateur)),
    (MAJModelesConfigENT, DroitNiveau(nasSuperAdministrateur)),
    (SetURLServeurCAS, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
