// The table every base is made of: a Xi table whose articles carry a stable
// identifier ("Ident") that names them across processes and saves, whose
// references to other tables are declared once and checked at every
// creation, change and deletion (no live article ever designates a missing
// one), and whose changes go through a persistence delegate when the table
// belongs to a database.
//
//   class TXiModele : public TXiClientServeur<TModele> {
//     QL_CLASSE(TXiModele, TXiClientServeur_)
//     void DeclarerReferencements() override { DeclarerReferencementSimple(u"NumeroGroupe", FGroupes, false); }
//   };
//   const uint32_t numero = modeles->CreerArticle(modele);   // raises when NumeroGroupe designates nothing
//   groupes->SupprimerArticle(groupe);                       // raises while a modele designates it
//
// Changes go through the checked CreerArticle, ModifierArticle and
// SupprimerArticles; a record is read with LireArticle. A table that refuses
// changes or deletions of some articles overrides ArticleModifiable and
// ArticleSupprimable (TCustomXi) and installs THookArticlesProteges, which
// asks them. A whole
// example: tests/data/XiCSTest.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "data/tables/I_PersistanceXi.h"
#include "data/tables/I_XiClientServeur.h"
#include "data/tables/IndexXi.h"
#include "data/tables/XiObj.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "framework/chiffrement/AvecFournisseurChiffreurs.h"
#include "framework/chiffrement/ComparateurChaineChiffree.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(XiCS_RS_ErreurReferencement, u"Erreur de référencement")
QL_RESOURCESTRING(XiCS_RS_SuppressionArticleReference, u"Tentative de suppression d'un article référencé")
QL_RESOURCESTRING(XiCS_RS_ModificationChampProtege, u"Tentative de modification d'un champ protégé")
QL_RESOURCESTRING(XiCS_RS_ModificationImpossible, u"Erreur : modification de l'article impossible")
QL_RESOURCESTRING(XiCS_RS_CreationImpossible, u"Erreur : création de l'article impossible")
QL_RESOURCESTRING(XiCS_RS_TableDuGenre, u"Table du genre %s")
QL_RESOURCESTRING(XiCS_RS_ReferenceIdent, u"%s - IDENT = %d")
QL_RESOURCESTRING(XiCS_RS_ReferenceNumero, u"%s - Numero = %d")
QL_RESOURCESTRING(XiCS_RS_ArticleInexistant, u"Article inexistant %s")
QL_RESOURCESTRING(XiCS_RS_TableInexistante, u"Table inexistante")
QL_RESOURCESTRING(XiCS_RS_ErreurConversionDeserialisation, u"Erreur conversion désérialisation %s")
QL_RESOURCESTRING(XiCS_RS_ErreurConversionSerialisation, u"Erreur conversion sérialisation %s")
QL_RESOURCESTRING(XiCS_RS_TableObsoleteSupprimee, u"Table obsolète et supprimée")

class TInfoChamp;
class TXiClientServeur_;

// The kind value of a content: the first byte of its kind field.
uint8_t LirePremierOctet(const void* AContenu, const TInfoChamp& AChamp);

// One declared reference: a Cardinal field of the owner table that holds the
// number of an article of a destination table (0 designating none).
class TReferencement {
 public:
  TReferencement(const TInfoChamp* AChamp, TXiClientServeur_* AOwner) : FChamp(AChamp), FOwner(AOwner) {}
  virtual ~TReferencement() = default;
  TReferencement(const TReferencement&) = delete;
  TReferencement& operator=(const TReferencement&) = delete;

  // True when the reference a content holds is acceptable.
  virtual bool EstValide(const void* AContenu) const = 0;
  // The destination table for that content; none when it has none.
  virtual TXiClientServeur_* GetTableDest(const void* AContenu) const = 0;
  // The number the content's field holds.
  virtual uint32_t GetNumeroReference(const void* AContenu) const = 0;
  // True when the owner table is among the destinations.
  virtual bool EstAutoReference() const = 0;
  // Appends this reference to the incoming references of each destination.
  virtual void Attacher() = 0;
  // True when both contents designate the same article.
  virtual bool MemeReference(const void* AContenu1, const void* AContenu2) const = 0;
  virtual std::vector<TXiClientServeur_*> GetTablesDest() const = 0;
  // The numbers of the owner's articles that designate article ANumero of
  // ATableDest, in the search index's order; without ANumero itself when
  // AIgnorerAutoreference and ATableDest is the owner.
  virtual std::vector<uint32_t> ListeNumerosReferencant(const TXiClientServeur_* ATableDest, uint32_t ANumero,
                                                        bool AIgnorerAutoreference) const = 0;
  // Whether ListeNumerosReferencant would give any number, found without
  // listing them.
  virtual bool EstDesigne(const TXiClientServeur_* ATableDest, uint32_t ANumero,
                          bool AIgnorerAutoreference) const = 0;
  // Names the destination.
  virtual String DescriptionDest() const = 0;

