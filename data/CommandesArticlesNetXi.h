// The article commands of a table body: "MA" creates or changes one article
// (carried as its net record, so that it reads the same in every process
// whatever the article's number there) and "SB" deletes articles named by
// their Idents.
#pragma once

#include <cstdint>
#include <vector>

#include "data/CommandeModification.h"

namespace ql {

QL_RESOURCESTRING(CommandesArticlesNetXi_RS_PasUneTable, u"La donnée \"%s\" n'est pas une table")
QL_RESOURCESTRING(CommandesArticlesNetXi_RS_SansArticle, u"Commande d'article sans article")

class TConteneurParametre;
class TNetXi;

// One article as a command carries it: its Ident and its net record, which
// belongs to the article (a container of the body's net record layout).
class TArticleNetXiSerialise {
 public:
  // An empty net record of ANetXi (to read into).
  explicit TArticleNetXiSerialise(TNetXi* ANetXi);
  // Article ANumero of ANetXi's table converted into its net record.
  TArticleNetXiSerialise(TNetXi* ANetXi, uint32_t ANumero);
  ~TArticleNetXiSerialise();
  TArticleNetXiSerialise(const TArticleNetXiSerialise&) = delete;
  TArticleNetXiSerialise& operator=(const TArticleNetXiSerialise&) = delete;

  uint32_t GetIdent() const { return FIdent; }
  void SetIdent(uint32_t AIdent) { FIdent = AIdent; }
  TConteneurParametre* GetEnregistrement() const { return FEnregistrement; }

  // The net record as the body writes (reads) its records.
  void Ecrire(IFormatter& AFormateur);
  void Lire(IFormatter& AFormateur);

 private:
  TNetXi* FNetXi;
  TConteneurParametre* FEnregistrement;
  uint32_t FIdent = 0;
};

// "MA": the creation or the change of one article.
class TCommandeModificationArticleElementaire : public TCommandeModification {
  QL_CLASSE(TCommandeModificationArticleElementaire, TCommandeModification)

 public:
  using TCommandeModification::TCommandeModification;
  // Written and broadcast: article ANumero of ANetXi as it is now.
  TCommandeModificationArticleElementaire(TNetXi* ANetXi, uint32_t ANumero, bool ACreation);
  ~TCommandeModificationArticleElementaire() override;

  bool GetCreation() const { return FCreation; }
  const TArticleNetXiSerialise* GetArticle() const { return FArticle.get(); }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  // The item's name, the creation flag, the Ident, then the net record.
  void EcrireCommande(IFormatter& AFormateur) override;
  // A command naming an item that is not a table body cannot read its
  // record: EReadError.
  void LireCommande(IFormatter& AFormateur) override;

 private:
  bool FCreation = false;
  std::unique_ptr<TArticleNetXiSerialise> FArticle;
};

// "SB": the deletion of articles, named by their Idents.
class TCommandeSuppressionArticles : public TCommandeModification {
  QL_CLASSE(TCommandeSuppressionArticles, TCommandeModification)

 public:
  using TCommandeModification::TCommandeModification;
  // Written and broadcast: the articles ANumeros of ANetXi's table.
  TCommandeSuppressionArticles(TNetXi* ANetXi, std::span<const uint32_t> ANumeros);

  const std::vector<uint32_t>& GetIdents() const { return FIdents; }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  // The item's name, the count, then each Ident.
  void EcrireCommande(IFormatter& AFormateur) override;
  void LireCommande(IFormatter& AFormateur) override;

 private:
  std::vector<uint32_t> FIdents;
};

}  // namespace ql
