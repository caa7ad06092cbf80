/*
 * Builds the console's view of the SAML delegation and its parameter sets, and moves both through
 * the binary formatter. A server-side parameter set is first copied into a plain value structure,
 * which the console object then holds with the common fields of its base. Each Serialiser and its
 * Deserialiser form a pair that must handle the same fields in the same order, base data first.
 */
#include "security/delegation/DelegationSamlAS.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"

namespace ql {

namespace {

// The constant object below runs this constructor during static initialisation, so both classes
// have their meta-information declared without an explicit call from elsewhere.
struct TInitialisationDelegationSamlAS {
  TInitialisationDelegationSamlAS() {
    QL_DECLARER_META_INFO_CLASSE(TDelegationSamlAS);
    QL_DECLARER_META_INFO_CLASSE(TParametresASDelegationSaml);
  }
} const InitialisationDelegationSamlAS;

TypeValeursParametresSaml ValeursDeParametresSaml(const IPtr<IParametresASDelegation>& AParametres) {
  IPtr<IParametresDelegationAuthentificationSaml> saml;
  if (!Supports<IParametresDelegationAuthentificationSaml>(AParametres, saml)) LeverErreurInterfaceNonSupportee();
  TypeValeursParametresSaml valeurs;
  // The address comes from a decoration attached to the object and not from the SAML interface, so
  // its absence gives an empty text and no error. FDrapeauComplementaire is not copied and keeps
  // its default, false.
  valeurs.UrlDeService = UrlDeServiceDecoree(AParametres.Get());
  valeurs.UrlLogin = saml->GetUrlLogin();
  valeurs.URLMetadataServeur = saml->GetUrlMetadataServeur();
  valeurs.IdentifiantUnique = saml->GetIdentifiantUnique();
  valeurs.StatutContactServeur = saml->GetStatutMetadata();
  valeurs.LoginDirect = saml->GetLoginDirect();
  valeurs.LoginDirectToutLeTemps = saml->GetLoginDirectToutLeTemps();
  valeurs.LoginDirectPasDeReponse = saml->GetLoginDirectPasDeReponse();
  valeurs.Claims = saml->GetClaims();
  return valeurs;
}

}  // namespace

// ---- TDelegationSamlAS ----

TDelegationSamlAS::TDelegationSamlAS(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}

TDelegationSamlAS::TDelegationSamlAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin,
                                     const TypeOrdinauxEspaces& AEspaces,
                                     std::vector<IPtr<IParametresASDelegation>> AParametres)
    : TImplemente(AModesDeLogin, AEspaces, false, std::move(AParametres)), FUrlPubliqueModele(AUrlPubliqueModele) {
  SetProtocole(daSAML, true);
}

void TDelegationSamlAS::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Serialiser(AFormateur, AFormat);
  // Written after the base's data; Deserialiser must read it at the same place.
  AFormateur.EcrireString(FUrlPubliqueModele);
}

void TDelegationSamlAS::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Deserialiser(AFormateur, AFormat);
  FUrlPubliqueModele = AFormateur.LireString();
}

// ---- TParametresASDelegationSaml ----

TParametresASDelegationSaml::TParametresASDelegationSaml(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// The SAML values are extracted while the arguments are evaluated, before the base is built, so an
// object without the SAML interface raises before any construction starts.
TParametresASDelegationSaml::TParametresASDelegationSaml(const IPtr<IParametresASDelegation>& AParametres)
    : TParametresASDelegationSaml(AParametres, ValeursDeParametresSaml(AParametres)) {}

// ACommuns is dereferenced at once for the base's fields and must not be null. It is only read
// here and not kept by this class, whose SAML values come solely from AValeurs.
TParametresASDelegationSaml::TParametresASDelegationSaml(const IPtr<IParametresASDelegation>& ACommuns,
                                                         TypeValeursParametresSaml AValeurs)
    : TImplemente(ACommuns->GetIdentifiant(), ACommuns->GetNom(), ACommuns->GetGenre(), ACommuns->GetRenseigne(),
                  ACommuns->GetModesDeLogin(), ACommuns->GetEspaces()),
      FValeurs(std::move(AValeurs)) {}

// The fields carry no names or tags here, so their order is the format: adding, removing or
// swapping one requires the same change in Deserialiser, and both ends of the exchange must agree.
void TParametresASDelegationSaml::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireBooleen(FValeurs.FDrapeauComplementaire);
  AFormateur.EcrireBooleen(FValeurs.LoginDirect);
  AFormateur.EcrireBooleen(FValeurs.LoginDirectToutLeTemps);
  AFormateur.EcrireBooleen(FValeurs.LoginDirectPasDeReponse);
  AFormateur.EcrireString(FValeurs.UrlDeService);
  AFormateur.EcrireString(FValeurs.UrlLogin);
  AFormateur.EcrireString(FValeurs.URLMetadataServeur);
  AFormateur.EcrireString(FValeurs.IdentifiantUnique);
  // The enumeration is written through its type information, from its address, and must be read
  // back with the same TypeInfo.
  AFormateur.GetMethodesParametrees()->Ecrire(&FValeurs.StatutContactServeur, 0,
                                              TypeInfo<TypeStatutContactServeur>());
  // The count precedes the claims because the reader sizes its list from it. Two claims give 2,
  // then four texts: Uri, Description, Uri, Description.
  AFormateur.EcrireInteger(static_cast<int32_t>(FValeurs.Claims.size()));
  for (const TypeClaim& claim : FValeurs.Claims) {
    AFormateur.EcrireString(claim.Uri);
    AFormateur.EcrireString(claim.Description);
  }
}

void TParametresASDelegationSaml::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // Values are gathered in a local structure and moved into FValeurs only at the end, so a read
  // that raises midway leaves the previous SAML values whole. The base's fields have already been
  // read by then.
  TypeValeursParametresSaml lues;
  lues.FDrapeauComplementaire = AFormateur.LireBooleen();
  lues.LoginDirect = AFormateur.LireBooleen();
  lues.LoginDirectToutLeTemps = AFormateur.LireBooleen();
  lues.LoginDirectPasDeReponse = AFormateur.LireBooleen();
  lues.UrlDeService = AFormateur.LireString();
  lues.UrlLogin = AFormateur.LireString();
  lues.URLMetadataServeur = AFormateur.LireString();
  lues.IdentifiantUnique = AFormateur.LireString();
  AFormateur.GetMethodesParametrees()->Lire(&lues.StatutContactServeur, 0, TypeInfo<TypeStatutContactServeur>());
  // The count must be accepted before the resize, which allocates one element per announced claim.
  const int32_t nombre = LireNombreElements(AFormateur);
  lues.Claims.resize(static_cast<size_t>(nombre));
  for (TypeClaim& claim : lues.Claims) {
    claim.Uri = AFormateur.LireString();
    claim.Description = AFormateur.LireString();
  }
  // Replaces the whole structure, so no claim or flag from an earlier state survives.
  FValeurs = std::move(lues);
}

}  // namespace ql