  // "TXiModele : (null_ok) NumeroGroupe -> TXiGroupe".
  String ToString() const;
  // ToString then "[3, 7]".
  String ToStringAvecNumeros(std::span<const uint32_t> ANumeros) const;

  const TInfoChamp* GetChamp() const { return FChamp; }
  TXiClientServeur_* GetOwner() const { return FOwner; }
  virtual bool GetNullAutorise() const = 0;

 protected:
  const TInfoChamp* FChamp;
  TXiClientServeur_* FOwner;
};

// What both kinds of references share: the null value's acceptance and the
// owner's index over the fields that find the designating articles.
class TImplReferencement : public TReferencement {
 public:
  bool EstValide(const void* AContenu) const override;
  uint32_t GetNumeroReference(const void* AContenu) const override;
  bool GetNullAutorise() const override { return FNullAutorise; }
  const TIndexComparaison_* GetIndexRecherche() const { return FIndexRecherche_; }
  std::vector<uint32_t> ListeNumerosReferencant(const TXiClientServeur_* ATableDest, uint32_t ANumero,
                                                bool AIgnorerAutoreference) const override;
  bool EstDesigne(const TXiClientServeur_* ATableDest, uint32_t ANumero, bool AIgnorerAutoreference) const override;

 protected:
  // Reuses or creates the owner's index over AChampsIndex.
  TImplReferencement(const TInfoChamp* AChamp, TXiClientServeur_* AOwner, bool ANullAutorise,
                     std::vector<const TInfoChamp*> AChampsIndex);

  // Writes into ACle (a content of the owner table) the search key of the
  // next designation of article ANumero of ATableDest, from the kind value
  // AGenre on, and moves AGenre past it; false when none is left.
  virtual bool CleSuivante(const TXiClientServeur_* ATableDest, uint32_t ANumero, int32_t& AGenre,
                           void* ACle) const = 0;

  bool FNullAutorise;
  TIndexComparaison_* FIndexRecherche_;
  int32_t FNbChamps;
};

// A reference to one table (which may be the owner).
class TReferencementSimple : public TImplReferencement {
 public:
  TReferencementSimple(const TInfoChamp* AChamp, TXiClientServeur_* AOwner, TXiClientServeur_* ATableDest,
                       bool ANullAutorise);

  TXiClientServeur_* GetTableDest(const void*) const override { return FTableDest; }
  bool EstAutoReference() const override;
  void Attacher() override;
  bool MemeReference(const void* AContenu1, const void* AContenu2) const override;
  std::vector<TXiClientServeur_*> GetTablesDest() const override { return {FTableDest}; }
  String DescriptionDest() const override;

 protected:
  bool CleSuivante(const TXiClientServeur_* ATableDest, uint32_t ANumero, int32_t& AGenre,
                   void* ACle) const override;

 private:
  TXiClientServeur_* FTableDest;
};

// A reference to the table a kind field chooses: the kind value (the first
// byte of the kind field) indexes the tables associated with the kind
// enumeration; a value without a table makes the reference designate nothing
// checked.
class TReferencementParGenre : public TImplReferencement {
 public:
  TReferencementParGenre(const TInfoChamp* AChamp, TXiClientServeur_* AOwner, bool ANullAutorise,
                         const TInfoChamp* AChampGenre, const TTypeInfo* ATypeInfoChampGenre,
                         std::vector<TXiClientServeur_*> ATables);

