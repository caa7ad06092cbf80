/*
 * Turns an interface known by its description into callable code. A mutex-guarded registry maps
 * GUIDs to descriptors; Initialiser looks one up, checks the description against it and creates
 * the implementation. Calls of the generated interface then arrive as blocks in TraiterAppel,
 * while Transmettre goes the other way, from a block to a real object. Initialiser has to come
 * first; with no registered descriptor it still succeeds, but nothing is generated and Transmettre
 * raises.
 */
#include "framework/invocation/interlocuteurs/ConcentrateurDInterface.h"

#include <cstring>
#include <map>
#include <mutex>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

// ---- TRegistreInterfacesGenerees ----

namespace {

struct TRegistreConcentrateurs {
  std::mutex Verrou;
  std::map<TGUID, TDescripteurInterfaceGeneree> Descripteurs;
};

// The function-local static is built on first use, so registrations made during static
// initialisation find it ready whatever the order of the .cpp files.
TRegistreConcentrateurs& RegistreConcentrateurs() {
  static TRegistreConcentrateurs registre;
  return registre;
}

}  // namespace

bool TRegistreInterfacesGenerees::Enregistrer(const TDescripteurInterfaceGeneree& ADescripteur) {
  TRegistreConcentrateurs& registre = RegistreConcentrateurs();
  std::lock_guard verrou(registre.Verrou);
  return registre.Descripteurs.emplace(ADescripteur.Guid, ADescripteur).second;
}

const TDescripteurInterfaceGeneree* TRegistreInterfacesGenerees::Trouver(const TGUID& AGuid) {
  TRegistreConcentrateurs& registre = RegistreConcentrateurs();
  std::lock_guard verrou(registre.Verrou);
  auto trouve = registre.Descripteurs.find(AGuid);
  // Entries are never removed: the address stays valid.
  return trouve == registre.Descripteurs.end() ? nullptr : &trouve->second;
}

// ---- TConcentrateurDInterface ----

TConcentrateurDInterface::TConcentrateurDInterface() : TObjetInterfacable(false) {}

// The implementation holds a reference to this concentrator, so it is ended while the other
// members still exist.
TConcentrateurDInterface::~TConcentrateurDInterface() { FImplementation.reset(); }

void TConcentrateurDInterface::Initialiser(const IPtr<IInfoServiceInvocable>& ADescription) {
  // A held description marks the object as initialised, even when no implementation was generated.
  if (FDescription) throw Exception(ChargerChaineRessource(Generics_Commun_RS_ReaffectationDoubleNonAutorisee));
  if (!ADescription) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const TDescripteurInterfaceGeneree* descripteur =
      TRegistreInterfacesGenerees::Trouver(ADescription->GetGuidService());
  // Built in a local first: if the check or the creation raises, no member has changed and the
  // concentrator is still uninitialised.
  TImplementationGenereePossedee implementation;
  if (descripteur != nullptr) {
    descripteur->VerifierDescription(*ADescription);
    implementation = descripteur->Creer(*this);
  }
  FDescription = ADescription;
  FDescriptionConnue = dynamic_cast<TInfoServiceInvocable*>(ADescription.Get());
  FDescripteur = descripteur;
  FImplementation = std::move(implementation);
}

IPtr<IInterface> TConcentrateurDInterface::GetInterfaceGeneree() {
  if (!FImplementation) return nullptr;
  return IPtr<IInterface>(FImplementation->GetInterface());
}

bool TConcentrateurDInterface::RepondreInterfaceGeneree(TReponseInterface& AReponse) {
  return FImplementation && FImplementation->Repondre(AReponse);
}

bool TConcentrateurDInterface::ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  return TObjetInterfacable::ObtenirInterface(AIID, AReponse) || RepondreInterfaceGeneree(AReponse);
}

namespace {

// For -1 the slot holds 0x00000000FFFFFFFF, because going through uint32_t prevents sign
// extension.
void EcrireDansResultat(uint8_t* AAppel, int32_t AValeur) {
  // The 32-bit value in the low bytes of the result slot, the rest cleared.
  const int64_t valeur = static_cast<uint32_t>(AValeur);
  std::memcpy(AAppel, &valeur, sizeof valeur);
}

// Copies the pointer out with memcpy, since a byte block guarantees neither the alignment nor the
// type a direct cast would need.
template <class T>
T* PointeurDansBloc(const uint8_t* AAppel, int32_t AOffset) {
  T* pointeur;
  std::memcpy(&pointeur, AAppel + AOffset, sizeof pointeur);
  return pointeur;
}

}  // namespace

int32_t TConcentrateurDInterface::TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) {
  switch (ANumeroMethode) {
    case 0: {
      // QueryInterface: the second and third arguments are the requested
      // GUID's address and the answer's address.
      const TGUID* guid = PointeurDansBloc<const TGUID>(AAppel, 32);
      TReponseInterface* resultat = PointeurDansBloc<TReponseInterface>(AAppel, 40);
      if (guid == nullptr || resultat == nullptr) generee::LeverBlocAppelIncorrect();
      EcrireDansResultat(AAppel, QueryInterface(*guid, *resultat));
      // Three 8-byte arguments: the interface pointer at 24, the GUID's address at 32 and the
      // answer's address at 40.
      return 24;
    }
    case 1:
      EcrireDansResultat(AAppel, _AddRef());
      return 8;
    case 2:
      // This object may be gone once _Release returns: only the block is
      // touched afterwards.
      EcrireDansResultat(AAppel, _Release());
      return 8;
    default:
      return 0;
  }
}

int64_t TConcentrateurDInterface::Transmettre(IInterface* AInterface, int32_t ANumeroMethode, uint8_t* AAppel) {
  if (FDescripteur == nullptr || !FDescription) {
    const String nom = FDescription ? FDescription->GetNomService() : String();
    throw ENotSupportedException(
        Format(ConcentrateurDInterface_RS_InterfaceNonCompilee_S, nom));
  }
  if (AAppel == nullptr) generee::LeverBlocAppelIncorrect();
  // Changes the caller's block in place: the interface pointer it carried at 24 is lost.
  std::memcpy(AAppel + 24, &AInterface, sizeof AInterface);
  return FDescripteur->Appeler(AInterface, ANumeroMethode, AAppel, *FDescription);
}

void* TConcentrateurDInterface::Convertir(IInterface* AInterface, IPtr<IInterface>& AReference) const {
  // Cleared before the tests, so that a nil answer does not leave an earlier conversion's object
  // held.
  AReference = nullptr;
  if (FDescripteur == nullptr || AInterface == nullptr) return nullptr;
  return FDescripteur->Convertir(AInterface, AReference);
}

}  // namespace ql
