/*
 * Marks the edited settings as confirmed, checks them, builds the sending method, converter and
 * protection from them, then sends a single HTML mail addressed to the sender itself. Both
 * Verifier calls come before the sending, and a standard exception raised at any step of Tester is
 * turned into an error result.
 */
#include "comm/smtp/TestParametresSMTP.h"

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "framework/base/Format.h"

namespace ql {

IPtr<IResultat> TTestParametresSMTP::Tester(const IPtr<ICallbackEMail>& ACallback) {
  try {
    TypeInfoExpediteurSmtp expediteur = ParametresSmtp.GetInfoExpediteur();
    // Both confirmation flags are set before Verifier, so that a complete profile nobody has
    // confirmed yet can be tested. ParametresSmtp is this object's own member and keeps them set
    // after the call.
    expediteur.Confirmes = true;
    ParametresSmtp.ComptesExpediteur.AjouterInfoExpediteur(expediteur);
    ParametresSmtp.ConfigSmtp.Confirmes = true;
    ParametresSmtp.Verifier();
    if (!GestionnaireMethodeEnvoiEMail)
      throw EParametresSmtp(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
    TypeParametresEmail email;
    email.MethodeEnvoiEMail = GestionnaireMethodeEnvoiEMail->CreerMethodeEnvoi(ParametresSmtp);
    email.ConvertisseurEMail = GestionnaireMethodeEnvoiEMail->CreerConvertisseur(ParametresSmtp);
    email.ProtectionEnvoi = GestionnaireMethodeEnvoiEMail->CreerProtectionEnvoi(ParametresSmtp);
    email.Verifier();
    const String produitEtVersion = FInformationApplication->NomApplication(4, 0);
    const String objet = Format(TestParametresSMTP_RS_Objet_SS, ParametresSmtp.ConfigSmtp.NomClient, produitEtVersion);
    TEnvoiCourriersHtml lot(FInformationApplication->NomProduit(), produitEtVersion, false);
    TCourrierHtml& courrier = lot.NouveauCourrierHtml();
    courrier.AjouterDestinataireDeGenre(expediteur.NomEtAdresse, gdeDirect);
    courrier.FObjet = objet;
    courrier.SetContenuHtml(TCourrierHtml::DebutHTML(objet) +
                            Format(u"    <p>%s</p>\r\n", ChargerChaineRessource(TestParametresSMTP_RS_CeciEstUnTest)) +
                            TCourrierHtml::FinHTML());
    return lot.EnvoyerTout(email, false, Traceur, true, ACallback);
  } catch (const std::exception& e) {
    return Creer<TErreur>(MessageException(e));
  }
}

}  // namespace ql
