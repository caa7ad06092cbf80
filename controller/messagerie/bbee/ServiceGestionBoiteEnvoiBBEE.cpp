/*
 * Keeps the mails sent by the connected sender and reads them back for him. Each mail has an index
 * entry, recipient entries and a body that is compressed, encrypted with the sender's key and
 * stored under a path made from the mail's identifier. Operations first resolve the connected
 * sender, then compare his number with the one on the mail; the lists also leave out bodies his
 * key does not open. Delivery reports sent in bulk wait in a queue shared with an idle-time task,
 * which hands them back to the service in batches. The asynchronous service wraps the blocking one
 * and answers through callbacks.
 */
#include "controller/messagerie/bbee/ServiceGestionBoiteEnvoiBBEE.h"

#include <algorithm>
#include <utility>

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "data/utilitaires/CompressionOctets.h"
#include "framework/base/Encodage.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The message of the exception being handled.
String MessageException(const std::exception_ptr& AException) {
  // Rethrowing is how the type behind the pointer is recovered. Exception is tried first so that
  // its own text is taken as it is, while the what() of another standard exception goes through a
  // UTF-8 conversion.
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return Utf8VersString(e.what());
  }
}

// Shared by several refusals: no sender for the connected address, a mail of another sender, a
// body that does not open. The caller gets the same text for each of them.
[[noreturn]] void RefuserNonAutorise() {
  throw BBEEException(ChargerChaineRessource(ServiceGestionBoiteEnvoiBBEE_RS_NonAutorise));
}

}  // namespace

String CheminCorpsEmailBBEE(uint32_t AIdent) {
  // Shifts put the most significant byte first whatever the machine's byte order, which gives
  // eight hexadecimal digits cut 4/2/2. Identifier 0x00012345 gives /CorpsEmail/0001/23/45. A
  // lowest folder thus holds at most 256 bodies. Stored bodies are found again only through this
  // function, so a change of layout would lose them.
  const uint8_t octets[4] = {static_cast<uint8_t>(AIdent >> 24), static_cast<uint8_t>(AIdent >> 16),
                             static_cast<uint8_t>(AIdent >> 8), static_cast<uint8_t>(AIdent)};
  const String hexa = OctetsEnHexa(octets, sizeof(octets), true);
  return u"/CorpsEmail/" + hexa.substr(0, 4) + u"/" + hexa.substr(4, 2) + u"/" + hexa.substr(6, 2);
}

// ---- TServiceQuorlane_MiseAJourEMail

void TServiceQuorlane_MiseAJourEMail::Ajouter(const std::vector<TypeStatutEnAttenteBBEE>& AStatuts) {
  // FDebut is the index of the first report not yet taken: entries before it are already handed
  // over and do not count towards the limit.
  const size_t enAttente = FStatuts.size() - FDebut;
  // The room left is compared, not a sum, so a huge batch cannot overflow the test; the
  // subtraction holds because this same check keeps the waiting count within the limit. A batch is
  // queued whole or refused whole: with a limit of 100 and 30 waiting, 70 more are accepted and 71
  // refused.
  if (AStatuts.size() > static_cast<size_t>(kNombreMaxStatutsEnAttenteBBEE) - enAttente)
    throw BBEEException(Format(ServiceGestionBoiteEnvoiBBEE_RS_FileStatutsPleine_D, kNombreMaxStatutsEnAttenteBBEE));
  // Waits until the taken entries are at least as many as the waiting ones, so an erase never
  // moves more entries than it removes. With 500 taken and 200 waiting the front is erased; with
  // 100 taken and 200 waiting it stays.
  if (FDebut > 0 && FDebut >= enAttente) {
    // Drop the applied reports before growing the list.
    FStatuts.erase(FStatuts.begin(), FStatuts.begin() + static_cast<std::ptrdiff_t>(FDebut));
    FDebut = 0;
  }
  FStatuts.insert(FStatuts.end(), AStatuts.begin(), AStatuts.end());
}

