/*
 * Turns the outcome of a PIN check or PIN reset-code check into one login event and, when a
 * gateway callback was given, one call to it. The two public methods only pair an event type with
 * the matching gateway method; the shared template checks the calling sequence, raises the event,
 * then calls the gateway. Channel and interlocutor are fixed at construction, so an object reports
 * for a single client.
 */
#include "security/blacklistage/GestionBlacklistageDoubleAuthentificationClientLourd.h"

#include <utility>

namespace ql {

TGestionBlacklistageDoubleAuthentificationClientLourd::TGestionBlacklistageDoubleAuthentificationClientLourd(
    IPtr<IGestionEvenementsLogin> AEvenements, String ANomCanal, const TGUID& AIdInterlocuteur,
    IPtr<ICallbackPasserelleLogin> APasserelle)
    : TImplemente(true),
      FEvenements(std::move(AEvenements)),
      FNomCanal(std::move(ANomCanal)),
      FIdInterlocuteur(AIdInterlocuteur),
      FPasserelle(std::move(APasserelle)) {}

template <class E>
void TGestionBlacklistageDoubleAuthentificationClientLourd::Rapporter(
    bool ASucces, void (ICallbackPasserelleLogin::*ASignaler)(const String&, const TGUID&, bool)) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Held across the calls: a subscriber may drop the last other reference.
  const IPtr<TGestionBlacklistageDoubleAuthentificationClientLourd> garde(this);
  // The third argument is true for a client connected directly, false behind a gateway; the
  // gateway call below needs no such flag.
  FEvenements->GetGestionnaireInvocateurs().GetInvocateur<E>()->Invocateur()(FNomCanal, FIdInterlocuteur,
                                                                              !FPasserelle, ASucces);
  if (FPasserelle) (FPasserelle.Get()->*ASignaler)(FNomCanal, FIdInterlocuteur, ASucces);
}

void TGestionBlacklistageDoubleAuthentificationClientLourd::ResultatVerificationCodePIN(bool ASucces) {
  Rapporter<TEvenementVerificationCodePIN>(ASucces, &ICallbackPasserelleLogin::SignalerVerificationCodePIN);
}

void TGestionBlacklistageDoubleAuthentificationClientLourd::ResultatVerificationCodeReinitPIN(bool ASucces) {
  Rapporter<TEvenementVerificationCodeReinitPIN>(ASucces, &ICallbackPasserelleLogin::SignalerVerificationCodeReinitPIN);
}

}  // namespace ql
