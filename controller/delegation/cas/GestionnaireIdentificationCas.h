// The CAS identification managers: turning a validated CAS answer, or a
// client's proof that it knows a user's CAS identifier, into a user of the
// user base.
//
// TGestionnaireIdentificationSamlCas is the base of the managers of a
// validated answer; the controller's one finds the user carrying the CAS
// identifier and, at a first connection, the only user of that last and
// first name, on whom it records the identifier.
// TGestionnaireIdentificationCas recognises a client that enciphered a
// challenge with the key of exactly one user's CAS identifier.
#pragma once

#include "controller/delegation/cas/CASUtilitaire.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

class TXiUtilisateur;

QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_IdentifierSamlCas2,
                  u"TGestionnaireIdentificationSamlCas.Identifier2")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_IdentifierCas2, u"TGestionnaireIdentificationCas.Identifier2")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_UtilisateurNonTrouve,
                  u"L'utilisateur n'a pas été trouvé dans la base.")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_NonTrouveAvecIdCas_S,
                  u"L'utilisateur n'a pas été trouvé dans la base avec l'identifiant CAS \"%s\"")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_AucunHomonyme,
                  u"Aucun utilisateur avec les valeurs des champs \"nom\" et \"prénom\" n'a été trouvé dans la base")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_ModeIdProduitNonValable,
                  u"N'est pas une sélection \"mode de première connexion\" valable pour VELMORA")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_ModeNonImplemente,
                  u"Ce mode de première connexion n' pas encore implémenté")
QL_RESOURCESTRING(GestionnaireIdentificationCas_RS_Identite_SS, u"%s (%s)")

// "<display name in format 5> (<clear login>)" of the user ANumero.
String TexteIdentiteUtilisateurCas(const TXiUtilisateur& ATable, uint32_t ANumero);

class TGestionnaireIdentificationSamlCas : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentificationSamlCas, TObjetInterfacable)

 public:
  TGestionnaireIdentificationSamlCas(IPtr<ICustomJournal> AJournal, const TypeParamAuthCas& AParamAuthCas,
                                     const TGUID& AIdDelegation, const TGUID& AIdSourceIdentifiant)
      : TImplemente(true),
        FJournal(std::move(AJournal)),
        FParamAuthCas(AParamAuthCas),
        FIdDelegation(AIdDelegation),
        FIdSourceIdentifiant(AIdSourceIdentifiant) {}

  // Raises ENotSupportedException "TGestionnaireIdentificationSamlCas.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;
  [[nodiscard]] TypeParamAuthCas GetParamAuthCas() const { return FParamAuthCas; }

 protected:
  const IPtr<ICustomJournal>& Journal() const { return FJournal; }
  const TGUID& IdDelegation() const { return FIdDelegation; }
  const TGUID& IdSourceIdentifiant() const { return FIdSourceIdentifiant; }

 private:
  const IPtr<ICustomJournal> FJournal;
  const TypeParamAuthCas FParamAuthCas;
  const TGUID FIdDelegation;
  const TGUID FIdSourceIdentifiant;
};

// The controller's manager of a validated answer, on the current user base.
class TGestionnaireIdentificationSamlCasCastellan : public TGestionnaireIdentificationSamlCas {
  QL_CLASSE(TGestionnaireIdentificationSamlCasCastellan, TGestionnaireIdentificationSamlCas)

 public:
  TGestionnaireIdentificationSamlCasCastellan(IPtr<ICustomJournal> AJournal, const TypeParamAuthCas& AParamAuthCas,
                                              const TGUID& AIdDelegation, const TGUID& AIdSourceIdentifiant,
                                              IPtr<IGestionBaseUtilisateurs> AGestionBase)
      : TGestionnaireIdentificationSamlCas(std::move(AJournal), AParamAuthCas, AIdDelegation, AIdSourceIdentifiant),
        FGestionBase(std::move(AGestionBase)) {}

  // Expects IInformationsIdentificationUtilisateurSamlCas; answers an
  // IResultatIdentificationSamlCas, nothing (several homonyms), or raises a
  // TExceptionCas (or a plain Exception for the two modes it does not do).
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;

 private:
  const IPtr<IGestionBaseUtilisateurs> FGestionBase;
};

class TGestionnaireIdentificationCas : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentificationCas, TObjetInterfacable)

 public:
  explicit TGestionnaireIdentificationCas(IPtr<IGestionBaseUtilisateurs> AGestionBase)
      : TImplemente(true), FGestionBase(std::move(AGestionBase)) {}

  // Expects IInformationsIdentificationUtilisateurCas; an
  // IResultatIdentificationCas when exactly one user's CAS identifier
  // enciphers the challenge into the answer, else nothing.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // Raises ENotSupportedException "TGestionnaireIdentificationCas.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

 private:
  const IPtr<IGestionBaseUtilisateurs> FGestionBase;
};

}  // namespace ql
