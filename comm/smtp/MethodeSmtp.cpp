/*
 * Carries one batch of mails from the caller to the SMTP client and gathers what the client
 * reports into a result object. Envoyer puts the batch, the result, the progress and the tracer in
 * a callback; Executer then runs the dialogue, which takes the mails from that callback and
 * reports through it. Envoyer and the callback share the result, so it can be read as final once
 * Executer has returned.
 */
#include "comm/smtp/MethodeSmtp.h"

#include "framework/traces/CustomTraceur.h"

namespace ql {

TCallBackClientSmtpEnvoiCourriersHtml::TCallBackClientSmtpEnvoiCourriersHtml(
    TypeCourriersSmtp ACourriers, IPtr<TResultatEnvoiCourriersHtml> AResultat, IPtr<IProgression> AProgression,
    TCustomTraceur* ATraceur)
    : TImplemente(true),
      FCourriers(std::move(ACourriers)),
      FResultat(std::move(AResultat)),
      FProgression(std::move(AProgression)),
      FTraceur(ATraceur) {}

void TCallBackClientSmtpEnvoiCourriersHtml::DemanderApprovisionement(TypeCourriersSmtp& ACourriers) {
  // A moved-from container has an unspecified content; the clear() makes it empty for certain, so
  // a later request cannot yield leftovers.
  ACourriers = std::move(FCourriers);
  FCourriers.clear();
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterTrace(const String& ATrace) {
  if (FTraceur) FTraceur->TracerChaine(ATrace);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterErreur(const String& AErreur) {
  TraiterTrace(AErreur);
  FResultat->Ajouter(Creer<TErreur>(AErreur));
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterEchecCourrierEnvoye(const String& AErreur,
                                                                      const TypeCourrierSmtp& ACourrier) {
  String erreur = AErreur;
  // A cancelled mail arrives with an empty error: nothing is traced and ComplErreur is left off,
  // but the failure is still recorded with its addresses.
  if (!erreur.empty()) {
    erreur += ACourrier.ComplErreur;
    TraiterTrace(erreur);
  }
  std::vector<String> destinataires;
  for (const TypeNomsEtAdressesEMail& liste : ACourrier.Destinataires)
    for (const TypeNomEtAdresseEMail& destinataire : liste) destinataires.push_back(destinataire.Adresse);
  FResultat->AjouterEchec(erreur, destinataires);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) {
  FResultat->AjouterSucces();
  if (FProgression) FProgression->Avancer(1);
}

IPtr<IResultat> TMethodeSmtp::Envoyer(const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
                                      bool) {
  const IPtr<TResultatEnvoiCourriersHtml> resultat = Creer<TResultatEnvoiCourriersHtml>();
  resultat->SetAvecCopies(FParametres.GetInfoExpediteur().ConserverUneCopie);
  Executer(Creer<TCallBackClientSmtpEnvoiCourriersHtml>(ACourriers, resultat, FProgression, FTraceur));
  const IPtr<IResultat> reponse(resultat.Get());
  if (ACallback) ACallback->SurFinEnvoi(reponse, String());
  return reponse;
}

void TMethodeSmtp::Interrompre(StringView) {}

void TMethodeSmtpSync::Executer(const IPtr<ICallBackClientSmtp>& ACallBack) {
  // The dialogue can write into the settings it works on (TTacheAuth does in discovery mode), so
  // it gets a duplicate.
  TClientSmtp client(FParametres.ConfigSmtp.Dupliquer(), ACallBack, false);
  client.EnvoyerTout();
}

IPtr<IMethodeEnvoiEMail> TConstructeurMethodeSmtpSync::CreerMethode(const TypeParametresSmtp& AParametres) {
  return Creer<TMethodeSmtpSync>(AParametres);
}

}  // namespace ql
