// Reading a verified SAML assertion of a WS-Federation provider for the
// identification of its user: the value of each user attribute from the
// claim the configuration names for it, and the user profiles the group
// claim designates. The unique identifier's claim is mandatory. The
// controller's flavour (ImplGestionnaireIdentificationWsFedCastellan.h)
// finds the user.
//
// (The CAS units hold an unrelated class of a similar name,
// TGestionnaireIdentificationSamlCas.)
#pragma once

#include <vector>

#include "controller/delegation/saml/I_InterpreteurSamlAssertion.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFed_RS_RevendicationObligatoireManquante_D,
                  u"La revendication obligatoire %0:d est manquante")
QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFed_RS_RevendicationManquante_D,
                  u"La revendication %:d obligatoire est manquante")
QL_RESOURCESTRING(ImplGestionnaireIdentificationWsFed_RS_Identifier2, u"TGestionnaireIdentificationSaml.Identifier2")

class TGestionnaireIdentificationSaml : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentificationSaml, TObjetInterfacable)

 public:
  // AJournal may be nil; the record is copied.
  TGestionnaireIdentificationSaml(IPtr<ICustomJournal> AJournal, const TypeParamAuthWsFed& AParamAuthWsFed);

  // The configuration names a claim for AAttribut.
  [[nodiscard]] bool EstAttributRenseigne(TypeAttributUtilisateurWsFed AAttribut) const;
  // The first value of the attribute's claim; empty when it is not
  // configured or absent, except for the unique identifier: then the
  // journal gets "La revendication obligatoire 0 est manquante" and an
  // Exception is raised.
  [[nodiscard]] String ValeurAttribut(IInterpreteurSamlAssertion& AInterpreteur,
                                      TypeAttributUtilisateurWsFed AAttribut) const;
  // All its values; an empty list counts as a missing claim.
  [[nodiscard]] std::vector<String> ValeursAttribut(IInterpreteurSamlAssertion& AInterpreteur,
                                                    TypeAttributUtilisateurWsFed AAttribut) const;
  // The profiles one of whose filter values equals (exactly) one of the
  // group claim's values; empty without a group claim.
  [[nodiscard]] virtual TypeProfilsUtilisateurCas ProfilsUtilisateur(IInterpreteurSamlAssertion& AInterpreteur) const;

  // Raises ENotSupportedException "TGestionnaireIdentificationSaml.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

  const TypeParamAuthWsFed& ParamAuthWsFed() const { return FParamAuthWsFed; }

 protected:
  const IPtr<ICustomJournal>& Journal() const { return FJournal; }
  void Journaliser(const String& ALigne) const;

 private:
  // The mandatory claim is missing: journals it and raises.
  [[noreturn]] void RevendicationManquante(TypeAttributUtilisateurWsFed AAttribut) const;

  const IPtr<ICustomJournal> FJournal;
  const TypeParamAuthWsFed FParamAuthWsFed;
  const TypeFiltresGroupes FFiltresGroupes;
};

}  // namespace ql
