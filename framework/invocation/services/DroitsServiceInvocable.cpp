/*
 * Keeps one process-wide table from interface GUID to declared rights and decides from it whether
 * a remote call may go ahead. The slot is turned into a method name through the interface's own
 * declaration, then the name into a right, and a missing right or a verifier's refusal ends as an
 * exception. The table stores addresses, not copies, so a registered declaration must outlive
 * every lookup.
 */
#include "framework/invocation/services/DroitsServiceInvocable.h"

#include <mutex>
#include <unordered_map>

#include "framework/base/Exception.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

namespace {

// Written while the program starts (each declaration registers itself),
// read afterwards from any thread.
struct TRegistreDroitsServices {
  std::mutex Verrou;
  std::vector<const TDeclarationDroitsService*> Ordre;
  std::unordered_map<TGUID, const TDeclarationDroitsService*> ParGuid;
};

// Built on first use, so registrations made by static initializers in other .cpp files find it
// ready whatever order they run in.
TRegistreDroitsServices& Registre() {
  static TRegistreDroitsServices registre;
  return registre;
}

// The first method is at slot 3 on the wire.
constexpr int32_t kPremierSlotMethode = 3;

}  // namespace

bool EnregistrerDroitsService(const TDeclarationDroitsService& ADeclaration) {
  TRegistreDroitsServices& registre = Registre();
  const std::lock_guard verrou(registre.Verrou);
  // The list grows only when the GUID was new, which keeps it in step with the map.
  if (registre.ParGuid.emplace(ADeclaration.Guid, &ADeclaration).second) registre.Ordre.push_back(&ADeclaration);
  return true;
}

const TDeclarationDroitsService* DroitsServiceDeGuid(const TGUID& AGuid) {
  TRegistreDroitsServices& registre = Registre();
  const std::lock_guard verrou(registre.Verrou);
  const auto trouve = registre.ParGuid.find(AGuid);
  return trouve == registre.ParGuid.end() ? nullptr : trouve->second;
}

std::vector<const TDeclarationDroitsService*> DeclarationsDroitsServices() {
  TRegistreDroitsServices& registre = Registre();
  const std::lock_guard verrou(registre.Verrou);
  // The copy is made under the lock, so the caller walks it without holding the mutex.
  return registre.Ordre;
}

std::optional<TDroitOperation> DroitDeclare(const TDeclarationDroitsService& ADeclaration, std::string_view AMethode) {
  for (const TDroitMethodeDeclare& droit : ADeclaration.Droits)
    if (droit.Methode == AMethode) return droit.Droit;
  return std::nullopt;
}

std::optional<TDroitOperation> detail::DroitDeclareJeton(const TDeclarationDroitsService& ADeclaration,
                                                         const void* AJeton) {
  for (const TDroitMethodeDeclare& droit : ADeclaration.Droits)
    if (droit.Jeton == AJeton) return droit.Droit;
  return std::nullopt;
}

std::optional<TDroitOperation> DroitDeclareSlot(const TGUID& AGuid, int32_t ASlot) {
  const TDeclarationDroitsService* declaration = DroitsServiceDeGuid(AGuid);
  // Low slots are turned away before the subtraction, which could overflow on a very negative
  // value. With two methods, slot 4 gives position 1 and slot 5 gives 2, which is out of range.
  if (declaration == nullptr || ASlot < kPremierSlotMethode) return std::nullopt;
  const std::span<const TDeclarationMethode> methodes = declaration->Service().Methodes;
  const auto position = static_cast<size_t>(ASlot - kPremierSlotMethode);
  if (position >= methodes.size()) return std::nullopt;
  return DroitDeclare(*declaration, methodes[position].Nom);
}

void VerifierDroitDeclare(IVerificateurDroitsOperations& AVerificateur, const TGUID& AGuid, int32_t ASlot) {
  const std::optional<TDroitOperation> droit = DroitDeclareSlot(AGuid, ASlot);
  if (!droit) throw EExceptionDroitsInsuffisants(ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants));
  if (droit->RefusParLaMethode) return;
  String message;
  if (!AVerificateur.Autoriser(*droit, message)) throw EExceptionDroitsInsuffisants(message);
}

}  // namespace ql