// Handles one batch per call and returns true when nothing is left to do, false when reports
// remain. With 250 waiting and batches of 100, three calls take 100, 100 and 50 and return false,
// false, true.
bool TServiceQuorlane_MiseAJourEMail::Executer() {
  // Without a service to call, the task counts as finished and the waiting reports stay where they
  // are.
  if (FDebut >= FStatuts.size() || FService == nullptr) return true;
  const size_t nombre = std::min(FStatuts.size() - FDebut, static_cast<size_t>(kTailleLotStatutsBBEE));
  const auto debut = FStatuts.begin() + static_cast<std::ptrdiff_t>(FDebut);
  // A copy, because the queue may be cleared just below, before the batch is applied.
  const std::vector<TypeStatutEnAttenteBBEE> lot(debut, debut + static_cast<std::ptrdiff_t>(nombre));
  // The batch leaves the queue before it is applied. If AppliquerStatuts throws, the next call
  // goes on with the following reports and does not run the same failure again.
  FDebut += nombre;
  if (FDebut == FStatuts.size()) {
    FStatuts.clear();
    FDebut = 0;
  }
  FService->AppliquerStatuts(lot);
  // Evaluated after the call, so reports queued while the batch was being applied are counted as
  // remaining.
  return FDebut >= FStatuts.size();
}

// ---- TServiceGestionBoiteEnvoiEMail

TServiceGestionBoiteEnvoiEMail::TServiceGestionBoiteEnvoiEMail(TListeProxiesServicesInvocables* AListeProxies,
                                                               TNetBaseBBEE* ANetBase)
    : TImplemente(AListeProxies, ANetBase->GetBaseBBEE()),
      FNetBase(ANetBase),
      FConnecte(ANetBase->GetBaseBBEE()->GetDictionnaireExtensions().Get<IGestionUtilisateurConnecteBBEE>(false)),
      FFileStatuts(Creer<TServiceQuorlane_MiseAJourEMail>(this)) {
  (void)TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(FFileStatuts), dsiIdle, psiIndifferent, true);
}

// The queue was created with a pointer to this service and is also registered with the
// application, so it can outlive this object. It is deactivated and detached before it is
// withdrawn, so that an idle pass cannot call a destroyed service. Reports still waiting are not
// applied here.
TServiceGestionBoiteEnvoiEMail::~TServiceGestionBoiteEnvoiEMail() {
  FFileStatuts->SetActif(false);
  FFileStatuts->Detacher();
  (void)TServicesApplication::Enlever(IPtr<IServiceQuorlane>(FFileStatuts));
}

void TServiceGestionBoiteEnvoiEMail::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceGestionBoiteEnvoiEMail>(), kTousTypesClients, false));
}

// Resolves the caller afresh for each operation. Chiffreur is filled only when AAvecChiffreur is
// true; functions that open or write bodies dereference it, so they need a sender obtained with
// true.
TServiceGestionBoiteEnvoiEMail::TExpediteurConnecte TServiceGestionBoiteEnvoiEMail::ExpediteurConnecte(
    bool AAvecChiffreur) const {
  TExpediteurConnecte expediteur;
  const TypeLoginOffusque adresse = FConnecte->GetAdresseExpediteur();
  expediteur.Adresse = adresse.GetValeur();
  // Number 0 means that no sender has this address, and the operation stops there.
  expediteur.Numero = GetBaseBBEE().Expediteurs().ChercherNumeroParAdresse(adresse);
  if (expediteur.Numero == 0) RefuserNonAutorise();
  if (AAvecChiffreur) {
    std::vector<uint8_t> cle = FConnecte->GetCleChiffrement();
    expediteur.Chiffreur = CreerChiffreurAES(cle);
    // Wipes the local copy of the key once the cipher has been built. The cipher is used after
    // this point, so it must not depend on this buffer.
    EffacerTamponSecret(cle);
  }
  return expediteur;
}

