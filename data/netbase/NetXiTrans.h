// The table body of the transactional database: each change made through
// it becomes a modification command ("MA", "SB") when the database
// journals, its changes are published to the base's subscribers before and
// after they happen, and a command received from elsewhere is refused while
// the database has a transaction open (the command reader keeps it for
// later).
#pragma once

#include <vector>

#include "data/netbase/ControleBase.h"
#include "data/netbase/NetXi.h"
#include "data/netdonnees/NetException.h"
#include "framework/systeme/Publisher.h"

namespace ql {

class TLectureEcritureCommandesModifications;

QL_RESOURCESTRING(NetXiTrans_RS_BaseEnTransaction, u"Tentative de modification de la base pendant une transaction.")

// The transactional database as its table bodies see it.
struct INetBaseJournalisation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7D2F0A96-3E58-4B1C-A47D-E09B6C31F825}");

  // Whether a change makes a command now: a writer is installed, the
  // writing of commands is active and the database journals at this moment.
  virtual bool JournalisationActive() = 0;
  // Serializes the command and hands it on (TJournalisationCommandes).
  virtual void JournaliserCommande(TCommandeModification& ACommande) = 0;
  virtual bool TransactionOuverte() = 0;
  // A command received while a transaction is open is held back: the
  // outermost transaction plays the held-back commands when it ends.
  virtual void MarquerExecutionDifferee() = 0;
};

// The journalling rule a transactional database embeds beside its control
// side: a command for each change only while a writer is installed, the
// writing of commands is active and the database allows journalling; it is
// serialized by the database's command reader and writer (the one place
// commands become bytes) and handed to the writer, and to the notifier while
// writing is active. A database without command reader makes no command.
class TJournalisationCommandes {
 public:
  // ALectureEcriture: the database's command reader and writer (not owned;
  // may be none).
  TJournalisationCommandes(TControleBase& AControle, TLectureEcritureCommandesModifications* ALectureEcriture)
      : FControle(AControle), FLectureEcriture(ALectureEcriture) {}

  // Whether the database journals now (false while it loads its base).
  void SetJournalisationAutorisee(bool AValeur) { FJournalisationAutorisee = AValeur; }
  bool JournalisationActive() const {
    return FJournalisationAutorisee && FLectureEcriture != nullptr && FControle.EcrivainDirectInstalle() &&
           FControle.EcritureCommandesActive();
  }
  // Nothing unless JournalisationActive.
  void Journaliser(TCommandeModification& ACommande);

 private:
  TControleBase& FControle;
  TLectureEcritureCommandesModifications* FLectureEcriture;
  bool FJournalisationAutorisee = true;
};

class TNetXiTrans : public TNetXi {
  QL_CLASSE(TNetXiTrans, TNetXi)

 public:
  // The database given (ANetBase) answers INetBaseJournalisation; its
  // journalling side is found once, as the item's IInfosNetBase is.
  using TNetXi::TNetXi;

  // Refused with EExceptionTraitementCommandeSousTransaction while the
  // database has a transaction open (the database is first told to play the
  // held-back commands at the end of its outermost transaction); otherwise
  // played.
  [[nodiscard]] IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override;

 protected:
  // Each publishes the operation on the base's publisher (when the body
  // has a base): the numbers and the contents concerned.
  void SurAvantCreationArticle(void* AContenu, uint32_t AIdent) override;
  void SurApresCreationArticle(uint32_t ANumero) override;
  void SurAvantModificationArticle(uint32_t ANumero, const void* AContenu) override;
  void SurApresModificationArticle(uint32_t ANumero) override;
  void SurAvantSuppressionArticles(std::span<const uint32_t> ANumeros) override;
  void SurApresSuppressionArticles(std::span<const uint32_t> ANumeros) override;

  void JournaliserCreation(uint32_t ANumero) override;
  void JournaliserModification(uint32_t ANumero) override;
  void JournaliserSuppression(std::span<const uint32_t> ANumeros) override;

 private:
  // The journalling side of ANetBase, nil when it has none.
  static INetBaseJournalisation* JournalisationDe(IInterface* ANetBase);
  void Publier(TypeOperation AOperation, std::span<const uint32_t> ANumeros, std::span<const void* const> AContenus);

  // The database's journalling side, nil when it has none: kept uncounted,
  // as the item keeps its IInfosNetBase (the database owns its items and
  // outlives them), rather than queried at each change.
  INetBaseJournalisation* const FJournalisation = JournalisationDe(GetNetBase());
};

}  // namespace ql
