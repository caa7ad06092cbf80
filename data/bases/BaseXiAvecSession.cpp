/*
 * Answers session questions from two optional links given at construction: the accessor leads to
 * the session, its identity and its rights, while the context link leads through the context to
 * the holder of an integer. Either chain may break at any step, and the getters then return null
 * or 0 instead of raising.
 */
#include "data/bases/BaseXiAvecSession.h"

#include "framework/invocation/services/ServiceInvocableAvecSession.h"

namespace ql {

TBaseXiAvecSession::TBaseXiAvecSession(int32_t AGenreBase, IPtr<IAccesseurLectureSessionCourante> AAccesseurSession,
                                       IPtr<ILienContexteSession> ALienContexte)
    : TBaseXi(AGenreBase), FLienContexte(std::move(ALienContexte)), FAccesseurSession(std::move(AAccesseurSession)) {}

IPtr<ISessionUtilisateur> TBaseXiAvecSession::GetSessionCourante() const {
  IPtr<ISessionUtilisateur> session;
  if (FAccesseurSession) FAccesseurSession->GetSessionCourante(session);
  return session;
}

TQui* TBaseXiAvecSession::GetQuiSessionCourante() const {
  const IPtr<ISessionUtilisateur> session = GetSessionCourante();
  // The raw pointer does not keep the session alive: the counted reference held here ends with the
  // call.
  return session ? session->GetQui() : nullptr;
}

IPtr<IDetenteurValeurContexteSession> TBaseXiAvecSession::DetenteurContexte() const {
  if (!FLienContexte) return nullptr;
  const IPtr<IContexteSessionBase> contexte = FLienContexte->GetContexte();
  return contexte ? contexte->GetDetenteur() : nullptr;
}

int32_t TBaseXiAvecSession::GetValeurContexteSession() const {
  const IPtr<IDetenteurValeurContexteSession> detenteur = DetenteurContexte();
  return detenteur ? detenteur->GetValeur() : 0;
}

void TBaseXiAvecSession::SetValeurContexteSession(int32_t AValeur) const {
  // When a step of the chain is absent the value is dropped silently, and GetValeurContexteSession
  // keeps answering 0.
  if (const IPtr<IDetenteurValeurContexteSession> detenteur = DetenteurContexte()) detenteur->SetValeur(AValeur);
}

void TBaseXiAvecSession::VerifierDroit(bool AAutorise) {
  TServiceInvocableAvecSession::VerifierDroit(AAutorise);
}

bool TBaseXiAvecSession::TryGetDroit(const TGUID& AGuid, IPtr<IInterface>& ADroit) const {
  return TServiceInvocableAvecSession::TryGetExtensionDeSession(GetSessionCourante(), AGuid, ADroit);
}

void TBaseXiAvecSession::SetOuverte(bool AOuverte) {
  TBaseXi::SetOuverte(AOuverte);
  // Runs after the base class has changed state, so an exception there leaves the value unreset;
  // with AOuverte false nothing is reset here.
  if (AOuverte) SetValeurContexteSession(0);
}

}  // namespace ql