// Fetched at each use since the base may have no storage file at that moment; that case raises the
// library's "element not found" text.
TSystemeFichiersVirtuel& TServiceGestionBoiteEnvoiEMail::Stockage() const {
  TMonoFichierTransactionnel* stockage = FNetBase->GetMonoFichier();
  if (stockage == nullptr) throw BBEEException(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return *stockage;
}

bool TServiceGestionBoiteEnvoiEMail::EssayerLireCorps(const TypeEmail& AEmail, IChiffreur& AChiffreur,
                                                      std::vector<uint8_t>& AOctets) const {
  TBytesSfv chiffre;
  // Reading comes first and a missing body ends the test, so absent and unreadable bodies both
  // give false without an exception. DemanderContenuCourrierEnvoye reads the storage itself
  // because it must tell the two apart.
  return Stockage().TryLireValeur(CheminCorpsEmailBBEE(AEmail.Ident), chiffre, false) &&
         EssayerOuvrirCorps(AEmail, chiffre, AChiffreur, AOctets);
}

// Undoes the steps of AjouterEmails in reverse: decryption first, then decompression when the
// entry is marked compressed. On false, AOctets may hold an intermediate result and must not be
// used.
bool TServiceGestionBoiteEnvoiEMail::EssayerOuvrirCorps(const TypeEmail& AEmail, const TBytesSfv& AChiffre,
                                                        IChiffreur& AChiffreur, std::vector<uint8_t>& AOctets) {
  if (!AChiffreur.EssayerDechiffrer(AChiffre, AOctets)) return false;
  if (!AEmail.EstCompresse) return true;
  try {
    // The size limit bounds what a small compressed body may expand to. Going over it, like
    // damaged data, is treated as a body that does not open.
    DecompresserOctets(AOctets, fcoZlib, kTailleMaxCorpsEmailBBEE);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// Fills everything except Contenu, which only DemanderContenuCourrierEnvoye adds. It makes no
// ownership check, so callers must have made it first.
TypeInfoCourrierEnvoye TServiceGestionBoiteEnvoiEMail::Resume(const TypeEmail& AEmail,
                                                              const TExpediteurConnecte& AExpediteur) const {
  TypeInfoCourrierEnvoye info;
  info.Sujet = AEmail.Sujet.GetValeur();
  info.AdresseExpediteur = AExpediteur.Adresse;
  info.NomExpediteur = AEmail.NomExpediteur;
  info.MessageId = AEmail.MessageId;
  info.DateEnvoi = AEmail.Date;
  info.ADesPiecesJointes = AEmail.AUnePieceJointe;
  TXiDestinataire& destinataires = GetBaseBBEE().Destinataires();
  // Recipients are indexed by the mail's number in the base, not by its identifier, hence this
  // conversion.
  const uint32_t email = GetBaseBBEE().Emails().ChercherNumeroParIdent(AEmail.Ident);
  for (const uint32_t numero : destinataires.NumerosParEmail(email)) {
    const TypeDestinataire& d = *destinataires.Contenu(numero);
    TypeInfoDestinataire destinataire;
    destinataire.AdresseDestinataire = d.AdresseDestinataire.GetValeur();
    destinataire.GenreDestinataire = d.GenreDestinataire;
    destinataire.Statut = d.Statut;
    destinataire.DerniereErreur = d.DerniereErreur;
    destinataire.NomDestinataire = d.NomDestinataire;
    // The address goes into both lists, in the same order. This copy must come before the move on
    // the next line, which empties the source.
    info.AdressesDestinataires.push_back(destinataire.AdresseDestinataire);
    info.Destinataires.push_back(std::move(destinataire));
  }
  return info;
}

// Keeps the order of the identifiers received. Each retained mail costs a read and a decryption of
// its body, whose text is then dropped: opening it is the only proof that the current key fits.
std::vector<String> TServiceGestionBoiteEnvoiEMail::FiltrerOuvrables(const std::vector<String>& AMessageIds,
                                                                     const TExpediteurConnecte& AExpediteur) const {
  TXiEmail& emails = GetBaseBBEE().Emails();
  std::vector<String> ouvrables;
  std::vector<uint8_t> corps;
  for (const String& messageId : AMessageIds) {
    // An unknown identifier gives a null entry and is skipped. The owner is compared before the
    // body is read, so another sender's body is never loaded.
    const TypeEmail* email = emails.Contenu(emails.ChercherNumeroParMessageId(messageId));
    if (email != nullptr && email->NumeroExpediteur == AExpediteur.Numero &&
        EssayerLireCorps(*email, *AExpediteur.Chiffreur, corps))
      ouvrables.push_back(messageId);
  }
  return ouvrables;
}

// Turns a message identifier into a number after checking the owner. An unknown identifier is not
// tested here but left to GetArticle; another sender's mail is refused.
uint32_t TServiceGestionBoiteEnvoiEMail::EmailDeLExpediteur(const String& AMessageId, uint32_t AExpediteur) const {
  TXiEmail& emails = GetBaseBBEE().Emails();
  const uint32_t numero = emails.ChercherNumeroParMessageId(AMessageId);
  if (emails.GetArticle(numero).NumeroExpediteur != AExpediteur) RefuserNonAutorise();
  return numero;
}

std::vector<String> TServiceGestionBoiteEnvoiEMail::DemanderListeEmails() {
  try {
    const TExpediteurConnecte expediteur = ExpediteurConnecte(true);
    return FiltrerOuvrables(GetBaseBBEE().Emails().MessageIdsParExpediteur(expediteur.Numero), expediteur);
  } catch (...) {
    // The journal is optional, and the bare throw passes on the original exception with its type,
    // so the caller sees the same failure with or without a journal.
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalListe_S,
                                 MessageException(std::current_exception()));
    throw;
  }
}

std::vector<String> TServiceGestionBoiteEnvoiEMail::DemanderListeEmailsParDate(TDateTime ADateDebut,
                                                                              TDateTime ADateFin) {
  try {
    const TExpediteurConnecte expediteur = ExpediteurConnecte(true);
    return FiltrerOuvrables(
        GetBaseBBEE().Emails().MessageIdsParExpediteurEtDates(expediteur.Numero, ADateDebut, ADateFin), expediteur);
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalListeDates_S,
                                 MessageException(std::current_exception()));
    throw;
  }
}

TableauInfoCourriersEnvoyes TServiceGestionBoiteEnvoiEMail::DemanderInfoEmails(const std::vector<String>& AEmails) {
  // Resolved outside the try: the refusal of an unknown sender reaches the caller without a
  // journal line, whereas the two list operations journal it.
  const TExpediteurConnecte expediteur = ExpediteurConnecte(true);
  try {
    TXiEmail& emails = GetBaseBBEE().Emails();
    TableauInfoCourriersEnvoyes infos;
    std::vector<uint8_t> corps;
    for (const String& messageId : AEmails) {
      const TypeEmail* email = emails.Contenu(emails.ChercherNumeroParMessageId(messageId));
      // Unknown and foreign mails are skipped alike, so the answer can be shorter than the request
      // and must be matched by MessageId, not by position.
      if (email == nullptr || email->NumeroExpediteur != expediteur.Numero) continue;
      // A mail whose body does not open under the connected sender's key
      // (recorded before a reset) is not his to see.
      if (!EssayerLireCorps(*email, *expediteur.Chiffreur, corps)) continue;
      infos.push_back(Resume(*email, expediteur));
    }
    // Refused only when something was asked and nothing was retained. Of three identifiers with
    // one readable, one entry comes back; with none readable the call is refused; an empty request
    // gives an empty list.
    if (!AEmails.empty() && infos.empty()) RefuserNonAutorise();
    return infos;
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalInfos_SD,
                                 MessageException(std::current_exception()), static_cast<int32_t>(AEmails.size()));
    throw;
  }
}

