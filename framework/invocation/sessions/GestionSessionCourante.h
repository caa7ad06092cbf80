// The current session of the end point: the session of the request being
// dispatched, read by the services that check rights.
#pragma once

#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// One plain slot, not one per thread: requests are dispatched one at a time
// on the thread that serves the end point, the first thread that reads or
// sets the slot (checked in the builds with checks).
class TGestionSessionCourante
    : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante, IAccesseurLectureEcritureSessionCourante> {
  QL_CLASSE(TGestionSessionCourante, TObjetInterfacable)

 public:
  TGestionSessionCourante() : TImplemente(true) {}

  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override {
    QL_VERIFIER_SEQUENCE(FSequence);
    ASession = FSession;
  }
  void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) override {
    QL_VERIFIER_SEQUENCE(FSequence);
    FSession = ASession;
  }

  // The end point is served by another thread from now on: the next one
  // that reads or sets the slot becomes its thread.
  void DetacherThread() { QL_DETACHER_SEQUENCE(FSequence); }

 private:
  IPtr<ISessionUtilisateur> FSession;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Makes a session current for the time of one dispatched request and puts
// the previous one back afterwards, also when the request raises; nested
// dispatches (a callback served inside a call) restore in turn.
class TSessionCouranteTemporaire {
 public:
  // A nil AGestion makes this do nothing.
  TSessionCouranteTemporaire(IPtr<IAccesseurLectureEcritureSessionCourante> AGestion,
                             const IPtr<ISessionUtilisateur>& ASession);
  ~TSessionCouranteTemporaire();
  TSessionCouranteTemporaire(const TSessionCouranteTemporaire&) = delete;
  TSessionCouranteTemporaire& operator=(const TSessionCouranteTemporaire&) = delete;

 private:
  IPtr<IAccesseurLectureEcritureSessionCourante> FGestion;
  IPtr<ISessionUtilisateur> FSessionPrecedente;
};

}  // namespace ql
