// The annex data that runs a remote call under its caller's session: the
// calling side writes the current session's identifier (16 bytes), the
// serving side makes that session current for the time of the call and
// restores the previous one afterwards. A call naming no live session never
// runs.
#pragma once

#include <cstdint>

#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

QL_RESOURCESTRING(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies,
                  u"L'accès est interdit aux utilisateurs non authentifiés.")
QL_RESOURCESTRING(GestionDonneesAnnexesSession_RS_InvocationPourSession, u"Invocation de service pour la session %s")

// Options of an invoked operation that the annex data of a base reads.
inline constexpr uint32_t kOptionSansDonneesAnnexes = 0x10;               // no manager does anything
inline constexpr uint32_t kOptionPermiseModeExclusifAutreSession = 0x80;  // while another session holds exclusive use
inline constexpr uint32_t kOptionSansControleModes = 0x100;               // no mode check, no session
inline constexpr uint32_t kOptionPermiseModeExclusifSessionCourante = 0x200;  // while the caller holds it
inline constexpr uint32_t kOptionPermiseEnConsultation = 0x10000;
inline constexpr uint32_t kOptionSansVerificationAuthentification = 0x20000;
inline constexpr uint32_t kOptionSansDonneesBase = 0x100000;  // no base data, no transaction
inline constexpr uint32_t kOptionSansSession = 0x800000;

class TGestionDonneesAnnexesSession : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionDonneesAnnexesSession, TObjetSerialisable)

 public:
  // The form reading makes: the session manager comes from the context.
  explicit TGestionDonneesAnnexesSession(bool ALibererALaDerniereReference);
  // AGestion may be none: the process-wide one is taken when first needed.
  TGestionDonneesAnnexesSession(IPtr<IGestionSessionsUtilisateurs> AGestion, bool AVerifierAuthentification);

  // Writes the current session's identifier; refuses the empty one.
  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override;
  // Reads the identifier; refuses the empty one.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override;

  // Nothing of its own is written; reading takes the session manager of the
  // context ("GestionSessionsUtilisateurs") and no authentication check.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  IGestionSessionsUtilisateurs& Gestion();
  bool GetVerifierAuthentification() const { return FVerifierAuthentification; }

 private:
  IPtr<IGestionSessionsUtilisateurs> FGestion;
  bool FVerifierAuthentification = false;
};

// Raises the refusal of a call without a valid session.
[[noreturn]] void RefuserAccesNonAuthentifie();

}  // namespace ql