TypeInfoCourrierEnvoye TServiceGestionBoiteEnvoiEMail::DemanderContenuCourrierEnvoye(const String& AMessageId) {
  try {
    // The index entry, the body and the recipients are read within one transaction.
    return ExecuterEnTransaction([&] {
      const TExpediteurConnecte expediteur = ExpediteurConnecte(true);
      const TypeEmail email = GetBaseBBEE().Emails().GetArticle(EmailDeLExpediteur(AMessageId, expediteur.Numero));
      // An absent body raises "Élément introuvable".
      const TBytesSfv chiffre = Stockage().LireValeur<TBytesSfv>(CheminCorpsEmailBBEE(email.Ident), false);
      std::vector<uint8_t> octets;
      // The lists leave such a mail out silently; here it was asked for by name, so the call is
      // refused.
      if (!EssayerOuvrirCorps(email, chiffre, *expediteur.Chiffreur, octets)) RefuserNonAutorise();
      TypeInfoCourrierEnvoye info = Resume(email, expediteur);
      info.Contenu = TEncoding::UTF8()->GetString(octets);
      return info;
    });
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalContenu_SS,
                                 MessageException(std::current_exception()), AMessageId);
    throw;
  }
}

// Checks the whole batch against the limits and writes nothing. A value equal to its limit is
// accepted.
void TServiceGestionBoiteEnvoiEMail::VerifierEmails(const TypeCourriersSmtp& AEmails) {
  if (AEmails.size() > static_cast<size_t>(kNombreMaxEmailsParAppelBBEE))
    throw BBEEException(Format(ServiceGestionBoiteEnvoiBBEE_RS_TropDEmails_D, kNombreMaxEmailsParAppelBBEE));
  for (const TypeCourrierSmtp& courrier : AEmails) {
    // Counted over all the lists of the mail together: 60 direct, 30 in copy and 20 in blind copy
    // count as 110.
    size_t destinataires = 0;
    for (const TypeNomsEtAdressesEMail& liste : courrier.Destinataires) destinataires += liste.size();
    if (destinataires > static_cast<size_t>(kNombreMaxDestinatairesEmailBBEE))
      throw BBEEException(Format(ServiceGestionBoiteEnvoiBBEE_RS_TropDeDestinataires_SD, courrier.Identifiant,
                                 kNombreMaxDestinatairesEmailBBEE));
    // A UTF-16 unit gives at most three UTF-8 bytes: only a long text needs
    // counting.
    if (courrier.Donnees.size() * 3 > static_cast<size_t>(kTailleMaxCorpsEmailBBEE) &&
        TEncoding::UTF8()->GetBytes(courrier.Donnees).size() > static_cast<size_t>(kTailleMaxCorpsEmailBBEE))
      throw BBEEException(Format(ServiceGestionBoiteEnvoiBBEE_RS_CorpsTropGrand_SD, courrier.Identifiant,
                                 kTailleMaxCorpsEmailBBEE));
  }
}

