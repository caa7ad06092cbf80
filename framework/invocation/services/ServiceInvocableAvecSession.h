// An invocable service that reads the user session of the call it serves,
// to check the caller's rights.
//
// A right is an interface registered as an extension of the caller's
// session (a right to administer the server...). A service method fetches it
// with GetExtensionSession: when the session lacks it, the method raises
// EExceptionDroitsInsuffisants "Droits insuffisants", which travels back to
// the remote caller as the answer of the call. The controller's
// administration operations call VerifierCapaciteAdministration.
#pragma once

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ServiceInvocable.h"

namespace ql {

class TServiceInvocableAvecSession : public TServiceInvocable {
  QL_CLASSE(TServiceInvocableAvecSession, TServiceInvocable)

 public:
  // AFournisseurSession gives the session of the request being dispatched
  // on the current thread; nil means never any session.
  TServiceInvocableAvecSession(TListeProxiesServicesInvocables* AListeProxies,
                               IPtr<IAccesseurLectureSessionCourante> AFournisseurSession);

  // The session of the call in progress; nil when none.
  IPtr<ISessionUtilisateur> GetSession() const;

  // The extension AGuid of the session, from its volatile extensions first,
  // then from its permanent ones, without raising. False (and nil) without a
  // session or when neither has it.
  bool TryGetExtensionSession(const TGUID& AGuid, IPtr<IInterface>& AExtension) const;
  // The same lookup in ASession (nil: false and nil), for those that find
  // the session elsewhere (a base that knows the current session).
  static bool TryGetExtensionDeSession(const IPtr<ISessionUtilisateur>& ASession, const TGUID& AGuid,
                                       IPtr<IInterface>& AExtension);
  template <class I>
  bool TryGetExtensionSession(IPtr<I>& AExtension) const {
    IPtr<IInterface> extension;
    AExtension = nullptr;
    return TryGetExtensionSession(I::IID, extension) && Supports<I>(extension, AExtension);
  }

  // TryGetExtensionSession, raising EExceptionDroitsInsuffisants "Droits
  // insuffisants" when the extension is missing.
  IPtr<IInterface> GetExtensionSession(const TGUID& AGuid) const;
  template <class I>
  IPtr<I> GetExtensionSession() const {
    IPtr<I> extension;
    VerifierDroit(TryGetExtensionSession<I>(extension));
    return extension;
  }

  // Raises EExceptionDroitsInsuffisants "Droits insuffisants" when ADroit is
  // false.
  static void VerifierDroit(bool ADroit);

  // The check every administration operation of the controller makes first:
  // raises EExceptionDroitsInsuffisants "Droits insuffisants" unless the
  // caller's session holds IDroitAdministrationServeur granting ACapacite.
  void VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur ACapacite) const;

 protected:
  IPtr<IAccesseurLectureSessionCourante> FournisseurSession;
};

}  // namespace ql
