/*
 * Passes on the result of a PIN code or PIN reset code check, first to the subscribers of the
 * matching login event, then to the gateway's callback if one was given. Both methods follow the
 * same steps on the same channel name and interlocutor identifier, in one sequence.
 */
#include "security/GestionBlacklistageDoubleAuthentificationClientLourd.h"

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

void TGestionBlacklistageDoubleAuthentificationClientLourd::ResultatVerificationCodePIN(bool ASucces) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Held across the calls: a subscriber may drop the last other reference.
  const IPtr<TGestionBlacklistageDoubleAuthentificationClientLourd> garde(this);
  // The third argument is true when there is no gateway callback, which lets a subscriber tell the
  // two cases apart.
  FEvenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>()->Invocateur()(
      FNomCanal, FIdInterlocuteur, !FPasserelle, ASucces);
  if (FPasserelle) FPasserelle->SignalerVerificationCodePIN(FNomCanal, FIdInterlocuteur, ASucces);
}

void TGestionBlacklistageDoubleAuthentificationClientLourd::ResultatVerificationCodeReinitPIN(bool ASucces) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The guard is needed here too, since FPasserelle is still read after the subscribers have run.
  const IPtr<TGestionBlacklistageDoubleAuthentificationClientLourd> garde(this);
  FEvenements->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodeReinitPIN>()->Invocateur()(
      FNomCanal, FIdInterlocuteur, !FPasserelle, ASucces);
  if (FPasserelle) FPasserelle->SignalerVerificationCodeReinitPIN(FNomCanal, FIdInterlocuteur, ASucces);
}

}  // namespace ql