void TServiceGestionBoiteEnvoiEMail::AjouterEmails(const TypeCourriersSmtp& AEmails) {
  // Declared outside the try so that the handler can name the sender. It is still empty when the
  // failure comes before he is resolved.
  String adresse;
  try {
    // Runs before the transaction opens, so one oversized mail refuses the batch before any of it
    // is recorded.
    VerifierEmails(AEmails);
    ExecuterEnTransaction([&] {
      const TExpediteurConnecte expediteur = ExpediteurConnecte(true);
      adresse = expediteur.Adresse;
      // Taken once, so all the mails of one call carry the same date.
      const TDateTime maintenant = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
      TBaseXiBBEE& base = GetBaseBBEE();
      const IPtr<IServiceEmail> serviceEmail = GetServiceBBEE<IServiceEmail>(base);
      const IPtr<IServiceDestinataire> serviceDestinataire = GetServiceBBEE<IServiceDestinataire>(base);
      TSystemeFichiersVirtuel& stockage = Stockage();
      for (const TypeCourrierSmtp& courrier : AEmails) {
        uint32_t email = 0;
        // The entry must be created first: it supplies the number from which the body's path and
        // the recipients' link are derived.
        serviceEmail->Creer(expediteur.Numero, courrier.Identifiant, courrier.Objet, maintenant,
                            courrier.Expediteur.Nom, courrier.AvecAttachement, email);
        std::vector<uint8_t> corps = TEncoding::UTF8()->GetBytes(courrier.Donnees);
        // Compression has to precede encryption, since encrypted bytes hardly compress.
        // EssayerOuvrirCorps relies on this order.
        CompresserOctets(corps, fcoZlib);
        stockage.EcrireValeur<TBytesSfv>(CheminCorpsEmailBBEE(base.Emails().GetIdent(email)),
                                         expediteur.Chiffreur->Chiffrer(corps), false);
        // Destinataires is indexed by the value of the kind, so the cast picks the list and the
        // same kind is recorded with each recipient.
        for (const TypeGenreDestinataireEMail genre : {gdeDirect, gdeEnCopie, gdeEnCopieCachee}) {
          for (const TypeNomEtAdresseEMail& d : courrier.Destinataires[static_cast<size_t>(genre)]) {
            uint32_t destinataire = 0;
            serviceDestinataire->Creer(email, d.Adresse, d.Nom, genre, destinataire);
          }
        }
      }
    });
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalAjout_SDS,
                                 MessageException(std::current_exception()), static_cast<int32_t>(AEmails.size()),
                                 adresse);
    throw;
  }
}

