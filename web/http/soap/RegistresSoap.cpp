/*
 * Keeps the two process-wide tables that tie C++ types and interfaces to their SOAP names, and
 * searches them linearly. An interface has to be registered first, because the steps that add its
 * options, action, factory, typed faults, declared types or direct call look it up and raise when
 * it is missing. At call time TrouverAction goes the other way, from a SOAPAction to an interface
 * and operation. Registering an interface again overwrites the existing object, so references to
 * it stay valid, while pointers to its operations do not.
 */
#include "web/http/soap/RegistresSoap.h"

#include <algorithm>

#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// A class or an enumeration passed by name; raises otherwise.
void ExigerTypeRemotable(const TTypeSoap* AType) {
  // AType must not be null. An enumeration flagged ParOrdinal is refused like a plain value type.
  if (AType->Genre != TypeGenreSoap::gsClasse &&
      !(AType->Genre == TypeGenreSoap::gsEnumeration && !AType->ParOrdinal))
    throw Exception(Format(RegistresSoap_RS_TypeNonRemotable_S, Latin1VersString(AType->Nom)));
}

}  // namespace

// ---- Remotable-type registry ----

void TRegistreTypesSoap::Enregistrer(const TTypeSoap* AType, StringView AEspaceNoms, StringView ANomXml) {
  ExigerTypeRemotable(AType);
  TTypeRemotableSoap entree{AType, String(AEspaceNoms),
                            ANomXml.empty() ? Latin1VersString(AType->Nom) : String(ANomXml)};
  for (TTypeRemotableSoap& type : FTypes) {
    // The descriptor's address is the identity, not the XML name. A replaced entry keeps its
    // place, so Types() stays in order of first registration.
    if (type.Type == AType) {
      type = std::move(entree);
      return;
    }
  }
  FTypes.push_back(std::move(entree));
}

// The pointer leads into the vector itself, so registering another type may invalidate it: use it
// at once rather than keep it.
const TTypeRemotableSoap* TRegistreTypesSoap::Chercher(const TTypeSoap* AType) const {
  for (const TTypeRemotableSoap& type : FTypes)
    if (type.Type == AType) return &type;
  return nullptr;
}

const TTypeRemotableSoap* TRegistreTypesSoap::ChercherClasse(TClasse AClasse) const {
  for (const TTypeRemotableSoap& type : FTypes)
    if (type.Type->Classe == AClasse) return &type;
  return nullptr;
}

const TTypeRemotableSoap* TRegistreTypesSoap::ChercherFaute(const ERemotableException& AException) const {
  // Climbs from the exception's own class towards the root, so the nearest entry wins: if E2
  // derives from E1 and only E1 is registered, an E2 is described as E1. An entry without
  // DepuisException does not stop the climb.
  for (TClasse classe = AException.ClassType(); classe; classe = classe->Parent) {
    const TTypeRemotableSoap* type = ChercherClasse(classe);
    if (type && type->Type->DepuisException) return type;
  }
  return nullptr;
}

TRegistreTypesSoap& RegistreTypesSoap() {
  // Built on the first call, so code registering types during static initialisation finds it
  // ready.
  static TRegistreTypesSoap registre;
  return registre;
}

// ---- Invocation registry ----

String TInterfaceSoap::NomPort() const {
  // With "urn:Prefixe-PortFiches#%operationName%", the 5 characters of "-Port" are skipped and "#"
  // ends the name, giving "Fiches". Without a "#" the name runs to the end.
  const size_t port = ActionSoapParDefaut.rfind(u"-Port");
  if (port != String::npos) {
    const size_t debut = port + 5;
    const size_t fin = ActionSoapParDefaut.find(u'#', debut);
    return ActionSoapParDefaut.substr(debut, fin == String::npos ? String::npos : fin - debut);
  }
  std::string_view nom = Nom;
  // "ISW" is tested before "I": "ISWFiches" gives "Fiches", where the shorter prefix alone would
  // leave "SWFiches".
  if (nom.starts_with("ISW"))
    nom.remove_prefix(3);
  else if (nom.starts_with("I"))
    nom.remove_prefix(1);
  return Latin1VersString(nom);
}

String TInterfaceSoap::ActionSoap(std::string_view AOperation) const {
  // "Lire" turns "urn:Prefixe-PortFiches#%operationName%" into "urn:Prefixe-PortFiches#Lire".
  // TrouverAction reverses this for a template that holds the marker once.
  return RemplacerTout(ActionSoapParDefaut, kMarqueNomOperationSoap, Latin1VersString(AOperation));
}

const TOperationSoap* TInterfaceSoap::Operation(std::string_view ANom) const {
  // The comparison is exact, case included; if two operations share a name, the first declared is
  // returned.
  for (const TOperationSoap& operation : Operations)
    if (operation.Nom == ANom) return &operation;
  return nullptr;
}

