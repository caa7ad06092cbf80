// A base of Xi tables that knows the user session on whose behalf services
// work: the current session and its identity, its rights and their check,
// and the integer value of the session context that services save and
// restore around operations that may change it. Marking the base loaded resets that
// value to 0.
#pragma once

#include <cstdint>

#include "data/bases/BaseXi.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

// Holds the integer value of the session context.
struct IDetenteurValeurContexteSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9A3E61C4-0B7D-4F28-A5E9-6C14D8B3F072}");

  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetValeur() = 0;
};

// The session context: gives its value's holder.
struct IContexteSessionBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E2C78B05-4A19-4D63-9F0E-83B5A7D14C96}");

  virtual IPtr<IDetenteurValeurContexteSession> GetDetenteur() = 0;
};

// The link of a base to its session context.
struct ILienContexteSession : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{61F4D2A8-7C3B-4E05-B1D9-2A8E5F60C3B7}");

  virtual IPtr<IContexteSessionBase> GetContexte() = 0;
};

class TBaseXiAvecSession : public TBaseXi {
  QL_CLASSE(TBaseXiAvecSession, TBaseXi)

 public:
  // Either link may be none.
  TBaseXiAvecSession(int32_t AGenreBase, IPtr<IAccesseurLectureSessionCourante> AAccesseurSession,
                     IPtr<ILienContexteSession> ALienContexte);

  const IPtr<IAccesseurLectureSessionCourante>& GetAccesseurSessionCourante() const { return FAccesseurSession; }
  const IPtr<ILienContexteSession>& GetLienContexteSession() const { return FLienContexte; }
  // None when no request is being served or without accessor.
  IPtr<ISessionUtilisateur> GetSessionCourante() const;
  // The identity of the current session; none without session.
  TQui* GetQuiSessionCourante() const;
  // 0 without link.
  int32_t GetValeurContexteSession() const;
  // Nothing without link.
  void SetValeurContexteSession(int32_t AValeur) const;
  // EExceptionDroitsInsuffisants when AAutorise is false.
  static void VerifierDroit(bool AAutorise);

  // ---- Rights of the current session
  // The right object registered in the current session under the right
  // interface AGuid (its temporary extensions first, then its permanent
  // ones). False and nil without a session or without that right: a call
  // that comes without a session holds no right.
  [[nodiscard]] bool TryGetDroit(const TGUID& AGuid, IPtr<IInterface>& ADroit) const;
  template <class I>
  [[nodiscard]] bool TryGetDroit(IPtr<I>& ADroit) const {
    IPtr<IInterface> droit;
    ADroit = nullptr;
    return TryGetDroit(I::IID, droit) && Supports<I>(droit, ADroit);
  }
  // TryGetDroit, raising EExceptionDroitsInsuffisants "Droits insuffisants"
  // when the session lacks the right (or there is no session).
  template <class I>
  IPtr<I> GetDroit() const {
    IPtr<I> droit;
    VerifierDroit(TryGetDroit<I>(droit));
    return droit;
  }
  [[nodiscard]] bool TryGetDroitGestionSecuriteUTI(IPtr<IDroitGestionSecuriteUTI>& ADroit) const {
    return TryGetDroit(ADroit);
  }
  [[nodiscard]] bool TryGetDroitGestionServeur(IPtr<IDroitGestionServeur>& ADroit) const { return TryGetDroit(ADroit); }
  [[nodiscard]] bool TryGetDroitAdministrationServeur(IPtr<IDroitAdministrationServeur>& ADroit) const {
    return TryGetDroit(ADroit);
  }
  IPtr<IDroitGestionSecuriteUTI> GetDroitGestionSecuriteUTI() const { return GetDroit<IDroitGestionSecuriteUTI>(); }
  IPtr<IDroitGestionServeur> GetDroitGestionServeur() const { return GetDroit<IDroitGestionServeur>(); }
  IPtr<IDroitAdministrationServeur> GetDroitAdministrationServeur() const {
    return GetDroit<IDroitAdministrationServeur>();
  }

  // Marked loaded, the session context value goes back to 0.
  void SetOuverte(bool AOuverte) override;

 private:
  IPtr<IDetenteurValeurContexteSession> DetenteurContexte() const;

  IPtr<ILienContexteSession> FLienContexte;
  IPtr<IAccesseurLectureSessionCourante> FAccesseurSession;
};

}  // namespace ql