// False means that the mail is unknown or belongs to another sender. A known mail without this
// recipient returns true and changes nothing, so true does not prove that a status was written.
bool TServiceGestionBoiteEnvoiEMail::AppliquerStatut(uint32_t AExpediteur,
                                                     const TypeNouveauStatutDestinataire& AStatut) {
  TBaseXiBBEE& base = GetBaseBBEE();
  const uint32_t email = base.Emails().ChercherNumeroParMessageId(AStatut.MessageId);
  if (email == 0 || base.Emails().Contenu(email)->NumeroExpediteur != AExpediteur) return false;
  const uint32_t numero =
      base.Destinataires().ChercherNumero(email, TypeLoginOffusque(AStatut.AdresseDestinataire));
  if (numero != 0) {
    // Works on a copy of the entry and changes only the status; the other fields are written back
    // as they were.
    TypeDestinataire destinataire = base.Destinataires().GetArticle(numero);
    destinataire.Statut = AStatut.NouveauStatut;
    (void)base.Destinataires().ModifierArticle(numero, destinataire);
  }
  return true;
}

void TServiceGestionBoiteEnvoiEMail::ModifierStatutDestinataire(const String& AMessageId,
                                                                const String& AAdresseDestinataire,
                                                                TypeStatutDestinataire ANouveauStatut) {
  try {
    ExecuterEnTransaction([&] {
      const TExpediteurConnecte expediteur = ExpediteurConnecte(false);
      TXiEmail& emails = GetBaseBBEE().Emails();
      // Looked up here first because AppliquerStatut answers false both for an unknown mail and
      // for a foreign one, and only the second must be refused.
      const uint32_t email = emails.ChercherNumeroParMessageId(AMessageId);
      // An unknown mail changes nothing; another sender's is refused.
      if (email != 0 && !AppliquerStatut(expediteur.Numero, {AMessageId, AAdresseDestinataire, ANouveauStatut}))
        RefuserNonAutorise();
    });
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatut_SSS,
                                 MessageException(std::current_exception()), AAdresseDestinataire, AMessageId);
    throw;
  }
}

void TServiceGestionBoiteEnvoiEMail::ModifierMessageId(const String& AMessageId, const String& ANouveauMessageId) {
  const TExpediteurConnecte expediteur = ExpediteurConnecte(false);
  TXiEmail& emails = GetBaseBBEE().Emails();
  const uint32_t numero = EmailDeLExpediteur(AMessageId, expediteur.Numero);
  TypeEmail email = emails.GetArticle(numero);
  // The body needs no move: its path comes from the mail's identifier in the base, not from
  // MessageId.
  email.MessageId = ANouveauMessageId;
  (void)emails.ModifierArticle(numero, email);
}

void TServiceGestionBoiteEnvoiEMail::ModifierStatutsDestinataires(
    const TypeNouveauxStatutsDestinataire& ANouveauxStatuts) {
  // The sender's number is fixed now and stored with each report. The reports are applied later,
  // when another user may be connected.
  const TExpediteurConnecte expediteur = ExpediteurConnecte(false);
  std::vector<TypeStatutEnAttenteBBEE> statuts;
  // The reservation precedes the size check, so it is capped and an oversized request cannot cause
  // an oversized allocation.
  statuts.reserve(std::min(ANouveauxStatuts.size(), static_cast<size_t>(kNombreMaxStatutsEnAttenteBBEE) + 1));
  if (ANouveauxStatuts.size() > static_cast<size_t>(kNombreMaxStatutsEnAttenteBBEE))
    throw BBEEException(Format(ServiceGestionBoiteEnvoiBBEE_RS_FileStatutsPleine_D, kNombreMaxStatutsEnAttenteBBEE));
  for (const TypeNouveauStatutDestinataire& statut : ANouveauxStatuts) statuts.push_back({expediteur.Numero, statut});
  // Ajouter checks the limit again with the reports already waiting. Returning from here means
  // queued, not applied: later failures appear only in the journal.
  FFileStatuts->Ajouter(statuts);
}

