// The article commands of a table body: "MA" creates or changes one article
// (carried as its net record, so that it reads the same in every process
// whatever the article's number there) and "SB" deletes articles named by
// their Idents.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/netdonnees/CommandeModification.h"
#include "framework/base/Flux.h"

namespace ql {

QL_RESOURCESTRING(CommandesArticlesNetXi_RS_PasUneTable, u"La donnée \"%s\" n'est pas une table")
QL_RESOURCESTRING(CommandesArticlesNetXi_RS_SansArticle, u"Commande d'article sans article")

class TConteneurParametre;
class TNetXi;

// Empties a stream in memory that held a record in clear, its bytes
// overwritten first; its block stays for the next record written.
void EffacerFluxEnClair(TMemoryStream& AFlux);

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

QL_RESOURCESTRING(CommandesArticlesNetXi_RS_GenreInconnu, u"Genre de commande d'article inconnu : %d")
QL_RESOURCESTRING(CommandesArticlesNetXi_RS_OctetsApresArticle, u"Octets en trop après l'article d'une commande")

// "MA": the creation or the change of one article.
class TCommandeModificationArticleElementaire : public TCommandeModification {
  QL_CLASSE(TCommandeModificationArticleElementaire, TCommandeModification)

 public:
  // The kind as written: four bytes.
  enum TypeGenre : int32_t { gCreation = 0, gModification = 1 };

  using TCommandeModification::TCommandeModification;
  // Written and broadcast: article ANumero of ANetXi as it is now.
  TCommandeModificationArticleElementaire(TNetXi* ANetXi, uint32_t ANumero, bool ACreation);
  ~TCommandeModificationArticleElementaire() override;

  bool GetCreation() const { return FGenre == gCreation; }
  // The article; a command read back decodes its article block here, the
  // first time only. Nil for a command neither made nor read.
  TArticleNetXiSerialise* GetArticle();
  // Whether the article block read is still undecoded.
  bool ArticleEnAttente() const { return FArticleEnAttente.has_value(); }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  // The item's name, the kind (int32), then the article as a block: its
  // length (uint32), the Ident and the net record.
  void EcrireCommande(IFormatter& AFormateur) override;
  // A command naming an item that is not a table body cannot read its
  // record: EReadError. The article block is kept as read, undecoded.
  void LireCommande(IFormatter& AFormateur) override;

 private:
  TypeGenre FGenre = gCreation;
  // The block of a command read back, until its first use, with what
  // decoding it needs from the formatter that read it.
  std::optional<std::vector<uint8_t>> FArticleEnAttente;
  // The table body the item read names, found once when the command is read.
  TNetXi* FNetXiLu = nullptr;
  const TEncoding* FEncodageLu = nullptr;
  IPtr<IContexteSerialisation> FContexteLu;
  // In the command itself: a command made journals its article at once.
  std::optional<TArticleNetXiSerialise> FArticle;
};

// "SB": the deletion of articles, named by their Idents.
class TCommandeSuppressionArticles : public TCommandeModification {
  QL_CLASSE(TCommandeSuppressionArticles, TCommandeModification)

 public:
  using TCommandeModification::TCommandeModification;
  // Written and broadcast: the articles ANumeros of ANetXi's table, in
  // their order.
  TCommandeSuppressionArticles(TNetXi* ANetXi, std::span<const uint32_t> ANumeros);

  // The numbers in the target's table: those given, or on a command read
  // back the articles found by the Idents read (those the table no longer
  // has are dropped).
  const std::vector<uint32_t>& GetNumeros() const { return FNumeros; }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  // The item's name, the count, then the Ident of each number; a number
  // without article raises EExceptionArticleInexistant before anything is
  // written.
  void EcrireCommande(IFormatter& AFormateur) override;
  void LireCommande(IFormatter& AFormateur) override;

 private:
  std::vector<uint32_t> FNumeros;
};

}  // namespace ql
