// The configuration of one CAS delegation as the controller keeps it: the
// common part of every configuration and one CAS settings record
// (TypeParamAuthCas). The holder stores it as an element of the settings
// file (the record's nodes after the common attributes); the App settings
// service exchanges its binary form: the common part, then one text, a "Cas"
// document holding the record's nodes.
//
// The binary form comes from a peer: the text must be one well-formed "Cas"
// document (anything after its root is refused with EReadError), and a
// filter of more than kNombreMaxValeursFiltreCas values is refused
// (EConvertError) before the record changes.
#pragma once

#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "framework/base/Classe.h"

namespace ql {

QL_RESOURCESTRING(ParametresDelegationCas_RS_DocumentCasIncorrect, u"Document Cas incorrect")

// The binary forms' text of a CAS record: one "Cas" document holding its
// nodes; reading raises EReadError "Document Cas incorrect" for a text that is
// not one well-formed "Cas" document, and the record's own errors.
String DocumentParamAuthCas(const TypeParamAuthCas& AParamAuthCas);
TypeParamAuthCas LireDocumentParamAuthCas(StringView ATexte, const TypeParamAuthCas& ADepart);

// The name a configuration created without one receives.
inline constexpr char16_t kNomParDefautParametresDelegationCas[] = u"CAS";

class TParametresDelegationCas
    : public TImplemente<TParametresDelegationAuthentification, IParametresDelegationAuthentificationCAS> {
  QL_CLASSE(TParametresDelegationCas, TParametresDelegationAuthentification)

 public:
  // The record at its defaults, the protocol daCAS.
  explicit TParametresDelegationCas(IPtr<IGenreEspaceAdaptateur> AAdaptateur);

  // ---- IParametresDelegationAuthentificationCAS ----
  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }
  void SetParamAuthCas(const TypeParamAuthCas& AParamAuthCas) override { FParamAuthCas = AParamAuthCas; }

  // ---- IFSTout ----
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // ---- IParametresDelegationAuthentification ----
  bool GetAccesInviteSansDelegation() override { return FParamAuthCas.AccesInviteSansCAS; }
  void SetAccesInviteSansDelegation(bool AValeur) override { FParamAuthCas.AccesInviteSansCAS = AValeur; }
  // With AComplet, the record's nodes follow the common part.
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override;
  // The record is read from the same element; in version 2 of the settings
  // the active flag is its "ActiverAuth" child (false when absent).
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override;
  bool EstLoginDirect() override { return FParamAuthCas.LoginDirect; }
  // Same settings: filters compared as sets of the same size, the mailed
  // errors as a subset of the other's.
  [[nodiscard]] bool EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  // The same CAS server: the same server address for two standard
  // configurations, the same login and validation addresses for two others.
  [[nodiscard]] bool Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) override;

 protected:
  void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) override;

 private:
  TypeParamAuthCas FParamAuthCas;
};

}  // namespace ql