  TXiClientServeur_* GetTableDest(const void* AContenu) const override;
  bool EstAutoReference() const override;
  void Attacher() override;
  bool MemeReference(const void* AContenu1, const void* AContenu2) const override;
  std::vector<TXiClientServeur_*> GetTablesDest() const override { return FTables; }
  String DescriptionDest() const override;
  const TTypeInfo* GetTypeInfoChampGenre() const { return FTypeInfoChampGenre; }
  const TInfoChamp* GetChampGenre() const { return FChampGenre; }

 protected:
  bool CleSuivante(const TXiClientServeur_* ATableDest, uint32_t ANumero, int32_t& AGenre,
                   void* ACle) const override;

 private:
  int32_t FMaxValGenre;
  const TInfoChamp* FChampGenre;
  const TTypeInfo* FTypeInfoChampGenre;
  std::vector<TXiClientServeur_*> FTables;
};

// The base's association of kind values to tables, per kind enumeration.
class TAssocParGenreValeurEtTable {
 public:
  // Sets the table of a kind value (replacing an earlier one). The array of
  // the enumeration is made on first use, one entry per value. A value
  // outside the enumeration raises EArgumentException.
  void Associer(const TTypeInfo* ATypeInfoGenre, int64_t AValeur, TXiClientServeur_* ATable);
  template <class E>
  void Associer(E AValeur, TXiClientServeur_* ATable) {
    Associer(TypeInfo<E>(), static_cast<int64_t>(AValeur), ATable);
  }
  // The tables of an enumeration indexed by value; empty when none.
  std::vector<TXiClientServeur_*> GetTables(const TTypeInfo* ATypeInfoGenre) const;

 private:
  std::map<const TTypeInfo*, std::vector<TXiClientServeur_*>> FAssoc;
};

// Compares enciphered texts with the cipher of its sensitivity that the
// table's provider gives.
class TComparateurChaineChiffreeXi : public TComparateurChaineChiffree {
  QL_CLASSE(TComparateurChaineChiffreeXi, TComparateurChaineChiffree)

 public:
  TComparateurChaineChiffreeXi(const TXiClientServeur_* AXi, TypeSensibiliteDonnees ASensibilite)
      : FXi(AXi), FSensibiliteDonnees(ASensibilite) {}

  IPtr<IChiffreur> GetChiffreur() override;

 private:
  const TXiClientServeur_* FXi;
  TypeSensibiliteDonnees FSensibiliteDonnees;
};

// ---- Exceptions of refused operations ----

// A content holds references to missing articles.
class EExceptionReferencementInvalide : public EOperationImpossibleCS {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionReferencementInvalide, EOperationImpossibleCS)

 public:
  explicit EExceptionReferencementInvalide(String AMessage = String(),
                                           std::vector<const TReferencement*> AReferencements = {})
      : EOperationImpossibleCS(std::move(AMessage)), FReferencements(std::move(AReferencements)) {}

  // The failing references (not carried across a remote call).
  const std::vector<const TReferencement*>& Referencements() const { return FReferencements; }

 private:
  std::vector<const TReferencement*> FReferencements;
};

// A deletion would leave articles designating a missing one.
class EExceptionReferencementArticleSurSuppression : public EOperationImpossibleCS {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionReferencementArticleSurSuppression, EOperationImpossibleCS)

 public:
  explicit EExceptionReferencementArticleSurSuppression(String AMessage = String(),
                                                        std::vector<const TReferencement*> AReferencements = {},
                                                        const TXiClientServeur_* ATable = nullptr,
                                                        uint32_t ANumeroArticle = 0)
      : EOperationImpossibleCS(std::move(AMessage)),
        FReferencements(std::move(AReferencements)),
        FTable(ATable),
        FNumeroArticle(ANumeroArticle) {}

  // The incoming references that designate the article; kept only when the
  // library option debug is on.
  const std::vector<const TReferencement*>& Referencements() const { return FReferencements; }
  const TXiClientServeur_* Table() const { return FTable; }
  uint32_t NumeroArticle() const { return FNumeroArticle; }

 private:
  std::vector<const TReferencement*> FReferencements;
  const TXiClientServeur_* FTable;
  uint32_t FNumeroArticle;
};

// A change would alter an article's Ident.
QL_DECLARER_EXCEPTION(EExceptionModificationIdent, Exception)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionModificationImpossible, EOperationImpossibleCS)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionCreationImpossible, EOperationImpossibleCS)

