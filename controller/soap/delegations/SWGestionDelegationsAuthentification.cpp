/*
 * Serves the SOAP operations that list, assign, activate and delete authentication delegations.
 * Incoming arrays become sets through the DeTableau functions, which drop values out of range, and
 * outgoing sets become arrays through the EnTableau functions, which walk a fixed list or range
 * and so give a stable order. Reads are built around the fixed protocol list, so a protocol with
 * no configuration still has its entry. Assignments are gathered in full and then handed to the
 * holder in one call. AffecterClassVar supplies the components that the operations look up, so it
 * has to run before them.
 */
#include "controller/soap/delegations/SWGestionDelegationsAuthentification.h"

#include <memory>

#include "framework/texte/ConversionChaine.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWGestionDelegationsAuthentification)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWGestionDelegationsAuthentification)
bool QlEnregistrerInterfaceGeneree(const ISWGestionDelegationsAuthentification*) { return false; }

namespace {

// The protocols the overview lists, in its order.
constexpr TypeDelegationAuthentification kProtocolesListes[] = {daCAS, daWsFed, daEduConnect, daSAML};
// Both the filter and the order of ModesDeLoginEnTableau: a mode absent from this list is not
// reported to the client, even when the set contains it.
constexpr TypeModeDeLogin kModesDeLoginListes[] = {ML_ModeAdministratif, ML_ModeEnseignant, ML_VieScolaire};
constexpr int32_t kDernierEspaceDelegation = 255;

// Entry i belongs to kProtocolesListes[i]. EntreeDe finds entries by that position alone, so
// nothing may be inserted, removed or sorted between the two calls.
template <class TAffectation>
std::vector<std::unique_ptr<TAffectation>> AffectationsVides() {
  std::vector<std::unique_ptr<TAffectation>> affectations;
  for (TypeDelegationAuthentification protocole : kProtocolesListes) {
    affectations.push_back(std::make_unique<TAffectation>());
    affectations.back()->Delegation = ProtocoleEnSvcW(protocole);
  }
  return affectations;
}

// The entry of AProtocole among those of AffectationsVides, nil for a
// protocol the overview does not list.
template <class TAffectation>
TAffectation* EntreeDe(std::vector<std::unique_ptr<TAffectation>>& AAffectations,
                       TypeDelegationAuthentification AProtocole) {
  // The index found in the protocol list is used directly in AAffectations: daEduConnect is at
  // index 2, so its entry is AAffectations[2]. The vector must therefore hold at least as many
  // entries as the list.
  for (size_t i = 0; i < std::size(kProtocolesListes); ++i)
    if (kProtocolesListes[i] == AProtocole) return AAffectations[i].get();
  return nullptr;
}

}  // namespace

TypeDelegationAuthentification ProtocoleDeSvcW(TypeDelegationAuthentificationSvcW AProtocole) {
  // Same ordinals; the run time refuses an ordinal outside the enumeration.
  return static_cast<TypeDelegationAuthentification>(AProtocole);
}

TypeDelegationAuthentificationSvcW ProtocoleEnSvcW(TypeDelegationAuthentification AProtocole) {
  return static_cast<TypeDelegationAuthentificationSvcW>(AProtocole);
}

TArrayOfModesDeLogin ModesDeLoginEnTableau(TypeModesDeLogin AModes) {
  TArrayOfModesDeLogin modes;
  for (TypeModeDeLogin mode : kModesDeLoginListes)
    if (AModes.Contient(mode)) modes.push_back(static_cast<TypeModeDeLoginSvcW>(mode));
  return modes;
}

// Ordinals above ML_VieScolaire are dropped without an error, before the cast, and a repeated mode
// counts once because the result is a set. An empty array gives an empty set.
TypeModesDeLogin ModesDeLoginDeTableau(std::span<const TypeModeDeLoginSvcW> AModes) {
  TypeModesDeLogin modes;
  for (TypeModeDeLoginSvcW mode : AModes)
    if (mode <= sw_delegations::ML_VieScolaire) modes.Inclure(static_cast<TypeModeDeLogin>(mode));
  return modes;
}