TInterfaceSoap& TRegistreInvocationSoap::Enregistrer(TInterfaceSoap ADescription) {
  for (std::unique_ptr<TInterfaceSoap>& interface : FInterfaces) {
    if (interface->Guid != ADescription.Guid) continue;
    // Kept from the earlier registration: what the other steps gave.
    ADescription.Options = interface->Options;
    // Moving out of the old entry is fine because it is overwritten as a whole below; its
    // operations stay intact until then for the lookup by name.
    ADescription.ActionSoapParDefaut = std::move(interface->ActionSoapParDefaut);
    ADescription.Fabrique = std::move(interface->Fabrique);
    ADescription.TypesDeclares = std::move(interface->TypesDeclares);
    // Matched by name, not position, so reordered operations keep their typed faults and direct
    // call. A new operation starts with what ADescription gives it.
    for (TOperationSoap& operation : ADescription.Operations) {
      if (const TOperationSoap* ancienne = interface->Operation(operation.Nom)) {
        operation.Fautes = ancienne->Fautes;
        operation.AppelerEcritureDirecte = ancienne->AppelerEcritureDirecte;
      }
    }
    *interface = std::move(ADescription);
    return *interface;
  }
  // Held through a pointer so that the reference returned here survives the growth of the vector.
  FInterfaces.push_back(std::make_unique<TInterfaceSoap>(std::move(ADescription)));
  return *FInterfaces.back();
}

TInterfaceSoap& TRegistreInvocationSoap::Exiger(const TGUID& AInterface) {
  for (std::unique_ptr<TInterfaceSoap>& interface : FInterfaces)
    if (interface->Guid == AInterface) return *interface;
  throw Exception(Format(RegistresSoap_RS_InterfaceNonEnregistree_S, AInterface.EnTexte()));
}

void TRegistreInvocationSoap::EnregistrerOptionsInvocation(const TGUID& AInterface,
                                                            TypeOptionsInvocationSoap AOptions) {
  Exiger(AInterface).Options = AOptions;
}

void TRegistreInvocationSoap::EnregistrerActionSoapParDefaut(const TGUID& AInterface, StringView AAction) {
  Exiger(AInterface).ActionSoapParDefaut = String(AAction);
}

void TRegistreInvocationSoap::EnregistrerFabrique(const TGUID& AInterface, TFabriqueInvocableSoap AFabrique) {
  Exiger(AInterface).Fabrique = std::move(AFabrique);
}

TOperationSoap& TRegistreInvocationSoap::ExigerOperation(const TGUID& AInterface, std::string_view AOperation) {
  TInterfaceSoap& interface = Exiger(AInterface);
  for (TOperationSoap& operation : interface.Operations)
    if (operation.Nom == AOperation) return operation;
  throw Exception(Format(RegistresSoap_RS_OperationInconnue_SS, Latin1VersString(interface.Nom),
                         Latin1VersString(AOperation)));
}

void TRegistreInvocationSoap::EnregistrerFaute(const TGUID& AInterface, std::string_view AOperation,
                                               const TTypeSoap* AFaute) {
  TOperationSoap& operation = ExigerOperation(AInterface, AOperation);
  // Declaring the same typed fault again changes nothing, so registration code may run twice.
  if (std::find(operation.Fautes.begin(), operation.Fautes.end(), AFaute) == operation.Fautes.end())
    operation.Fautes.push_back(AFaute);
}

void TRegistreInvocationSoap::EnregistrerEcritureDirecte(const TGUID& AInterface, std::string_view AOperation,
                                                         TFonctionAppelSoap AAppeler) {
  ExigerOperation(AInterface, AOperation).AppelerEcritureDirecte = AAppeler;
}

void TRegistreInvocationSoap::EnregistrerTypeDeclare(const TGUID& AInterface, const TTypeSoap* AType) {
  ExigerTypeRemotable(AType);
  std::vector<const TTypeSoap*>& types = Exiger(AInterface).TypesDeclares;
  if (std::find(types.begin(), types.end(), AType) == types.end()) types.push_back(AType);
}

const TInterfaceSoap* TRegistreInvocationSoap::Chercher(const TGUID& AInterface) const {
  for (const std::unique_ptr<TInterfaceSoap>& interface : FInterfaces)
    if (interface->Guid == AInterface) return interface.get();
  return nullptr;
}

bool TRegistreInvocationSoap::TrouverAction(StringView AAction, const TInterfaceSoap*& AInterface,
                                            const TOperationSoap*& AOperation) const {
  for (const std::unique_ptr<TInterfaceSoap>& interface : FInterfaces) {
    const String& modele = interface->ActionSoapParDefaut;
    const size_t marque = modele.find(kMarqueNomOperationSoap);
    // An interface with no default action, or one without the marker, cannot be reached by action.
    if (marque == String::npos) continue;
    const StringView avant = StringView(modele).substr(0, marque);
    const StringView apres = StringView(modele).substr(marque + std::char_traits<char16_t>::length(kMarqueNomOperationSoap));
    // The length test keeps prefix and suffix from overlapping. With "x-%operationName%-y", the
    // action "x-y" starts with "x-" and ends with "-y", but its 3 characters are fewer than 4, and
    // the unsigned subtraction below would wrap.
    if (AAction.size() < avant.size() + apres.size() || !AAction.starts_with(avant) || !AAction.ends_with(apres))
      continue;
    // For "urn:Prefixe-PortFiches#Lire" the prefix takes 23 of the 27 characters and the suffix
    // none, leaving "Lire".
    const String nom(AAction.substr(avant.size(), AAction.size() - avant.size() - apres.size()));
    const std::string nomUtf8 = StringVersUtf8(nom);
    // An unknown name does not end the search, since a later interface may share the prefix; the
    // first registered match wins. When none matches, both output pointers are left as the caller
    // set them.
    if (const TOperationSoap* operation = interface->Operation(nomUtf8)) {
      AInterface = interface.get();
      AOperation = operation;
      return true;
    }
  }
  return false;
}

TRegistreInvocationSoap& RegistreInvocationSoap() {
  static TRegistreInvocationSoap registre;
  return registre;
}

}  // namespace ql
