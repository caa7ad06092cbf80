/*
 * Reports changes made through a table body in two ways. The Sur... hooks publish them to the
 * base's subscribers, and the Journaliser... hooks turn them into command objects for the
 * database's journalling side. Journaliser then serializes a command once and passes the result to
 * the writer and the notifier. TraiterCommande handles the opposite direction, a command arriving
 * from elsewhere, and lets it through only when no transaction is open. A body whose database has
 * no journalling side can still publish, but makes no command.
 */
#include "data/netbase/NetXiTrans.h"

#include "data/bases/BaseXi.h"
#include "data/netdonnees/CommandeNotification.h"
#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/bases/PublisherBaseXi.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

void TJournalisationCommandes::Journaliser(TCommandeModification& ACommande) {
  if (!JournalisationActive()) return;
  // One vector serves both receivers, so the writer has to come first: the notifier gets it by
  // non-const reference and releases each Flux once sent. In the other order the writer could be
  // handed emptied streams.
  std::vector<TypeCommandeSerialisee> commandes{FLectureEcriture->SerialiserCommande(ACommande)};
  if (const IPtr<IEcrivainDirectCommandesModifications>& ecrivain = FControle.GetEcrivain())
    ecrivain->EcrireCommandes(commandes);
  // Asked again after the writer has run, so the broadcast follows the state of the control side
  // at this moment, not the one tested on entry.
  if (FControle.EcritureCommandesActive()) {
    if (const IPtr<INotifiantCommandesModifications>& notifiant = FControle.GetNotifiant())
      notifiant->NotifierCommandes(commandes, TGUID{});
  }
}

// Runs in the initializer of FJournalisation, hence static: it relies on no member of the body
// under construction. The counted reference ends here and the result is a bare pointer, valid only
// as long as the database lives. A null database gives null.
INetBaseJournalisation* TNetXiTrans::JournalisationDe(IInterface* ANetBase) {
  IPtr<INetBaseJournalisation> journalisation;
  if (ANetBase != nullptr) Supports<INetBaseJournalisation>(IPtr<IInterface>(ANetBase), journalisation);
  return journalisation.Get();
}

IPtr<IResultat> TNetXiTrans::TraiterCommande(TCommandeModification& ACommande) {
  // The mark has to be set before the throw, the last thing done on this path; without it the
  // outermost transaction would not be told that a command is waiting. Without a journalling side
  // the command goes straight to TNetXi.
  if (FJournalisation != nullptr && FJournalisation->TransactionOuverte()) {
    FJournalisation->MarquerExecutionDifferee();
    throw EExceptionTraitementCommandeSousTransaction(
        Creer<TErreur>(ChargerChaineRessource(NetXiTrans_RS_BaseEnTransaction)));
  }
  return TNetXi::TraiterCommande(ACommande);
}

void TNetXiTrans::Publier(TypeOperation AOperation, std::span<const uint32_t> ANumeros,
                          std::span<const void* const> AContenus) {
  if (GetBaseXi() != nullptr) GetBaseXi()->GetPublisher().NotifierOperationXi(GetTable(), AOperation, ANumeros, AContenus);
}

// The article has no number yet, so the list of numbers is empty while the contents hold one
// entry; subscribers can't pair the two lists for this operation.
void TNetXiTrans::SurAvantCreationArticle(void* AContenu, uint32_t) {
  const void* contenu = AContenu;
  Publier(cNotifAvantCreation, {}, std::span<const void* const>(&contenu, 1));
}

void TNetXiTrans::SurApresCreationArticle(uint32_t ANumero) {
  // Read back from the table, so subscribers get the article as stored. The spans point at locals
  // and hold only during the call.
  const void* contenu = GetTable()->GetContenuArticle(ANumero);
  Publier(cNotifApresCreation, std::span<const uint32_t>(&ANumero, 1), std::span<const void* const>(&contenu, 1));
}

void TNetXiTrans::SurAvantModificationArticle(uint32_t ANumero, const void* AContenu) {
  Publier(cNotifAvantModification, std::span<const uint32_t>(&ANumero, 1), std::span<const void* const>(&AContenu, 1));
}

void TNetXiTrans::SurApresModificationArticle(uint32_t ANumero) {
  const void* contenu = GetTable()->GetContenuArticle(ANumero);
  Publier(cNotifApresModification, std::span<const uint32_t>(&ANumero, 1), std::span<const void* const>(&contenu, 1));
}

void TNetXiTrans::SurAvantSuppressionArticles(std::span<const uint32_t> ANumeros) {
  std::vector<const void*> contenus;
  contenus.reserve(ANumeros.size());
  // Collected while the articles are still in the table, in the order of the numbers: for 4, 9,
  // 12, contents[1] belongs to 9. Once they are deleted there is nothing left to read, so
  // SurApresSuppressionArticles passes numbers only.
  for (const uint32_t numero : ANumeros) contenus.push_back(GetTable()->GetContenuArticle(numero));
  Publier(cNotifAvantSuppression, ANumeros, contenus);
}

void TNetXiTrans::SurApresSuppressionArticles(std::span<const uint32_t> ANumeros) {
  Publier(cNotifApresSuppression, ANumeros, {});
}

namespace {

// A command of class TCommande made of AArguments, handed to the database
// when it journals now.
template <class TCommande, class... TArguments>
void JournaliserCommandeNetXi(INetBaseJournalisation* AJournalisation, TArguments&&... AArguments) {
  // Tested before the command is built, so a change made while nothing is journalled costs no
  // allocation.
  if (AJournalisation == nullptr || !AJournalisation->JournalisationActive()) return;
  const IPtr<TCommande> commande = Creer<TCommande>(std::forward<TArguments>(AArguments)...);
  AJournalisation->JournaliserCommande(*commande);
}

}  // namespace

void TNetXiTrans::JournaliserCreation(uint32_t ANumero) {
  // The last argument is all that tells a creation (true) from a modification (false); both use
  // the same command class.
  JournaliserCommandeNetXi<TCommandeModificationArticleElementaire>(FJournalisation, this, ANumero, true);
}

void TNetXiTrans::JournaliserModification(uint32_t ANumero) {
  JournaliserCommandeNetXi<TCommandeModificationArticleElementaire>(FJournalisation, this, ANumero, false);
}

void TNetXiTrans::JournaliserSuppression(std::span<const uint32_t> ANumeros) {
  // Deleting nothing leaves no empty command in the journal.
  if (ANumeros.empty()) return;
  JournaliserCommandeNetXi<TCommandeSuppressionArticles>(FJournalisation, this, ANumeros);
}

namespace {

// The command classes a base journals or broadcasts, each with its alias,
// declared together and in this order.
struct TInitialisationCommandesNetXiTrans {
  TInitialisationCommandesNetXiTrans() {
    QL_DECLARER_META_INFO_CLASSE(TCommandeModificationArticleElementaire);
    QL_DECLARER_META_INFO_CLASSE(TCommandeSuppressionArticles);
    QL_DECLARER_META_INFO_CLASSE(TCommandeModificationParametreBase);
    QL_DECLARER_META_INFO_CLASSE(TCommandeNotification);
  }
} const InitialisationCommandesNetXiTrans;

}  // namespace

}  // namespace ql
