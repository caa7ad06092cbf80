/*
 * Carries the descriptions of the delegation protocols and of their configurations through a
 * formatter, and gives the protocols' names. A protocol description writes its own fields, then a
 * count, then each configuration as a nested object, which writes its fields through the same
 * formatter. Reading follows exactly the same order, so each Serialiser and its Deserialiser must
 * change together. A static object declares both classes' metadata before any of this is used.
 */
#include "framework/authentification/Type_DelegationAuthentification.h"

#include <utility>

#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

// Sets and enumerations go by their bytes (the binary formatter) or by
// their names, as the formatter chooses.
template <class T>
void EcrireValeurDelegation(IFormatter& AFormateur, const T& AValeur) {
  AFormateur.GetMethodesParametrees()->Ecrire(&AValeur, 0, TypeInfo<T>());
}

template <class T>
T LireValeurDelegation(IFormatter& AFormateur) {
  // Starts from a zeroed value, so no indeterminate byte is left in whatever Lire does not fill.
  T valeur{};
  AFormateur.GetMethodesParametrees()->Lire(&valeur, 0, TypeInfo<T>());
  return valeur;
}

// The constructor does the work: the one constant instance below exists to run it during static
// initialisation, with no call needed elsewhere.
struct TInitialisationTypeDelegationAuthentification {
  TInitialisationTypeDelegationAuthentification() {
    QL_DECLARER_META_INFO_CLASSE(TDelegationAuthentificationAS);
    QL_DECLARER_META_INFO_CLASSE(TParametresASDelegationAuthentification);
  }
} const InitialisationTypeDelegationAuthentification;

}  // namespace

String LibelleProtocole(TypeDelegationAuthentification AProtocole) {
  switch (AProtocole) {
    case daCAS: return ChargerChaineRessource(Type_DelegationAuthentification_RS_CAS);
    case daWsFed: return ChargerChaineRessource(Type_DelegationAuthentification_RS_WsFed);
    case daEduConnect: return ChargerChaineRessource(Type_DelegationAuthentification_RS_EduConnect);
    case daSAML: return ChargerChaineRessource(Type_DelegationAuthentification_RS_SAML);
    // Takes in daAucune as well as an ordinal cast from outside the enumeration.
    default: return {};
  }
}

// Differs from LibelleProtocole in reading the type information and not a resource: daSAML gives
// "daSAML" here and "SAML2" there.
String NomTypeDelegation(TypeDelegationAuthentification AProtocole) {
  return TypeInfo<TypeDelegationAuthentification>()->NomValeur(AProtocole);
}

void EcrireTypeDelegationAuthentification(IFormatter& AFormateur, TypeDelegationAuthentification AProtocole) {
  EcrireValeurDelegation(AFormateur, AProtocole);
}

TypeDelegationAuthentification LireTypeDelegationAuthentification(IFormatter& AFormateur) {
  return LireValeurDelegation<TypeDelegationAuthentification>(AFormateur);
}

// ---- TParametresASDelegationAuthentification ----

TParametresASDelegationAuthentification::TParametresASDelegationAuthentification(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// Passes true for ALibererALaDerniereReference, a choice the other constructor leaves to its
// caller.
TParametresASDelegationAuthentification::TParametresASDelegationAuthentification(
    const TGUID& AIdentifiant, StringView ANom, bool AActif, bool AEntityIdForceRenseigne,
    TypeModesDeLogin AModesDeLogin, const TypeOrdinauxEspaces& AEspaces)
    : TImplemente(true),
      FIdentifiant(AIdentifiant),
      FNom(ANom),
      FActif(AActif),
      FEntityIdForceRenseigne(AEntityIdForceRenseigne),
      FModesDeLogin(AModesDeLogin),
      FEspaces(AEspaces) {}

// The values are written without field names, so their order alone identifies them. Two booleans
// follow each other: swapping them on one side only would go unnoticed and exchange their
// meanings.
void TParametresASDelegationAuthentification::Serialiser(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireGUID(FIdentifiant);
  AFormateur.EcrireString(FNom);
  AFormateur.EcrireBooleen(FActif);
  AFormateur.EcrireBooleen(FEntityIdForceRenseigne);
  EcrireValeurDelegation(AFormateur, FModesDeLogin);
  EcrireValeurDelegation(AFormateur, FEspaces);
}

// Assigns the fields as they are read. If a read throws midway, the exception also leaves the
// enclosing description's Deserialiser before that one changes its own list.
void TParametresASDelegationAuthentification::Deserialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  FIdentifiant = AFormateur.LireGUID();
  FNom = AFormateur.LireString();
  FActif = AFormateur.LireBooleen();
  FEntityIdForceRenseigne = AFormateur.LireBooleen();
  FModesDeLogin = LireValeurDelegation<TypeModesDeLogin>(AFormateur);
  FEspaces = LireValeurDelegation<TypeOrdinauxEspaces>(AFormateur);
}