// Walks the ordinals from 0 to 255, so the array comes out ascending and without repeats whatever
// order the set was filled in. The counter is wider than a byte because it must reach 256 to end
// the loop.
TArrayEspacesDA EspacesEnTableau(const TypeOrdinauxEspaces& AEspaces) {
  TArrayEspacesDA espaces;
  for (int32_t espace = 0; espace <= kDernierEspaceDelegation; ++espace)
    if (AEspaces.Contient(static_cast<TypeOrdinalEspace>(espace))) espaces.push_back(espace);
  return espaces;
}

// The range test is made on the received value, before the cast, so that an ordinal outside the
// range cannot be converted into another space's. For example {3, 300, -1, 3} gives the set {3}.
TypeOrdinauxEspaces EspacesDeTableau(std::span<const int32_t> AEspaces) {
  TypeOrdinauxEspaces espaces;
  for (int32_t espace : AEspaces)
    if (espace >= 0 && espace <= kDernierEspaceDelegation) espaces.Inclure(static_cast<TypeOrdinalEspace>(espace));
  return espaces;
}

void TSWGestionDelegationsAuthentification::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                                             TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionDelegationDAuthentification>(AExtensions),
                                ComposantOptionnel<IAuxSWGestionDelegationsAuthentification>(AExtensions)});
}

void TSWGestionDelegationsAuthentification::SetEmpreinteSHA1(const String& AEmpreinteSHA1) {
  // The auxiliary compares bytes: a thumbprint in other letter case is the
  // current one and changes nothing.
  ComposantOuActionNonSupportee(Composants().AuxSWGestionDA).AffecterEmpreinteCertificat(HexaEnTableauOctets(AEmpreinteSHA1));
}

void TSWGestionDelegationsAuthentification::SetUrlPubliqueModele(TypeDelegationAuthentificationSvcW AProtocole,
                                                                 const String& AUrlPublique) {
  IAuxSWGestionDelegationsAuthentification& aux = ComposantOuActionNonSupportee(Composants().AuxSWGestionDA);
  const TypeDelegationAuthentification protocole = ProtocoleDeSvcW(AProtocole);
  // The stored value is read first so that sending back the same address does not call the setter.
  if (aux.GetUrlPubliqueModele(protocole) != AUrlPublique) aux.SetUrlPubliqueModele(protocole, AUrlPublique);
}

TArrayOfDescriptionDelegations TSWGestionDelegationsAuthentification::GetInfosListeParametresDelegation() {
  IGestionDelegationDAuthentification& gestion = ComposantOuActionNonSupportee(Composants().GestionDelegation);
  TArrayOfDescriptionDelegations descriptions;
  for (TypeDelegationAuthentification protocole : kProtocolesListes) {
    auto description = std::make_unique<TDescriptionDelegations>();
    description->Protocole = ProtocoleEnSvcW(protocole);
    description->ModesDeLoginAutorises = ModesDeLoginEnTableau(gestion.GetModesDeLoginSupportes(protocole));
    description->EspacesAutorises = EspacesEnTableau(gestion.GetEspacesSupportes(protocole));
    // EduConnect is the one protocol for which the client is told that it cannot have several
    // configurations.
    description->MultiInstanceAutorise = protocole != daEduConnect;
    for (const IPtr<IParametresDelegationAuthentification>& parametres : gestion.GetParametresDeProtocole(protocole)) {
      auto ligne = std::make_unique<TDescriptionParametresDelegation>();
      ligne->IdParametres = parametres->GetIdParametres().EnTexte();
      ligne->Nom = parametres->GetNom();
      ligne->Actif = parametres->GetActif();
      ligne->ModesDeLogin = ModesDeLoginEnTableau(parametres->GetModesDeLogin());
      ligne->Espaces = EspacesEnTableau(parametres->GetEspaces());
      description->Parametres.push_back(std::move(ligne));
    }
    descriptions.push_back(std::move(description));
  }
  return descriptions;
}

