/*
 * Takes value snapshots of WS-Federation configurations for the console and moves them through the
 * binary formatter. Each class writes its base's data first, then its own fields, and reads them
 * back in the same order. The stream holds no field names, so a change of order or type in one
 * direction must be made in the other too.
 */
#include "controller/delegation/ImplParametresASDelegationWsFed.h"

#include <utility>

#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

constexpr char16_t kRacineDocumentWsFedConsole[] = u"WsFed";

// The constant below exists for its constructor alone: it registers both classes during static
// initialisation, with no explicit call from elsewhere.
struct TInitialisationParametresASDelegationWsFed {
  TInitialisationParametresASDelegationWsFed() {
    QL_DECLARER_META_INFO_CLASSE(TDelegationWsFedAS);
    QL_DECLARER_META_INFO_CLASSE(TParametresASDelegationWsFed);
  }
} const InitialisationParametresASDelegationWsFed;

}  // namespace

// ---- TDelegationWsFedAS ----

TDelegationWsFedAS::TDelegationWsFedAS(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TDelegationWsFedAS::TDelegationWsFedAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin,
                                       const TypeOrdinauxEspaces& AEspaces, bool AGereEntityIdForce,
                                       std::vector<IPtr<IParametresASDelegation>> AParametres)
    : TImplemente(AModesDeLogin, AEspaces, AGereEntityIdForce, std::move(AParametres)),
      FUrlPubliqueModele(AUrlPubliqueModele) {
  // The base constructor is given no protocol, so it is set here.
  SetProtocole(daWsFed, true);
}

void TDelegationWsFedAS::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FUrlPubliqueModele);
}

void TDelegationWsFedAS::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Deserialiser(AFormateur, AFormat);
  // Must stay after the base's data, as Serialiser writes it; a different order would take another
  // field's bytes for the address.
  FUrlPubliqueModele = AFormateur.LireString();
}

// ---- TParametresASDelegationWsFed ----

TParametresASDelegationWsFed::TParametresASDelegationWsFed(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// AParametres is dereferenced in the initialiser list, before its interface is checked, so it must
// not be null.
TParametresASDelegationWsFed::TParametresASDelegationWsFed(const IPtr<IParametresASDelegation>& AParametres)
    : TImplemente(AParametres->GetIdentifiant(), AParametres->GetNom(), AParametres->GetGenre(),
                  AParametres->GetRenseigne(), AParametres->GetModesDeLogin(), AParametres->GetEspaces()) {
  const auto wsFed = InterfaceExigee<IParametresDelegationAuthentificationWsFed>(AParametres);
  // The values are taken once, here: a later change of the configuration's metadata status, for
  // instance, does not show in this object, and a new one must be built.
  FParamAuthWsFed = wsFed->GetParamAuthWsFed();
  FStatutMetadata = wsFed->GetStatutMetadata();
  FUrlDeService = UrlDeServiceDecoree(AParametres.Get());
}

void TParametresASDelegationWsFed::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireBooleen(FIndicateur);
  AFormateur.EcrireString(FUrlDeService);
  // The status goes through its type information, and Deserialiser must name the same enumeration
  // to read back the same width.
  AFormateur.GetMethodesParametrees()->Ecrire(&FStatutMetadata, 0, TypeInfo<TypeStatutContactServeur>());
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kRacineDocumentWsFedConsole);
  FParamAuthWsFed.SerialiserDansXml(document->ElementRacine(), true);
  AFormateur.EcrireString(TXMLUtils::DocumentEnChaine(document, false));
}

void TParametresASDelegationWsFed::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // The values go into locals first, in the order Serialiser wrote them.
  const bool indicateur = AFormateur.LireBooleen();
  String url = AFormateur.LireString();
  TypeStatutContactServeur statut = scs_Inconnu;
  AFormateur.GetMethodesParametrees()->Lire(&statut, 0, TypeInfo<TypeStatutContactServeur>());
  const String texte = AFormateur.LireString();
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  // The order of the tests matters: the root is examined only once the text has parsed, and its
  // name only once it exists. The name must match exactly, so a root "wsfed" is refused like a
  // missing one.
  if (!document->ChargerTexte(StringVersUtf8(texte)) || document->ElementRacine().EstNul() ||
      document->ElementRacine().Nom() != StringVersUtf8(kRacineDocumentWsFedConsole))
    throw EReadError(ChargerChaineRessource(ImplParametresASDelegationWsFed_RS_DocumentWsFedIncorrect));
  // Reading the record can still fail, so it fills a local; the four assignments below then change
  // this class's own fields together, after the last read.
  TypeParamAuthWsFed lu;
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  FParamAuthWsFed = std::move(lu);
  FUrlDeService = std::move(url);
  FStatutMetadata = statut;
  FIndicateur = indicateur;
}

}  // namespace ql
