/*
 * Builds the SMTP sending method and hands it to the mail settings found in the dictionary; the
 * returned scope carries the undo that withdraws it.
 */
#include "controller/application/acces/InstallateurMethodeEnvoiMail.h"

#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"
#include "comm/smtp/MethodeSmtp.h"
#include "controller/messagerie/I_StockageParametresInternet.h"

namespace ql {

TPorteeEnregistrements InstallerMethodeEnvoiMail(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IStockageParametresInternet> parametresInternet =
      AContexte.Dictionnaire.Get<IStockageParametresInternet>(true);
  // Without mail settings there is nothing to attach the method to, so the caller gets a scope
  // with nothing to undo.
  if (!parametresInternet) return portee;
  const IPtr<TGestionnaireMethodeEnvoiEMail> methode = Creer<TGestionnaireMethodeEnvoiEMail>(
      Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
  methode->AjouterConstructeur(Creer<TConstructeurMethodeSmtpSync>());
  parametresInternet->SetGestionnaireMethodeEnvoiEMail(methode);
  // The lambda holds its own reference, so the settings still exist when the undo runs.
  portee.AuRetrait([parametresInternet] { parametresInternet->SetGestionnaireMethodeEnvoiEMail(nullptr); });
  return portee;
}

}  // namespace ql
