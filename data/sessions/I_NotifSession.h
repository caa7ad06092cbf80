// What happens to sessions, told to whoever subscribes: sessions created,
// made current and closed; events that oblige the session manager to act,
// and the requests to enter and leave impersonation sections. Both
// notifiers hold one multicast invoker of their notification interface.
#pragma once

#include <cstdint>
#include <limits>

#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"

namespace ql {

// EIS_ChargementBase: a base was loaded, so the fillers that waited for it
// may complete their sessions; EIS_RemplacementBase: the base's file is about
// to be replaced by another one.
QL_ENUMERATION(TypeEventImpactantSession, EIS_ChargementBase, EIS_RemplacementBase)

// The level of no section entered.
inline constexpr int32_t kAucuneSectionImpersonnalisation = std::numeric_limits<int32_t>::max();

// The depth of the session stack on entering a section, given back unchanged
// to SortirSectionImpersonnalisation.
struct TypeContexteImpersonnalisation {
  int32_t NiveauImpersonnalisation = kAucuneSectionImpersonnalisation;
};
QL_ARTICLE(TypeContexteImpersonnalisation, NiveauImpersonnalisation)

struct INotifSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B735F2A3-1154-4141-B0E6-FF63AF2F78BD}");

  // Before it is registered.
  virtual void NouvelleSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
  // ASession may be nil; the level is the one given to the change.
  virtual void ChangementSessionCourante(const IPtr<ISessionUtilisateur>& ASession,
                                         int32_t ANiveauImpersonnalisation) = 0;
  // Before it leaves the manager and becomes invalid.
  virtual void FermetureSession(const IPtr<ISessionUtilisateur>& ASession) = 0;
};
QL_SERVICE_INVOCABLE(INotifSession,
                     (NouvelleSession, "ASession"),
                     (ChangementSessionCourante, "ASession, ANiveauImpersonnalisation"),
                     (FermetureSession, "ASession"))

// Only the session manager subscribes: the var contexts come back as it
// wrote them. A section: enter, work, SortirSectionImpersonnalisation with
// the same context, also when the work fails.
struct INotifImpactSessionsUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{37417EDD-CA17-4BDB-8828-6AA4A11216F2}");

  virtual void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) = 0;
  virtual void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte) = 0;
  virtual void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte,
                                                                    bool ATolererAbsenceSession) = 0;
  virtual void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) = 0;
  virtual void BasculerSurLaSessionApplicative() = 0;
};
QL_SERVICE_INVOCABLE(INotifImpactSessionsUtilisateur,
                     (SurEvenementImpactantSessions, "AEvenement"),
                     (EntrerSectionImpersonnalisationEnTantQueApp, "AContexte"),
                     (EntrerSectionImpersonnalisationEnTantQueClientLocale, "AContexte, ATolererAbsenceSession"),
                     (SortirSectionImpersonnalisation, "AContexte"),
                     (BasculerSurLaSessionApplicative))

struct INotifieurChangementSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7F00CF3C-C63D-4367-BB73-D198B3503666}");

  // The invoker of INotifSession, the same every time.
  virtual IPtr<IInvocateurMultipleInterface> GetInvocateur() = 0;
};

struct INotifieurEventImpactantSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BD42DB71-76A4-49D6-A729-2EAE90E3CF8D}");

  // The invoker of INotifImpactSessionsUtilisateur, the same every time.
  virtual IPtr<IInvocateurMultipleInterface> GetInvocateur() = 0;
};

}  // namespace ql