// ---- TDelegationAuthentificationAS ----

TDelegationAuthentificationAS::TDelegationAuthentificationAS(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// FProtocole stays daAucune and FParametrable false until SetProtocole is called. The list is
// taken by value and moved, so a caller can hand over its own without copying the references.
TDelegationAuthentificationAS::TDelegationAuthentificationAS(TypeModesDeLogin AModesDeLogin,
                                                             const TypeOrdinauxEspaces& AEspaces,
                                                             bool AGereEntityIdForce,
                                                             std::vector<IPtr<IParametresASDelegation>> AParametres)
    : TImplemente(true),
      FModesDeLogin(AModesDeLogin),
      FEspaces(AEspaces),
      FGereEntityIdForce(AGereEntityIdForce),
      FParametres(std::move(AParametres)) {}

void TDelegationAuthentificationAS::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  EcrireValeurDelegation(AFormateur, FProtocole);
  EcrireValeurDelegation(AFormateur, FModesDeLogin);
  EcrireValeurDelegation(AFormateur, FEspaces);
  AFormateur.EcrireBooleen(FParametrable);
  AFormateur.EcrireBooleen(FGereEntityIdForce);
  // The count comes before the elements because the reader needs it to know how many objects to
  // ask for.
  AFormateur.EcrireInteger(static_cast<int32_t>(FParametres.size()));
  for (const auto& parametres : FParametres) AFormateur.EcrireObjet(IPtr<IInterface>(parametres), AFormat);
}

void TDelegationAuthentificationAS::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Everything is read into locals first, in the order Serialiser wrote it; the fields keep their
  // former values if any read throws.
  const auto protocole = LireValeurDelegation<TypeDelegationAuthentification>(AFormateur);
  const auto modes = LireValeurDelegation<TypeModesDeLogin>(AFormateur);
  const auto espaces = LireValeurDelegation<TypeOrdinauxEspaces>(AFormateur);
  const bool parametrable = AFormateur.LireBooleen();
  const bool gereEntityIdForce = AFormateur.LireBooleen();
  const int32_t nombre = LireNombreElements(AFormateur);
  std::vector<IPtr<IParametresASDelegation>> lus;
  // The count has already passed LireNombreElements, so the reservation is bounded by the data
  // left and not by whatever number was received.
  lus.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    // The formatter refuses an instance without the interface before it
    // reads its content; a nil element is left out.
    const IPtr<IInterface> objet = AFormateur.LireObjet(AFormat, nullptr, IParametresASDelegation::IID);
    // The list can end up shorter than the count: three elements of which one is nil give two
    // configurations, and writing the description again then gives a count of 2.
    if (IPtr<IParametresASDelegation> parametres; Supports<IParametresASDelegation>(objet, parametres))
      lus.push_back(std::move(parametres));
  }
  // Nothing more is read from here on, so the fields change together.
  FProtocole = protocole;
  FModesDeLogin = modes;
  FEspaces = espaces;
  FParametrable = parametrable;
  FGereEntityIdForce = gereEntityIdForce;
  FParametres = std::move(lus);
}

}  // namespace ql