// Each configuration of a listed protocol overwrites that protocol's entry, so among several of
// one protocol the last in the holder's order is the one reported. Configurations of unlisted
// protocols are passed over, since EntreeDe gives nil for them.
TArrayOfAffectationsModeDeLogin TSWGestionDelegationsAuthentification::GetModesDeLogin() {
  TArrayOfAffectationsModeDeLogin affectations = AffectationsVides<TAffectationModeDeLogin>();
  for (const IPtr<IParametresDelegationAuthentification>& parametres : ComposantOuActionNonSupportee(Composants().GestionDelegation).GetTousLesParametres())
    if (TAffectationModeDeLogin* entree = EntreeDe(affectations, parametres->GetProtocole()))
      entree->ModesDeLogin = ModesDeLoginEnTableau(parametres->GetModesDeLogin());
  return affectations;
}

void TSWGestionDelegationsAuthentification::SetModesDeLogin(const TArrayOfAffectationsModeDeLogin& AModesDeLogin) {
  std::vector<TypeAffectationsProtocole> affectations;
  for (const std::unique_ptr<TAffectationModeDeLogin>& item : AModesDeLogin) {
    // A null element is skipped and the rest of the array is still applied.
    if (!item) continue;
    // Only the protocol and the login modes are set here; Espaces keeps its initial value, just as
    // SetEspaces leaves ModesDeLogin alone, because both operations share this structure and the
    // same holder method.
    TypeAffectationsProtocole affectation;
    affectation.Protocole = ProtocoleDeSvcW(item->Delegation);
    affectation.ModesDeLogin = ModesDeLoginDeTableau(item->ModesDeLogin);
    affectations.push_back(affectation);
  }
  // Called once with the whole batch, even an empty one.
  ComposantOuActionNonSupportee(Composants().GestionDelegation).AffecterModesDeLoginOuEspaces(affectations);
}

TArrayOfAffectationsEspace TSWGestionDelegationsAuthentification::GetEspaces() {
  TArrayOfAffectationsEspace affectations = AffectationsVides<TAffectationEspace>();
  for (const IPtr<IParametresDelegationAuthentification>& parametres : ComposantOuActionNonSupportee(Composants().GestionDelegation).GetTousLesParametres())
    if (TAffectationEspace* entree = EntreeDe(affectations, parametres->GetProtocole()))
      entree->Espaces = EspacesEnTableau(parametres->GetEspaces());
  return affectations;
}

void TSWGestionDelegationsAuthentification::SetEspaces(const TArrayOfAffectationsEspace& AEspaces) {
  std::vector<TypeAffectationsProtocole> affectations;
  for (const std::unique_ptr<TAffectationEspace>& item : AEspaces) {
    if (!item) continue;
    TypeAffectationsProtocole affectation;
    affectation.Protocole = ProtocoleDeSvcW(item->Delegation);
    affectation.Espaces = EspacesDeTableau(item->Espaces);
    affectations.push_back(affectation);
  }
  ComposantOuActionNonSupportee(Composants().GestionDelegation).AffecterModesDeLoginOuEspaces(affectations);
}

void TSWGestionDelegationsAuthentification::AffecterActif(TypeDelegationAuthentificationSvcW AProtocole,
                                                          const String& AIdParametres, bool AActif) {
  // The holder is looked up before the identifier is parsed, so on a server without it the
  // unsupported answer takes precedence over EConvertError.
  ComposantOuActionNonSupportee(Composants().GestionDelegation).AffecterActif(ProtocoleDeSvcW(AProtocole), TGUID::DepuisTexte(AIdParametres),
                                                AActif);
}

void TSWGestionDelegationsAuthentification::SupprimerParametres(TypeDelegationAuthentificationSvcW AProtocole,
                                                                const String& AIdParametres) {
  ComposantOuActionNonSupportee(Composants().GestionDelegation).SupprimerParametres(ProtocoleDeSvcW(AProtocole), TGUID::DepuisTexte(AIdParametres));
}

bool TSWGestionDelegationsAuthentification::GetGereEntityIdForce() {
  return ComposantOuActionNonSupportee(Composants().GestionDelegation).GetGereEntityIdForce();
}

void TSWGestionDelegationsAuthentification::AppliquerChangementsAChaud() {
  ComposantOuActionNonSupportee(Composants().GestionDelegation).AppliquerChangementsAChaud();
}

}  // namespace ql
