/*
 * Composes the mails sent to users and hands them to the mail sender as one batch per call. The
 * public sendings all end in ComposerEtEnvoyer, which checks that mail can leave, lets a composer
 * fill the batch, and turns an Exception into a journal entry and an empty identifier. The
 * application's information and the journal sit in a process-wide state behind a mutex; until
 * AffecterClassVar has supplied the information, a sending answers an empty identifier. Working
 * texts that may hold a password are overwritten by EffacerTamponSecret once the mail has been
 * made.
 */
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"

#include <memory>
#include <mutex>
#include <utility>

#include "comm/courriel/CourrierHtml.h"
#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/OutilsAdresseMail.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/messagerie/ConstructeursContenuMail.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {
namespace {

// Verrou guards the two pointers, not the objects they point to: readers copy a pointer under the
// lock and use the object outside it.
struct TEtatUtilitaireEMailUtilisateurs {
  std::mutex Verrou;
  IPtr<IInformationApplication> Information;
  IPtr<IAdminJournalEvenement> Journal;
};

TEtatUtilitaireEMailUtilisateurs& EtatUtilitaireEMailUtilisateurs() {
  // Built on the first call, which C++ makes thread-safe, so use does not depend on the
  // initialisation order of other static objects.
  static TEtatUtilitaireEMailUtilisateurs etat;
  return etat;
}

QL_RESOURCESTRING(UtilitaireCP_EMailUtilisateurs_RS_EchecEnvoi, u"Echec pendant l'envoi de l'E-Mail de connexion")

// A batch named after the application, without any mail yet.
std::unique_ptr<TEnvoiCourriersHtml> NouveauLot(IInformationApplication& AInformation) {
  return std::make_unique<TEnvoiCourriersHtml>(AInformation.NomProduit(), AInformation.NomApplication(4, 0), false);
}

// Adds to ALot the mail ACorps (HTML text, tabs still in it) titled AObjet
// to AAdresse.
void AjouterCourrier(TEnvoiCourriersHtml& ALot, const String& AObjet, const String& ACorps, const String& AAdresse,
                     const String& ADate) {
  // The mail is created inside ALot and filled in place through this reference, so there is
  // nothing to hand back.
  TCourrierHtml& courrier = ALot.NouveauCourrierHtml();
  courrier.FObjet = AObjet;
  // HTML collapses tabs into a single space, hence the four non-breaking spaces: "\tLogin" keeps
  // its indent. The replacement touches the body only, not the title given to DebutHTML.
  courrier.SetContenuHtml(TCourrierHtml::DebutHTML(AObjet) + RemplacerTout(ACorps, u"\t", u"&nbsp;&nbsp;&nbsp;&nbsp;") +
                          u"\r\n" + TCourrierHtml::FinHTML());
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", AAdresse), gdeDirect);
  // Comes last, once the subject, the content and the recipient are in place.
  courrier.Finaliser(ADate);
}

// Journals a failure; the caller then answers an empty identifier.
void JournaliserEchec(const Exception& AErreur) {
  // With no journal set, the failure is simply not recorded. The local copy keeps the journal
  // alive during the call even if AffecterClassVar replaces it meanwhile.
  if (const IPtr<IAdminJournalEvenement> journal = TUtilitaireCP_EMailUtilisateurs::GetJournal())
    journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                              ChargerChaineRessource(UtilitaireCP_EMailUtilisateurs_RS_EchecEnvoi) + u" : " +
                                  AErreur.Message());
}

// Fills a batch through AComposer (given the batch, the product name and the
// mails' date) and hands it to AEnvoi, even empty; the identifier, empty when
// mail cannot leave or on a failure (journalled).
template <class TComposer>
String ComposerEtEnvoyer(IGestionEnvoiMail* AEnvoi, TComposer&& AComposer) {
  // Holding a copy keeps the information valid for the whole composition, even if AffecterClassVar
  // clears it on another thread.
  const IPtr<IInformationApplication> information = TUtilitaireCP_EMailUtilisateurs::GetInformation();
  // The null test must precede GetPermetEnvoi. These early exits are not journalled, unlike a
  // failure further down.
  if (!information || AEnvoi == nullptr || !AEnvoi->GetPermetEnvoi()) return String();
  try {
    std::unique_ptr<TEnvoiCourriersHtml> lot = NouveauLot(*information);
    // The date is taken once, so all the mails of a batch carry the same one.
    AComposer(*lot, information->NomProduit(), TCourrierHtml::GetDateRfc822());
    // Ownership of the batch passes to the sender here. If composing raises before this point, the
    // unique_ptr destroys the batch and no part of it is sent.
    return AEnvoi->Envoyer(std::move(lot));
  } catch (const Exception& e) {
    // Only Exception and its descendants end up here; any other type thrown goes on to the caller.
    JournaliserEchec(e);
    return String();
  }
}

