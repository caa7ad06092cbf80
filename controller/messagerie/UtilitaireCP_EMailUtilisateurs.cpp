#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "comm/courriel/CourrierHtml.h"
#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/OutilsAdresseMail.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/texte/FluxTexte.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {
namespace {

struct TEtatUtilitaireEMailUtilisateurs {
  std::mutex Verrou;
  IPtr<IInformationApplication> Information;
  IPtr<IAdminJournalEvenement> Journal;
};

TEtatUtilitaireEMailUtilisateurs& EtatUtilitaireEMailUtilisateurs() {
  static TEtatUtilitaireEMailUtilisateurs etat;
  return etat;
}

QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_ObjetConnexion, u"Vos identifiants de connexion")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_CorpsConnexion_S, u"Votre identifiant de connexion : %s")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_ObjetAccesConsole, u"Accès à la console d'hébergement")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_CorpsAccesConsole_SS,
                  u"Votre identifiant de connexion : %s. Numéro d'hébergement : %s")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_ObjetCleAutorisation,
                  u"Code d'activation de la console d'hébergement")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_CorpsCleAutorisation_SS,
                  u"%s,\r\n\r\nSuite à votre installation de la console d'hébergement, veuillez trouver ci-dessous le "
                  u"code permettant d'activer son utilisation.\r\n\t%s\r\n\r\nCe code est à renseigner dans le "
                  u"champ prévu à cet effet.")
QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_EchecEnvoi_S, u"Échec de l'envoi des e-mails aux utilisateurs : %s")

// One mail per user of ANumeros whose address is usable, titled ATitre,
// whose text ATexte gives from the user's login; the batch's identifier.
String EnvoyerMailsUtilisateurs(const TXiUtilisateur& AUtilisateurs, std::span<const uint32_t> ANumeros,
                                IGestionEnvoiMail* AEnvoi, const String& ATitre,
                                const std::function<String(const String&)>& ATexte) {
  if (AEnvoi == nullptr || !AEnvoi->GetPermetEnvoi()) return String();
  const IPtr<IInformationApplication> information = TUtilitaireCP_EMailUtilisateurs::GetInformation();
  const String date = TCourrierHtml::GetDateRfc822();
  std::unique_ptr<TEnvoiCourriersHtml> lot;
  for (const uint32_t numero : ANumeros) {
    const String adresse = AUtilisateurs.GetEmail(numero);
    if (!TOutilsAdresseMail::EstUtilisable(adresse)) continue;
    // The batch comes with its first mail, the one composed first.
    const bool premier = !lot;
    if (premier)
      lot = information ? TEnvoiCourriersHtml::CreateStd(*information) : std::make_unique<TEnvoiCourriersHtml>(String());
    TCourrierHtml& courrier = premier ? lot->GetPremierCourrier() : lot->AjouterCourrier();
    courrier.FObjet = ATitre;
    courrier.SetContenuHtml(TCourrierHtml::DebutHTML(ATitre) +
                            TexteEnHtml(ATexte(AUtilisateurs.GetLogin(numero).GetValeur())) +
                            TCourrierHtml::FinHTML());
    courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", adresse), gdeDirect);
    courrier.Finaliser(date);
  }
  if (!lot) return String();
  try {
    return AEnvoi->Envoyer(std::move(lot));
  } catch (const Exception& e) {
    if (const IPtr<IAdminJournalEvenement> journal = TUtilitaireCP_EMailUtilisateurs::GetJournal())
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                                Format(UtilitaireCP_EMailUtilisateurs_RS_EchecEnvoi_S, e.Message()));
    return String();
  }
}

}  // namespace

void TUtilitaireCP_EMailUtilisateurs::Initialiser(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IAdminJournalEvenement> AJournal) {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  IPtr<IInformationApplication> ancienneInformation;
  IPtr<IAdminJournalEvenement> ancienJournal;
  {
    std::lock_guard verrou(etat.Verrou);
    ancienneInformation = std::exchange(etat.Information, std::move(AInformation));
    ancienJournal = std::exchange(etat.Journal, std::move(AJournal));
  }
  // The former ones are released outside the lock.
}

IPtr<IInformationApplication> TUtilitaireCP_EMailUtilisateurs::GetInformation() {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  std::lock_guard verrou(etat.Verrou);
  return etat.Information;
}

IPtr<IAdminJournalEvenement> TUtilitaireCP_EMailUtilisateurs::GetJournal() {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  std::lock_guard verrou(etat.Verrou);
  return etat.Journal;
}

String TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsConnexion(const TXiUtilisateur& AUtilisateurs,
                                                             std::span<const uint32_t> ANumeros,
                                                             IGestionEnvoiMail* AEnvoi) {
  return EnvoyerMailsUtilisateurs(AUtilisateurs, ANumeros, AEnvoi,
                                  ChargerChaineRessource(UtilitaireCP_EMailUtilisateurs_RS_ObjetConnexion),
                                  [](const String& ALogin) {
                                    return Format(UtilitaireCP_EMailUtilisateurs_RS_CorpsConnexion_S, ALogin);
                                  });
}

String TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsAccesConsole(const TXiUtilisateur& AUtilisateurs,
                                                                std::span<const uint32_t> ANumeros,
                                                                StringView ANumeroHeberge, IGestionEnvoiMail* AEnvoi) {
  const String numeroHeberge(ANumeroHeberge);
  return EnvoyerMailsUtilisateurs(AUtilisateurs, ANumeros, AEnvoi,
                                  ChargerChaineRessource(UtilitaireCP_EMailUtilisateurs_RS_ObjetAccesConsole),
                                  [&](const String& ALogin) {
                                    return Format(UtilitaireCP_EMailUtilisateurs_RS_CorpsAccesConsole_SS, ALogin,
                                                  numeroHeberge);
                                  });
}

String TUtilitaireCP_EMailUtilisateurs::EnvoyerMailCleAutorisation(const TXiUtilisateur& AUtilisateurs,
                                                                  uint32_t ANumero, StringView AMotDePasse,
                                                                  IGestionEnvoiMail* AEnvoi) {
  const String nom = AUtilisateurs.GetNomAffiche(ANumero, 5);
  String motDePasse(AMotDePasse);
  const uint32_t numeros[] = {ANumero};
  const String identifiant = EnvoyerMailsUtilisateurs(
      AUtilisateurs, numeros, AEnvoi, ChargerChaineRessource(UtilitaireCP_EMailUtilisateurs_RS_ObjetCleAutorisation),
      [&](const String&) { return Format(UtilitaireCP_EMailUtilisateurs_RS_CorpsCleAutorisation_SS, nom, motDePasse); });
  EffacerTamponSecret(motDePasse);
  return identifiant;
}

}  // namespace ql
