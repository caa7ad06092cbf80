/*
 * Turns CAS delegation configurations into descriptions that the binary formatter carries, and
 * rebuilds them on the other side. A description is either built filled by the controller or
 * created empty and then filled by Deserialiser. Each Serialiser writes the base's data first and
 * its own texts after, and the matching Deserialiser reads in that same order, so a change to one
 * needs the same change to the other.
 */
#include "controller/delegation/cas/ImplParametresASDelegationCAS.h"

#include <utility>

#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "framework/serialisation/MetaInfo.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// The constant declared with this type runs the constructor during static initialisation, so both
// classes are declared without a call from elsewhere.
struct TInitialisationParametresASDelegationCAS {
  TInitialisationParametresASDelegationCAS() {
    QL_DECLARER_META_INFO_CLASSE(TDelegationCASAS);
    QL_DECLARER_META_INFO_CLASSE(TParametresASDelegationCAS);
  }
} const InitialisationParametresASDelegationCAS;

}  // namespace

// ---- TDelegationCASAS ----

TDelegationCASAS::TDelegationCASAS(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}

TDelegationCASAS::TDelegationCASAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin,
                                   const TypeOrdinauxEspaces& AEspaces,
                                   std::vector<IPtr<IParametresASDelegation>> AParametres)
    : TImplemente(AModesDeLogin, AEspaces, false, std::move(AParametres)), FUrlPubliqueModele(AUrlPubliqueModele) {
  // The base constructor is given no protocol, so it is set here.
  SetProtocole(daCAS, true);
}

void TDelegationCASAS::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FUrlPubliqueModele);
}

void TDelegationCASAS::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TDelegationAuthentificationAS::Deserialiser(AFormateur, AFormat);
  FUrlPubliqueModele = AFormateur.LireString();
}

// ---- TParametresASDelegationCAS ----

TParametresASDelegationCAS::TParametresASDelegationCAS(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// AParametres is dereferenced at once and must not be null. The CAS interface is required inside
// the initialiser list, so a configuration of another protocol ends the construction and leaves no
// half-filled description.
TParametresASDelegationCAS::TParametresASDelegationCAS(const IPtr<IParametresASDelegation>& AParametres)
    : TImplemente(AParametres->GetIdentifiant(), AParametres->GetNom(), AParametres->GetGenre(),
                  AParametres->GetRenseigne(), AParametres->GetModesDeLogin(), AParametres->GetEspaces()),
      FParamAuthCas(InterfaceExigee<IParametresDelegationAuthentificationCAS>(AParametres)->GetParamAuthCas()),
      FUrlService(UrlDeServiceDecoree(AParametres.Get())) {}

void TParametresASDelegationCAS::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FUrlService);
  AFormateur.EcrireString(DocumentParamAuthCas(FParamAuthCas));
}

void TParametresASDelegationCAS::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // The address comes before the record in the stream but waits in a local: if the record's text
  // is refused, FParamAuthCas and FUrlService both keep their former values, although the base's
  // data has already been read.
  String url = AFormateur.LireString();
  // The reading starts from a fresh record, not from the current FParamAuthCas.
  FParamAuthCas = LireDocumentParamAuthCas(AFormateur.LireString(), TypeParamAuthCas{});
  FUrlService = std::move(url);
}

}  // namespace ql