// One mail per user of ANumeros, in list order, whose record exists, whose
// address is usable and whose text AConstructeur builds.
String EnvoyerMailsUtilisateurs(const TXiUtilisateur& AUtilisateurs, std::span<const uint32_t> ANumeros,
                                IGestionEnvoiMail* AEnvoi, IConstructeurContenuMail& AConstructeur) {
  return ComposerEtEnvoyer(AEnvoi, [&](TEnvoiCourriersHtml& ALot, const String& AProduit, const String& ADate) {
    const String objet = AConstructeur.GetObjet(AProduit);
    for (const uint32_t numero : ANumeros) {
      // The record is checked before the address is asked for. A skipped user does not stop the
      // loop, and repeats are kept: for {3, 7, 3} with no record for 7, user 3 gets two mails.
      if (AUtilisateurs.Contenu(numero) == nullptr) continue;
      const String adresse = AUtilisateurs.GetEmail(numero);
      if (!TOutilsAdresseMail::EstUtilisable(adresse)) continue;
      String corps;
      if (AConstructeur.Construire(numero, AProduit, corps)) AjouterCourrier(ALot, objet, corps, adresse, ADate);
      // Done whether or not Construire succeeded, since a refused text may be partly filled. The
      // mail is unaffected: AjouterCourrier built its content as a new string.
      EffacerTamponSecret(corps);
    }
  });
}

}  // namespace

void TUtilitaireCP_EMailUtilisateurs::AffecterClassVar(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IAdminJournalEvenement> AJournal) {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  // Declared before the locked block so that they outlive it. Releasing the last reference may run
  // a destructor, and one that called GetInformation or GetJournal under this non-recursive mutex
  // would deadlock.
  IPtr<IInformationApplication> ancienneInformation;
  IPtr<IAdminJournalEvenement> ancienJournal;
  {
    std::lock_guard verrou(etat.Verrou);
    // Both are exchanged under one lock, but the getters lock separately: a caller using both may
    // get them from two different assignments.
    ancienneInformation = std::exchange(etat.Information, std::move(AInformation));
    ancienJournal = std::exchange(etat.Journal, std::move(AJournal));
  }
  // The former ones are released outside the lock.
}

IPtr<IInformationApplication> TUtilitaireCP_EMailUtilisateurs::GetInformation() {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  std::lock_guard verrou(etat.Verrou);
  // The returned copy is made before the guard is destroyed, so the reference is taken while the
  // lock is still held.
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
  // Only the builder is specific to this mail; the choice of users, the batch and failures are
  // left to the shared functions. It lives until the sending returns.
  const IPtr<TConstructeurMailConnexion> constructeur = Creer<TConstructeurMailConnexion>(AUtilisateurs);
  return EnvoyerMailsUtilisateurs(AUtilisateurs, ANumeros, AEnvoi, *constructeur);
}

String TUtilitaireCP_EMailUtilisateurs::EnvoyerMailsAccesConsole(const TXiUtilisateur& AUtilisateurs,
                                                                std::span<const uint32_t> ANumeros,
                                                                StringView ANumeroHeberge, IGestionEnvoiMail* AEnvoi) {
  // ComposerEtEnvoyer tests this too, but the link below needs the information earlier.
  const IPtr<IInformationApplication> information = GetInformation();
  if (!information) return String();
  String adresseConsole;
  // The link is made once for all users, before ComposerEtEnvoyer and so outside its handler; this
  // try gives it the same outcome, a journal entry and an empty identifier.
  try {
    adresseConsole = LienConsoleHebergement(*information);
  } catch (const Exception& e) {
    JournaliserEchec(e);
    return String();
  }
  const IPtr<TConstructeurMailConsole> constructeur =
      Creer<TConstructeurMailConsole>(AUtilisateurs, std::move(adresseConsole), String(ANumeroHeberge));
  return EnvoyerMailsUtilisateurs(AUtilisateurs, ANumeros, AEnvoi, *constructeur);
}

String TUtilitaireCP_EMailUtilisateurs::EnvoyerMailCleAutorisation(const TXiUtilisateur& AUtilisateurs,
                                                                  uint32_t ANumero, StringView AMotDePasse,
                                                                  IGestionEnvoiMail* AEnvoi) {
  return ComposerEtEnvoyer(AEnvoi, [&](TEnvoiCourriersHtml& ALot, const String& AProduit, const String& ADate) {
    const String adresse = AUtilisateurs.GetEmail(ANumero);
    // Leaves the composer only: the batch, still empty, is handed to the sender all the same.
    if (!TOutilsAdresseMail::EstUtilisable(adresse)) return;
    String texte = ChargerChaineRessource(ConstructeursContenuMail_RS_CleAutorisation) + u"\r\n\r\n" +
                   ChargerChaineRessource(ConstructeursContenuMail_RS_Signature);
    texte = RemplacerTout(texte, u"«CivPrenomNom»", AUtilisateurs.GetNomAffiche(ANumero, kFormatNomMailUtilisateur));
    texte = RemplacerTout(texte, u"«Produit»", AProduit);
    // The password goes in last, so no later replacement scans it: one containing "«Produit»"
    // would stay as it is.
    texte = RemplacerTout(texte, u"«MotDePasse»", AMotDePasse);
    // Conversion follows the replacements, so the name and the password are converted along with
    // the text around them.
    String corps = TexteEnHtml(texte);
    EffacerTamponSecret(texte);
    AjouterCourrier(ALot, ChargerChaineRessource(ConstructeursContenuMail_RS_ObjetCleAutorisation), corps, adresse,
                    ADate);
    EffacerTamponSecret(corps);
  });
}

}  // namespace ql