// Called back by the queue with one batch, applied in a single transaction. A report that
// AppliquerStatut turns down is counted and the rest continue, whereas an exception ends the whole
// batch.
void TServiceGestionBoiteEnvoiEMail::AppliquerStatuts(const std::vector<TypeStatutEnAttenteBBEE>& AStatuts) {
  int32_t ignores = 0;
  try {
    ExecuterEnTransaction([&] {
      for (const TypeStatutEnAttenteBBEE& statut : AStatuts)
        if (!AppliquerStatut(statut.NumeroExpediteur, statut.Statut)) ++ignores;
    });
  } catch (...) {
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatuts_SD,
                                 MessageException(std::current_exception()), static_cast<int32_t>(AStatuts.size()));
    throw;
  }
  // Written only once the transaction has succeeded. If 3 of 100 reports concern unknown or
  // foreign mails, the line gives 3 and 100; a missing recipient is not counted.
  if (ignores > 0 && GetJournal())
    GetJournal()->EcrireFormat(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatutsIgnores_DD, ignores,
                               static_cast<int32_t>(AStatuts.size()));
}

// ---- TServiceGestionBoiteEnvoiEMailAsync

void TServiceGestionBoiteEnvoiEMailAsync::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      InfoServiceGestionBoiteEnvoiEMailAsync(nullptr), kTousTypesClients, true));
}

template <class F>
void TServiceGestionBoiteEnvoiEMailAsync::Transmettre(const IPtr<ICallbackServiceBEE>& ACallback, F&& AEtapes) {
  String message;
  try {
    // Going through the blocking service keeps its checks and its journal lines: a failure it
    // journals is journalled there first, then reported to the callback.
    AEtapes(*GetServiceBBEE<IServiceGestionBoiteEnvoiEMail>(GetBaseBBEE()));
    return;
  } catch (...) {
    message = MessageException(std::current_exception());
  }
  // Called after the handler has ended, and skipped when the caller gave no callback.
  if (ACallback) ACallback->SurErreur(message);
}

void TServiceGestionBoiteEnvoiEMailAsync::DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    ACallback->SurReceptionListeEmails(AService.DemanderListeEmails());
  });
}

void TServiceGestionBoiteEnvoiEMailAsync::DemanderInfoEmails(const std::vector<String>& AEmails,
                                                             const IPtr<ICallbackReceptionInfoEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    ACallback->SurReceptionInfoEmails(AService.DemanderInfoEmails(AEmails));
  });
}

void TServiceGestionBoiteEnvoiEMailAsync::DemanderContenuCourrierEnvoye(
    const String& AMessageId, const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    ACallback->SurReceptionContenuCourrierEnvoye(AService.DemanderContenuCourrierEnvoye(AMessageId));
  });
}

void TServiceGestionBoiteEnvoiEMailAsync::AjouterEmails(const TypeCourriersSmtp& AEmails,
                                                        const IPtr<ICallbackMinimaleServiceBEE>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    // The end of processing is signalled only after the blocking call has returned, so a refused
    // batch leads to SurErreur instead.
    AService.AjouterEmails(AEmails);
    ACallback->SurFinTraitement();
  });
}

void TServiceGestionBoiteEnvoiEMailAsync::DemanderListeEmailsParDate(
    TDateTime ADateDebut, TDateTime ADateFin, const IPtr<ICallbackReceptionListeEmails>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    ACallback->SurReceptionListeEmails(AService.DemanderListeEmailsParDate(ADateDebut, ADateFin));
  });
}

void TServiceGestionBoiteEnvoiEMailAsync::ModifierStatutsDestinataires(
    const TypeNouveauxStatutsDestinataire& ANouveauxStatuts, const IPtr<ICallbackMinimaleServiceBEE>& ACallback) {
  Transmettre(ACallback, [&](IServiceGestionBoiteEnvoiEMail& AService) {
    // SurFinTraitement here means that the reports were accepted into the queue; their statuses
    // change during later idle passes.
    AService.ModifierStatutsDestinataires(ANouveauxStatuts);
    ACallback->SurFinTraitement();
  });
}

}  // namespace ql
