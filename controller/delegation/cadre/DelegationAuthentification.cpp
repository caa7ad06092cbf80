/*
 * Copies a configuration's identity values into a live delegation and attaches decorations to it
 * as extensions, one of which builds a TLS context manager from its certificate on demand.
 */
#include "controller/delegation/cadre/DelegationAuthentification.h"

#include "comm/tls/ContexteSecuriteTLS.h"

namespace ql {

TDelegationAuthentification::TDelegationAuthentification(const IPtr<IParametresDelegationAuthentification>& AParametres)
    : TImplemente(true),
      FId(AParametres->GetIdParametres()),
      FProtocole(AParametres->GetProtocole()),
      FNom(AParametres->GetNom()),
      FIdSourceIdentifiant(AParametres->GetIdSourceIdentifiant()) {}

void TDelegationAuthentification::AjouterDecoration(const TGUID& AIID, const IPtr<IInterface>& ADecoration) {
  // Holds a counted reference until the method returns, so the raw pointer handed to
  // AttacherExtension stays valid during that call.
  IPtr<IAvecConteneur> avecConteneur;
  if (!Supports<IAvecConteneur>(ADecoration, avecConteneur)) return;
  // Refused when one is there or the decoration lacks AIID: it then goes
  // with the caller's reference.
  static_cast<void>(AttacherExtension(AIID, avecConteneur.Get()));
}

TGestionnaireContextesSecuriteTLS* TDecorateurAvecContexteSecurite::GetGestionnaireContextes() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Without a certificate nothing is stored and the test runs again at the next call.
  if (!FGestionnaire && FCertificat)
    FGestionnaire = std::make_unique<TGestionnaireContextesSecuriteTLS>(
        CreerInfoIdentificationTLSServeur(FCertificat, false, kExigencesContexteSecuriteDelegation));
  return FGestionnaire.get();
}

}  // namespace ql