// Options of ModifierAvecControle and ModificationAutorisee.
inline constexpr int32_t kModifReferenceSiValide = 1;  // a reference may change to a valid one
inline constexpr int32_t kModifIdent = 2;              // the Ident may change

class TXiClientServeur_ : public TImplemente<TCustomXi, IXiClientServeur>, public TAvecFournisseurChiffreurs {
  QL_CLASSE(TXiClientServeur_, TCustomXi)

 public:
  // The 200,000 highest identifiers mark local articles, never written to
  // a database file.
  static constexpr uint32_t kDernierIdentNonLocal = 4294767295u;

  explicit TXiClientServeur_(const TypeDescriptionArticle& ADescription);
  // Frees the outgoing references (their indexes belong to the table).
  ~TXiClientServeur_() override;

  // ---- Identifiers
  static bool EstIdentLocal(uint32_t AIdent) { return AIdent > kDernierIdentNonLocal; }
  // 0 when no article has it or the table has no ident index.
  uint32_t ChercherNumeroParIdent(uint32_t AIdent) const;
  // The articles of AIdents, about to be looked up, asked of the processor's
  // cache ahead: each where ChercherNumeroParIdent looks first (the last
  // found's number moved by the idents' distance). A hint only: nothing is
  // looked up, a wrong guess costs its lines.
  void PrechargerParIdents(std::span<const uint32_t> AIdents) const;
  // 0 when the table has no ident index or the article does not exist.
  uint32_t GetIdent(uint32_t ANumero) const;
  // 0 for 0; raises EExceptionArticleInexistant when no article has AIdent.
  uint32_t GetNumeroParIdentOuErreur(uint32_t AIdent) const;
  // 0 for 0; raises EExceptionArticleInexistant when GetIdent answers 0.
  uint32_t GetIdentOuErreur(uint32_t ANumero) const;
  // 0 and nothing when the table has no ident index (the index exists only
  // over a Cardinal field Ident, read at its offset).
  uint32_t GetIdentContenu(const void* AContenu) const {
    return FIndexIdent != nullptr ? static_cast<uint32_t>(LireEntier(AContenu, FOffsetIdent)) : 0;
  }
  void SetIdentContenu(void* AContenu, uint32_t AIdent) const {
    if (FIndexIdent != nullptr) EcrireEntier(AContenu, FOffsetIdent, static_cast<int32_t>(AIdent));
  }
  uint32_t NouvelIdent() { return ++FCompteurIdent; }
  void SetCompteurIdent(uint32_t AValeur) { FCompteurIdent = AValeur; }
  uint32_t GetCompteurIdent() const { return FCompteurIdent; }
  // The numbers in Ident order; empty without an ident index.
  std::vector<uint32_t> ListerNumerosParIdent() const;

  // ---- References of converted records
  // Neither raises: a reference that cannot be translated gives 0 and adds
  // an error to AErreurs, or gives AValeurDefaut when ATolere. Ident or
  // number 0 is 0 unless AZeroRefuse.
  // The number in ATable (none: the referenced table is gone) of the article
  // with AIdent; ASource (may be none) names the converted table.
  static uint32_t ResoudreIdentEnNumero(const TXiClientServeur_* ATable, uint32_t AIdent, bool AZeroRefuse,
                                        const TCustomXi* ASource, IPtr<IResultat>& AErreurs, bool ATolere,
                                        uint32_t AValeurDefaut);
  // The Ident of article ANumero of ACible (may be none); ASource names the
  // converted table.
  static uint32_t ResoudreNumeroEnIdent(const TXiClientServeur_* ACible, uint32_t ANumero, bool AZeroRefuse,
                                        const TCustomXi& ASource, IPtr<IResultat>& AErreurs, bool ATolere,
                                        uint32_t AValeurDefaut);
  const TIndexComparaison_* GetIndexIdent() const { return FIndexIdent; }
  const TInfoChamp* GetChampIdent() const { return FChampIdent; }

  // ---- Checked changes
  // Raises EExceptionReferencementInvalide for a reference to a missing
  // article, EExceptionCreationImpossible when a hook refuses; the Ident
  // written is the next one whatever the content holds.
  uint32_t CreerArticle(const void* AContenu);
  // Raises EExceptionArticleInexistant, EExceptionReferencementInvalide for
  // a changed reference that designates nothing, EExceptionModificationIdent
  // for a changed Ident, EExceptionModificationImpossible when refused.
  bool ModifierArticle(uint32_t ANumero, const void* AContenu);
  // Checks that no other article designates those deleted (raising
  // EExceptionReferencementArticleSurSuppression), then deletes them through
  // the delegate or the Xi table.
  bool SupprimerArticles(std::span<const uint32_t> ANumeros) override;
  // Changes through the Xi table only when ModificationAutorisee.
  bool ModifierAvecControle(uint32_t ANumero, const void* AContenu, int32_t AOptions);
  bool ModificationAutorisee(uint32_t ANumero, const void* AContenu, int32_t AOptions) const;
  // A change that may alter neither a reference field nor the Ident.
  bool RemplacerArticle(uint32_t ANumero, const void* AContenu) override;
  // The Xi table's check, then that of the references held by the fields
  // checked.
  bool VerifierValeursChamps(const void* AContenu, std::span<const TInfoChamp* const> AChamps,
                             int32_t AMaximum) override;

  // ---- References
  // Each table class declares its references here; called once by the base.
  virtual void DeclarerReferencements() {}
  // Called after a base was read; nothing here.
  virtual void ApresLecture() {}
  virtual TypeModeIndexation GetModeIndexIdent() const { return modeUnique; }
  void SetDictionnaireExtensions(TDictionnaireExtensions* ADictionnaire) { FDictionnaireExtensions = ADictionnaire; }
  TDictionnaireExtensions* GetDictionnaireExtensions() const { return FDictionnaireExtensions; }
  // The base's kind association, given before references are declared.
  void SetAssocGenres(const TAssocParGenreValeurEtTable* AAssoc) { FAssocGenres = AAssoc; }
  const TAssocParGenreValeurEtTable* GetAssocGenres() const { return FAssocGenres; }

  // A reference to ATableDest from each field AChamps names ("[*]" for
  // every element of an array indexed by an enumeration); names the record
  // lacks are skipped; a field that is not Cardinal raises EArgumentException.
  void DeclarerReferencementSimple(StringView AChamps, TXiClientServeur_* ATableDest, bool ANullAutorise);
  // A reference by kind: the kind field ANomChampGenre (one byte) chooses
  // among the tables associated with ATypeInfoGenre.
  void DeclarerReferencementParGenre(const TTypeInfo* ATypeInfoGenre, StringView AChamps,
                                     StringView ANomChampGenre, bool ANullAutorise);
  template <class E>
  void DeclarerReferencementParGenre(StringView AChamps, StringView ANomChampGenre, bool ANullAutorise) {
    DeclarerReferencementParGenre(TypeInfo<E>(), AChamps, ANomChampGenre, ANullAutorise);
  }
  void AjouterReferencement(std::unique_ptr<TReferencement> AReferencement);
  void AjouterReferencementEntrant(TReferencement* AReferencement) { FReferencementsEntrants.push_back(AReferencement); }
  std::span<const std::unique_ptr<TReferencement>> GetReferencements() const { return FReferencements; }
  std::span<TReferencement* const> GetReferencementsEntrants() const { return FReferencementsEntrants; }
  // The outgoing references a content holds invalid, in declaration order.
  std::vector<const TReferencement*> ListerReferencementsInvalides(const void* AContenu) const;
  // "Erreur de référencement" when AAvecTitre, then with the option debug
  // " :" and the references' texts.
  static String TexteReferencements(std::span<const TReferencement* const> AReferencements, bool AAvecTitre);
  // Whether (how many) articles designate ANumero, self-designation ignored.
  bool EstReference(uint32_t ANumero) const;
  int32_t NbReferences(uint32_t ANumero) const;

  // ---- Indexes
  // An index over AChamps, compared by the record's field comparers; every
  // article placed (uniquely when AUnique) without AChampFiltre, else only
  // those whose Boolean field AChampFiltre is set (clear with "!" before the
  // name). The table owns it.
  static TIndexComparaison_* CreerIndex(TCustomXi* AXi, bool AUnique, std::initializer_list<String> AChamps,
                                        StringView AChampFiltre = {});
  // The same with an explicit mode: a filter of CreerFiltreChampBool, or a
  // procedure of the table's own (without filter object).
  static TIndexComparaison_* CreerIndexAvecFiltre(TCustomXi* AXi, TFiltreIndexXi AFiltre,
                                                  std::initializer_list<String> AChamps);

  // ---- Persistence (the ciphers come from TAvecFournisseurChiffreurs)
  IPtr<IPersistanceXi> GetPersistance() override { return FPersistance; }
  void SetPersistance(IPtr<IPersistanceXi> APersistance) override { FPersistance = std::move(APersistance); }

 protected:
  // Creates the index of the Ident field (unique or not).
  virtual TIndexComparaison_* CreerIndexIdent(bool AUnique) = 0;
  // The index CreerIndexIdent gives, over the field comparer of Ident.
  TIndexComparaison_* CreerIndexIdentParChamp(bool AUnique);
  // Finds Ident, creates its index, and gives the enciphered fields their
  // comparers: run by the typed table's constructor, where the virtual
  // operations answer for the class.
  void InitialiserIdents();

 private:
  // Raises EExceptionReferencementArticleSurSuppression when refused.
  void VerifierSuppression(std::span<const uint32_t> ANumeros) const;
  [[noreturn]] void LeverSuppressionRefusee(uint32_t ANumero) const;
  // Where the article of AIdent is first looked for: the last found's
  // number moved by the idents' distance (0: no guess).
  uint32_t NumeroDevine(uint32_t AIdent) const;

  int32_t FOffsetIdent = -1;
  uint32_t FCompteurIdent = 0;
  TIndexComparaison_* FIndexIdent = nullptr;
  // The key record of the searches by ident, made at the first one and kept
  // (only its ident changes).
  mutable std::unique_ptr<TBufferContenuXi> FCleIdent;
  // The Ident index is unique; the last Ident found by a search, and its
  // article's number (0: none).
  bool FIdentsUniques = false;
  mutable uint32_t FDernierIdentCherche = 0;
  mutable uint32_t FNumeroDernierIdent = 0;
  const TAssocParGenreValeurEtTable* FAssocGenres = nullptr;
  std::vector<std::unique_ptr<TReferencement>> FReferencements;
  std::vector<TReferencement*> FReferencementsEntrants;
  TDictionnaireExtensions* FDictionnaireExtensions = nullptr;
  IPtr<IPersistanceXi> FPersistance;
  const TInfoChamp* FChampIdent = nullptr;
};

// Makes a table refuse, itself, the changes and deletions its own
// ArticleModifiable and ArticleSupprimable refuse (protected articles): the
// table installs it in its constructor, AjouterHook(new
// THookArticlesProteges(this)), and owns it.
class THookArticlesProteges : public THookXi {
 public:
  using THookXi::THookXi;
  bool AutoriserModification(uint32_t ANumero, const void* AContenuCourant, const void* ANouveauContenu) override;
  // It keeps nothing a change alters.
  bool ModificationSansEffet(uint32_t) const override { return true; }
  bool AutoriserSuppression(std::span<const uint32_t> ANumeros) override;
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}
};

// A value a table keeps beside its articles (a designated number, a set of
// protected numbers) that follows the table's transactions: a rollback gives
// back the value of the level's start. A member of the table, registered
// with it at construction:
//
//   TValeurTransactionnelle<uint32_t> FNumeroDesigne{*this};
template <class V>
class TValeurTransactionnelle final : public TSuiviTransactionXi {
 public:
  explicit TValeurTransactionnelle(TCustomXi& ATable) { ATable.SuivreTransactions(*this); }
  TValeurTransactionnelle(const TValeurTransactionnelle&) = delete;
  TValeurTransactionnelle& operator=(const TValeurTransactionnelle&) = delete;
  ~TValeurTransactionnelle() = default;

  V Valeur{};

  void Debut() override { FSauvees.push_back(Valeur); }
  void Valider() override {
    if (!FSauvees.empty()) FSauvees.pop_back();
  }
  void Annuler() override {
    if (FSauvees.empty()) return;
    Valeur = std::move(FSauvees.back());
    FSauvees.pop_back();
  }

 private:
  std::vector<V> FSauvees;
};

// The client-server table of the record type T: typed changes, reads,
// defaults, indexes and walks.
//
//   class TXiServeur : public TXiClientServeur<TypeServeur> {
//     TIndexComparaison<TypeServeur> FIndexNom = CreerIndex(true, {u"Nom"});
//     void InitialiserArticle(TypeServeur& AServeur) override {
//       TXiClientServeur::InitialiserArticle(AServeur);   // cleared
//       AServeur.Synchronise = true;
//     }
//   };
template <class T>
class TXiClientServeur : public TXiClientServeur_ {
 public:
  TXiClientServeur() : TXiClientServeur_(TArticle<T>::Decrire()) { InitialiserIdents(); }

  using TXiClientServeur_::CreerArticle;
  using TXiClientServeur_::CreerIndex;
  using TXiClientServeur_::CreerIndexAvecFiltre;
  using TXiClientServeur_::ModifierArticle;
  using TCustomXi::LireArticle;

  // The defaults of a new record: here the record cleared (the managed
  // fields emptied, a plain record zeroed); a table sets its own defaults
  // after calling this.
  virtual void InitialiserArticle(T& AArticle) { FinaliserContenu(&AArticle); }
  // The untyped form of the defaults, for the generic layer.
  void InitialiserNouvelArticle(void* AContenu) override { InitialiserArticle(*static_cast<T*>(AContenu)); }
  // A new record with the table's defaults.
  [[nodiscard]] T NouveauContenu() {
    T article;
    InitialiserNouvelArticle(&article);
    return article;
  }
  // The article object of ANumero; false (and none) when absent.
  [[nodiscard]] bool TryGetObjetArticle(uint32_t ANumero, TArticleXi_*& AObjet) const {
    AObjet = ANumero != 0 ? GetObjetArticle(ANumero, absRien) : nullptr;
    return AObjet != nullptr;
  }
  // A walk over the article numbers, before the first.
  void InitialiserParcours(TypeParcoursNumerosXi& AParcours) const { AParcours.Debut(this); }
  // Typed indexes of the table, as the static forms above.
  TIndexComparaison<T> CreerIndex(bool AUnique, std::initializer_list<String> AChamps, StringView AChampFiltre = {}) {
    return TIndexComparaison<T>(CreerIndex(this, AUnique, AChamps, AChampFiltre));
  }
  TIndexComparaison<T> CreerIndexAvecFiltre(TFiltreIndexXi AFiltre, std::initializer_list<String> AChamps) {
    return TIndexComparaison<T>(CreerIndexAvecFiltre(this, std::move(AFiltre), AChamps));
  }
  // Walks AIndex from the first article whose key equals ACle's on the first
  // ANiveau key fields (all for 0), in index order, while the key still
  // does: AFaire(number, record) for each, which ends the walk by answering
  // false. AFaire does not change the table.
  template <class TFaire>
  void ParcourirDepuis(const TIndexComparaison<T>& AIndex, const T& ACle, int32_t ANiveau, TFaire&& AFaire) const {
    TypeParcoursXi parcours;
    parcours.InitialiserSurCle(AIndex.Index(), &ACle, ANiveau);
    while (parcours.Suivant() && parcours.MemeCle(&ACle, ANiveau)) {
      if (!AFaire(parcours.Numero, *Contenu(parcours.Numero))) return;
    }
  }
  uint32_t CreerArticle(const T& AArticle) { return CreerArticle(static_cast<const void*>(&AArticle)); }
  bool ModifierArticle(uint32_t ANumero, const T& AArticle) {
    return ModifierArticle(ANumero, static_cast<const void*>(&AArticle));
  }
  // The article's content, or the default content when absent.
  bool LireArticle(uint32_t ANumero, T& AArticle) const { return TCustomXi::LireArticle(ANumero, &AArticle); }
  // Raises EExceptionArticleInexistant when absent.
  T GetArticle(uint32_t ANumero) const {
    return *static_cast<const T*>(GetObjetArticle(ANumero, absException)->Contenu());
  }
  const T* Contenu(uint32_t ANumero) const { return static_cast<const T*>(GetContenuArticle(ANumero)); }

 protected:
  TIndexComparaison_* CreerIndexIdent(bool AUnique) override { return CreerIndexIdentParChamp(AUnique); }
};

}  // namespace ql
