// The in-memory table every table of both programs is made of: articles of
// one record type, numbered locally, with hooks that may veto each change and
// are told of each accepted one, and nested transactions with exact rollback.
//
//   auto table = Creer<TXi<TPersonne>>();
//   const uint32_t numero = table->Ajouter(personne);   // 1, or 0 when a hook refused
//   table->DebutTransaction();
//   table->SupprimerArticle(numero);
//   table->AnnulerTransaction();                      // the article is back
//
// Articles, backups and content buffers come from block allocators, so that
// adding and deleting allocate nothing once the blocks exist. A table belongs
// to one thread, the first that changes or reads it through its operations
// (the main thread for the tables of the bases), which they check; it has no
// lock.
//
// The record is declared with QL_ARTICLE (framework/base/TypeInfoArticle.h).
// tests/data/XiObjTest.cpp proves both promises, exact rollback with a
// property test against a model and the steady state with a counting
// operator new; a transactional collection that makes the same promise calls
// ConserverJournal (framework/containers/CollectionTransactionnelle.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/AllocateurParBloc.h"
#include "framework/containers/CollectionTransactionnelle.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(XiObj_RS_ArticleInexistant, u"Article inexistant")

class TCustomXi;
class TComparateurChamps;
class TIndexComparaison_;
class TIndexComparaisonInterne_;
class TInfosChamps;
class TInfoChamp;
struct IChampTri;
struct IMajChampBool;
struct ISerialisateurParametre;

// Which articles an index holds, and how.
QL_ENUMERATION(TypeModeIndexation, modeNonIndexe, modeUnique, modeNonUnique)

// An index-mode procedure: a function over a content, with the object it
// belongs to (none for the fixed procedures).
struct TProcModeIndex_ {
  TypeModeIndexation (*Code)(const void* AObjet, const void* AContenu) = nullptr;
  const void* Objet = nullptr;

  TypeModeIndexation operator()(const void* AContenu) const { return Code(Objet, AContenu); }
};

// Compares two contents on their first ANiveau key fields (all when 0 or
// less), with the object the comparer belongs to.
struct TComparateurContenu_ {
  int32_t (*Code)(const void* AObjet, const void* AContenu1, const void* AContenu2, int32_t ANiveau) = nullptr;
  const void* Objet = nullptr;

  int32_t operator()(const void* AContenu1, const void* AContenu2, int32_t ANiveau) const {
    return Code(Objet, AContenu1, AContenu2, ANiveau);
  }
};

// The sort keys of a comparer: two contents whose keys differ compare, by
// ComparerClesTriLocale over their keys, as the comparer compares them (at
// every level); equal keys leave it to the comparer, unless Entiere: equal
// keys then mean equal contents. An index given one keeps each entry's key
// and compares keys, reading the entries only when keys are missing or
// equal (and not Entiere).
struct TClesContenu_ {
  // AContenu's key in ACle; false when it has none (the comparer decides).
  bool (*Code)(const void* AObjet, const void* AContenu, std::wstring& ACle) = nullptr;
  // Whether keys made earlier still give the comparer's order now (not
  // while a replacement comparison is installed, for instance).
  bool (*EnVigueur)(const void* AObjet) = nullptr;
  const void* Objet = nullptr;
  bool Entiere = false;

  bool Definies() const { return Code != nullptr; }
};

// A filter of numbers and their contents, with its object.
using TFiltreNumeroXi = bool (*)(const void* AObjet, uint32_t ANumero, const void* AContenu);

// The two fixed procedures: every content unique, or every content placed
// without a uniqueness test.
struct TAuxDeclIndex {
  static TypeModeIndexation DeclIndexUnique(const void* AObjet, const void* AContenu);
  static TypeModeIndexation DeclIndexNonUnique(const void* AObjet, const void* AContenu);
  static TProcModeIndex_ Fixe(bool AUnique) { return {AUnique ? &DeclIndexUnique : &DeclIndexNonUnique, nullptr}; }
};

// A partial index's filter on a Boolean field: false leaves the article out,
// true places it (the answers swap for a field name given with "!").
class TFiltreChampBool {
 public:
  TFiltreChampBool(const TInfoChamp* AChamp, TypeModeIndexation AModeSiVrai, bool AInverse)
      : FChamp(AChamp), FModeSiVrai(AModeSiVrai), FInverse(AInverse) {}

  TypeModeIndexation Filtrer(const void* AContenu) const;
  TProcModeIndex_ Procedure() const;

 private:
  const TInfoChamp* FChamp;
  TypeModeIndexation FModeSiVrai;
  bool FInverse;
};

// What CreerFiltreChampBool gives: the procedure, and the filter behind it
// (owned by the caller; none for a fixed procedure).
struct TFiltreIndexXi {
  TProcModeIndex_ Procedure;
  std::unique_ptr<TFiltreChampBool> Filtre;
};

// The header in front of every article's content.
struct TArticleXi_ {
  // 0 never touched in a transaction; stamp + 1 created, stamp + 2 saved by
  // the level of that stamp; -2 created in a level committed at the
  // outermost; -1 given back.
  int32_t MarqueTransaction;
  uint32_t Numero;  // 0 for the default article
  // Set only in a backup: the article whose content it saves.
  TArticleXi_* ArticleSauve;

  void* Contenu() { return reinterpret_cast<std::byte*>(this) + sizeof(TArticleXi_); }
  const void* Contenu() const { return reinterpret_cast<const std::byte*>(this) + sizeof(TArticleXi_); }
  static TArticleXi_* DepuisContenu(const void* AContenu) {
    return reinterpret_cast<TArticleXi_*>(const_cast<std::byte*>(static_cast<const std::byte*>(AContenu)) -
                                          sizeof(TArticleXi_));
  }
};
static_assert(sizeof(TArticleXi_) == 16);

// How a table handles its contents without knowing their type. A content is
// always a constructed record: a new article's content is value-initialised,
// clearing assigns a value-initialised record, giving an article back
// destroys its content (so strings are finalised exactly once).
struct TypeDescriptionArticle {
  const TTypeInfo* TypeInformation = nullptr;  // of the record, for its field descriptions
  bool Gere = false;  // the record holds fields that need finalisation
  bool DestructeurNecessaire = false;
  int32_t OffsetContenu = sizeof(TArticleXi_);
  int32_t TailleContenu = 0;
  void (*Construire)(void* AContenu) = nullptr;
  void (*Detruire)(void* AContenu) = nullptr;
  void (*Copier)(const void* ASource, void* ADestination) = nullptr;
  void (*Effacer)(void* AContenu) = nullptr;
  // Builds a record in the storage ADestination by moving ASource, which stays
  // a record to be assigned; nil when the record's move may raise.
  void (*ConstruireParDeplacement)(void* ASource, void* ADestination) = nullptr;
};

// The article class of T: the header, then the content.
template <class T>
struct TArticle : TArticleXi_ {
  T Contenu;

  static TypeDescriptionArticle Decrire() {
    static_assert(alignof(T) <= 8, "contents sit 16 bytes into an 8-aligned element");
    TypeDescriptionArticle description;
    description.TypeInformation = TypeInfo<T>();
    description.Gere = !std::is_trivially_copyable_v<T>;
    description.TailleContenu = static_cast<int32_t>(sizeof(T));
    description.Construire = [](void* AContenu) { ::new (AContenu) T(); };
    description.Detruire = [](void* AContenu) { static_cast<T*>(AContenu)->~T(); };
    if constexpr (std::is_nothrow_move_constructible_v<T>) {
      description.ConstruireParDeplacement = [](void* ASource, void* ADestination) {
        ::new (ADestination) T(std::move(*static_cast<T*>(ASource)));
      };
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
      // A trivially copyable record is copied and cleared as bytes.
      description.Copier = [](const void* ASource, void* ADestination) {
        if (ASource != ADestination) std::memcpy(ADestination, ASource, sizeof(T));
      };
      description.Effacer = [](void* AContenu) { std::memset(AContenu, 0, sizeof(T)); };
    } else {
      description.Copier = [](const void* ASource, void* ADestination) {
        *static_cast<T*>(ADestination) = *static_cast<const T*>(ASource);
      };
      description.Effacer = [](void* AContenu) { *static_cast<T*>(AContenu) = T(); };
    }
    return description;
  }
};

// What a hook gives back when a transaction level opens, and receives again
// when the level is committed or rolled back.
class TEtatHookXi {
 public:
  virtual ~TEtatHookXi() = default;
};

// The base of every hook. The table owns its hooks: it frees those still
// registered when it is destroyed; a hook freed earlier is removed first
// with RetirerHook.
class THookXi {
 public:
  explicit THookXi(TCustomXi* AXi) : FXi(AXi) {}
  virtual ~THookXi() = default;
  THookXi(const THookXi&) = delete;
  THookXi& operator=(const THookXi&) = delete;

  TCustomXi* GetXi() const { return FXi; }

  virtual bool AutoriserAjout(uint32_t ANumero, const void* AContenu);
  virtual void SurAjout(uint32_t ANumero);
  virtual bool AutoriserModification(uint32_t ANumero, const void* AContenuCourant, const void* ANouveauContenu);
  // Whether the change of ANumero this hook has just allowed
  // (AutoriserModification) leaves all it keeps as it is, so that no
  // rollback has anything of it to undo: the table then opens no level on
  // this hook for that change. False here.
  virtual bool ModificationSansEffet(uint32_t ANumero) const;
  virtual void SurModification(uint32_t ANumero);
  virtual bool AutoriserSuppression(std::span<const uint32_t> ANumeros);
  virtual void AvantSuppression(std::span<const uint32_t> ANumeros);
  virtual void SurSuppression(std::span<const uint32_t> ANumeros);
  virtual void SurVidage();
  virtual std::unique_ptr<TEtatHookXi> OuvertureTransaction() = 0;
  virtual void AnnulationTransaction(TEtatHookXi* AEtat) = 0;
  virtual void ValidationTransaction(TEtatHookXi* AEtat) = 0;
  // A state this hook's OuvertureTransaction gave, handed back once its
  // level is closed (or failed to open), so that the next opening may take
  // it again instead of making one; freed here.
  virtual void RendreEtatTransaction(std::unique_ptr<TEtatHookXi>) {}
  // Alters a refused content so that it is accepted; false here.
  virtual bool RendreCleUnique(void* AContenu);
  // An empty table receives the articles of a body read whole, one after
  // the other, until the end: meanwhile a hook may defer what it can do at
  // once for all of them, done at the end or at any other call first.
  virtual void DebutLectureCorps() {}
  virtual void FinLectureCorps() {}

 private:
  TCustomXi* FXi;
};

// Where a walk along an index stands: its position (order from 1), the
// index's place for it and the index's change counter when it looked.
struct TypePositionIndexXi {
  int32_t Position = 0;
  const void* Feuille = nullptr;
  int32_t IndiceFeuille = -1;
  int64_t Compteur = -1;
  uint32_t Numero = 0;  // the number at the position, for a walk to find it again
};

// The base of indexes: a hook that gives the table's numbers an order.
class TIndexXi : public THookXi {
 public:
  using THookXi::THookXi;

  // Starts a walk at position 1: the first number, 0 when the index is empty.
  virtual uint32_t PremierNumero(TypePositionIndexXi& APosition) const = 0;
  // The number at the next position, 0 at the end.
  virtual uint32_t NumeroSuivant(TypePositionIndexXi& APosition) const = 0;
  // The number of an order (from 1); 0 outside 1 .. count.
  virtual uint32_t NumeroDeRang(int32_t AOrdre) const = 0;
  // The order of a number (from 1); 0 when the index does not hold it.
  virtual int32_t RangDeNumero(uint32_t ANumero) const = 0;
  virtual std::vector<uint32_t> GetNumeros() const = 0;
  virtual int32_t GetNbNumeros() const = 0;

  // The text form: the class name, then a blank and the comparer object's
  // text when there is one.
  virtual String ToString() const;

  // An index keeps no state of its own for a level by default.
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}

 protected:
  virtual String NomClasseIndex() const = 0;
  // The comparer object's text; empty when the index has none.
  virtual String TexteObjetComparateur() const { return String(); }
};

// The table's numbers in ascending order. It keeps nothing of its own: every
// answer comes from the table's number base, article count and free
// positions. It is not among the table's hooks.
class TIndexCreation_ : public TIndexXi {
 public:
  using TIndexXi::TIndexXi;

  uint32_t PremierNumero(TypePositionIndexXi& APosition) const override;
  uint32_t NumeroSuivant(TypePositionIndexXi& APosition) const override;
  uint32_t NumeroDeRang(int32_t AOrdre) const override;
  // 0 as well for a number that designates no live article.
  int32_t RangDeNumero(uint32_t ANumero) const override;
  std::vector<uint32_t> GetNumeros() const override;
  int32_t GetNbNumeros() const override;

 protected:
  String NomClasseIndex() const override { return u"TIndexCreation_"; }
};

// The records of one transaction level.
class TInfosTransaction {
 public:
  // The table's state when the level was materialised.
  struct TInstantane {
    TInfosTransaction* Transaction = nullptr;  // the enclosing level
    int32_t NbDebutsEnAttente = 0;
    int32_t NbArticles = 0;
    uint32_t BaseNumeros = 0;
  };

  void MarquerCree(TArticleXi_* AArticle);
  void Sauvegarder(TArticleXi_* AArticle, TArticleXi_* ABackup);
  bool EstTouche(const TArticleXi_* AArticle) const {
    return AArticle->MarqueTransaction == Estampille + 1 || AArticle->MarqueTransaction == Estampille + 2;
  }
  bool EstCree(const TArticleXi_* AArticle) const { return AArticle->MarqueTransaction == Estampille + 1; }

  // Whether the hook at place AIndice, there when the level was
  // materialised, has its level still to open in this one.
  bool HookAOuvrir(std::size_t AIndice) const { return AIndice < HooksOuverts.size() && HooksOuverts[AIndice] == 0; }
  bool TousHooksOuverts() const { return NbHooksOuverts == HooksOuverts.size(); }

  TInstantane Instantane;
  // For each hook, at its place, what its OuvertureTransaction gave, and
  // whether it was called: a hook's level opens when a change first reaches
  // the hook, so that a level costs nothing to the hooks it leaves alone;
  // a hook open in a level is open in every enclosing one.
  std::vector<std::unique_ptr<TEtatHookXi>> EtatsHooks;
  std::vector<uint8_t> HooksOuverts;
  std::size_t NbHooksOuverts = 0;
  int32_t Estampille = 0;  // 4 for the outermost level, +4 per level
  std::vector<TArticleXi_*> Backups;
  std::vector<TArticleXi_*> Crees;
  std::vector<TArticleXi_*> Supprimes;
};

// Raised for a number that designates no article.
class EExceptionArticleInexistant : public Exception {
  QL_CLASSE(EExceptionArticleInexistant, Exception)

 public:
  // The message is "Article inexistant", preceded by the table's class name
  // and a blank when the library option debug is on and a table is given.
  EExceptionArticleInexistant(const TCustomXi* AXi, uint32_t ANumero);

  const TCustomXi* Xi() const { return FXi; }
  uint32_t Numero() const { return FNumero; }

 private:
  const TCustomXi* FXi;
  uint32_t FNumero;
};

// What GetObjetArticle does for a number that designates no article.
enum TypeModeAbsenceArticle : uint8_t {
  absRien = 0,        // answers none
  absException = 1,   // raises EExceptionArticleInexistant
  absDefaut = 2,      // answers the default article (number 0)
  absDefautBis = 3,   // the same
};

// A value a table keeps beside its articles that follows the table's
// transactions: each begin, commit and rollback of the table reaches it
// (TValeurTransactionnelle, data/tables/XiCS.h, is the one kind).
class TSuiviTransactionXi {
 public:
  virtual void Debut() = 0;
  virtual void Valider() = 0;
  virtual void Annuler() = 0;

 protected:
  ~TSuiviTransactionXi() = default;
};

// The transaction levels a base opened on its tables (data/bases/BaseXi.h).
// A table of the base joins them when a transaction first reaches it, so
// that a transaction costs nothing to the tables it leaves alone.
struct TNiveauxBaseXi {
  int32_t Profondeur = 0;  // the base's levels open
  // The tables that joined at least one open level, in the order they did.
  std::vector<TCustomXi*> Atteintes;
  // The tables whose followed values each begin saves: they join at once.
  std::vector<TCustomXi*> Immediates;
};

class TCustomXi : public TObjetInterfacable {
  QL_CLASSE(TCustomXi, TObjetInterfacable)

 public:
  // Result codes of the last addition, change or deletion.
  static constexpr int32_t kAjoute = 1;
  static constexpr int32_t kFait = 0;
  static constexpr int32_t kAjoutRefuse = -2;
  static constexpr int32_t kSuppressionArticleInexistant = -3;
  static constexpr int32_t kModificationArticleInexistant = -4;
  static constexpr int32_t kModificationRefusee = -5;

  explicit TCustomXi(const TypeDescriptionArticle& ADescription, bool ALibererALaDerniereReference = true);
  // Rolls back every open level, then frees the hooks (last registered
  // first) and the articles.
  ~TCustomXi() override;

  // Transactions. A level begun is only counted while pending, until the
  // table's first change in it; a base's levels reach a table only when a
  // transaction does (RattacherNiveauxBase).
  TCustomXi* DebutTransaction() {
    RejoindreNiveauxBase();
    DebuterNiveau();
    return this;
  }
  TCustomXi* ValiderTransaction() {
    RejoindreNiveauxBase();
    QL_VERIFIER_SEQUENCE(FSequence);
    if (FNbDebutsEnAttente > 0)
      --FNbDebutsEnAttente;
    else
      ValiderNiveau();
    if (!FValeursSuivies.empty()) ValiderValeursSuivies();
    return this;
  }
  TCustomXi* AnnulerTransaction();
  // AValeur (a member of the table, not owned) follows the transactions
  // from now on, after the articles at each step.
  void SuivreTransactions(TSuiviTransactionXi& AValeur);
  bool EnTransaction() const {
    return FNbDebutsEnAttente > 0 || FTransactionCourante != nullptr || NiveauxBaseARejoindre();
  }

  // The base's levels (data/bases/BaseXi.h), given once by the base that
  // holds the table: from then on the table joins the base's open levels
  // when a transaction first reaches it, the outer ones too.
  void RattacherNiveauxBase(std::shared_ptr<TNiveauxBaseXi> ANiveaux);
  // How many of the base's open levels the table joined (the outermost ones).
  int32_t NiveauxBaseRejoints() const { return FNiveauxBaseRejoints; }
  // Joins the base's levels opened since the table last did.
  void RejoindreNiveauxBase() {
    if (NiveauxBaseARejoindre()) RejoindreNiveauxBaseOuverts();
  }
  // The base closes its innermost level, which the table joined: commits or
  // rolls back the table's level.
  void QuitterNiveauBase(bool AValider);

  // Changes.
  // The number given, or 0 when a hook refused (code -2).
  virtual uint32_t AjouterArticle(const void* AContenu);
  // An addition whose content is built in place, without a copy:
  // PreparerArticle gives the content of a new article, value-initialised
  // and outside the table; AjouterArticlePrepare asks the hooks and places
  // it (its number), or answers 0 (code -2) and leaves it prepared and
  // untouched, to be altered and offered again, or given back with
  // AbandonnerArticlePrepare. A prepared article is placed or given back
  // before the table goes; its number (NumeroDeContenu) is 0 until the table
  // holds it, also when a hook told of the addition raises.
  void* PreparerArticle();
  // The same, the content built by AConstruire(storage) in place instead of
  // value-initialised (a record built from another without a default
  // construction first); when AConstruire raises, having built nothing, the
  // storage is given back.
  template <class TConstruire>
  void* PreparerArticleConstruit(TConstruire&& AConstruire) {
    TArticleXi_* article = NouvelArticleNonConstruit();
    try {
      AConstruire(article->Contenu());
    } catch (...) {
      FAllocateurArticles.Liberer(article);
      throw;
    }
    return article->Contenu();
  }
  uint32_t AjouterArticlePrepare(void* AContenu);
  void AbandonnerArticlePrepare(void* AContenu);
  virtual bool RemplacerArticle(uint32_t ANumero, const void* AContenu);
  virtual bool SupprimerArticles(std::span<const uint32_t> ANumeros);
  bool SupprimerArticle(uint32_t ANumero) { return SupprimerArticles(std::span<const uint32_t>(&ANumero, 1)); }
  virtual void ViderTable();
  virtual void InitialiserNouvelArticle(void* AContenu);
  virtual bool ArticleModifiable(uint32_t ANumero);
  virtual bool ArticleSupprimable(uint32_t ANumero);
  virtual bool AutorisationTable();

  // Hooks, owned by the table.
  void AjouterHook(THookXi* AHook);
  // Removes the last occurrence, keeping the order of the others.
  void RetirerHook(THookXi* AHook);
  THookXi* GetHookRefus() const { return FHookRefus; }
  // The registered hooks, in registration order.
  std::span<THookXi* const> GetHooks() const { return FHooks; }
  int32_t GetCodeResultat() const { return FCodeResultat; }

  // Reading.
  int32_t GetNbArticles() const { return FNbArticles; }
  bool ArticleExiste(uint32_t ANumero) const {
    if (ANumero <= FBaseNumeros) return false;
    const uint32_t position = ANumero - FBaseNumeros;
    if (position > static_cast<uint32_t>(NbPositions())) return false;
    return FPositionsLibres.Nombre() == 0 || FSlots.Element(static_cast<int32_t>(position) - 1) != nullptr;
  }
  TArticleXi_* GetObjetArticle(uint32_t ANumero, TypeModeAbsenceArticle AModeAbsence) const;
  // Inline: the indexes read contents by number at every comparison.
  const void* GetContenuArticle(uint32_t ANumero) const {
    if (!ArticleExiste(ANumero)) return nullptr;
    return FSlots.Element(static_cast<int32_t>(ANumero - FBaseNumeros) - 1)->Contenu();
  }
  // Copies the content, or a cleared one when the article does not exist;
  // true only for a non-zero number of a live article.
  bool LireArticle(uint32_t ANumero, void* ADestination) const;
  std::vector<uint32_t> GetNumerosArticles() const;
  std::vector<uint32_t> NumerosExistants(std::span<const uint32_t> ANumeros) const;
  // Raises EExceptionArticleInexistant for a number of no live article (0
  // passes when AZeroAccepte).
  void VerifierArticleExiste(uint32_t ANumero, bool AZeroAccepte) const;
  static uint32_t NumeroDeContenu(const void* AContenu) { return TArticleXi_::DepuisContenu(AContenu)->Numero; }

  // Room for ANombre more articles, their slots and their objects, so that
  // adding them reallocates nothing; never more than AOctetsMax bytes for
  // them (fewer articles then).
  void ReserverArticles(int32_t ANombre, int64_t AOctetsMax);
  // Tells the hooks that an empty table receives a body read whole, then
  // that it has received it (THookXi::DebutLectureCorps).
  void DebuterLectureCorps();
  void TerminerLectureCorps();
  // While a body is read: the articles it announced, as far as
  // ReserverArticles made room for them (0 when unknown); a hook may size
  // its own tables by it.
  int32_t ArticlesAnnonces() const { return FArticlesAnnonces; }

  // Content buffers from the table's allocator.
  void* AllouerBufferContenu(bool AZero);
  void LibererBufferContenu(void* ABuffer, bool AFinaliser);
  void CopierContenu(const void* ASource, void* ADestination) const { FDescription.Copier(ASource, ADestination); }
  void FinaliserContenu(void* AContenu) const { FDescription.Effacer(AContenu); }
  void PreparerNouvelArticle(void* AContenu) { InitialiserNouvelArticle(AContenu); }
  // Field accessors on a content, at the places field descriptions give.
  static uint8_t LireOctet(const void* AContenu, int32_t APlace) {
    return static_cast<const uint8_t*>(AContenu)[APlace];
  }
  static void EcrireOctet(void* AContenu, int32_t APlace, uint8_t AValeur) {
    static_cast<uint8_t*>(AContenu)[APlace] = AValeur;
  }
  static int32_t LireEntier(const void* AContenu, int32_t APlace) {
    int32_t valeur;
    std::memcpy(&valeur, static_cast<const std::byte*>(AContenu) + APlace, sizeof(valeur));
    return valeur;
  }
  static void EcrireEntier(void* AContenu, int32_t APlace, int32_t AValeur) {
    std::memcpy(static_cast<std::byte*>(AContenu) + APlace, &AValeur, sizeof(AValeur));
  }
  // Checks the first AMaximum fields (all when 0 or less) of AChamps with
  // their CheckValue; false at the first failure.
  virtual bool VerifierValeursChamps(const void* AContenu, std::span<const TInfoChamp* const> AChamps,
                                     int32_t AMaximum);

  // The record's field descriptions, built at the first call.
  const TInfosChamps* GetInfosChamps() const;
  // The parameter serializer of the record, built at the first call: its
  // enciphered and obfuscated fields as parameters carry them.
  IPtr<ISerialisateurParametre> GetSerialiseurContenu() const;
  // Without a name: the fixed procedure and no filter. With the name of a
  // Boolean field (preceded by "!" to swap the answers): its filter. A name
  // the record lacks raises EArgumentException.
  TFiltreIndexXi CreerFiltreChampBool(StringView ANomChamp, bool AUnique) const;

  // The live numbers among ANumeros that AFiltre (when given) accepts,
  // sorted by AComparateur at level 0 then by number; without repeats when
  // ASansDoublons.
  std::vector<uint32_t> TrierNumeros(std::span<const uint32_t> ANumeros, TComparateurContenu_ AComparateur,
                                     TFiltreNumeroXi AFiltre, const void* AObjetFiltre, bool ASansDoublons) const;
  // A non-unique index over AComparateur's fields, without mode object; the
  // table owns it.
  TIndexComparaisonInterne_* CreerIndexInterne(std::unique_ptr<TComparateurChamps> AComparateur);
  // Among the comparison indexes with a fixed mode, in registration order,
  // the first whose first k key fields hold the k requested ones; after it
  // only a unique one replaces it, and the first unique one ends the search.
  TIndexComparaison_* ChercherIndexSurChamps(std::span<const TInfoChamp* const> AChamps) const;

  // Derived fields (ChampsDerivesXi.h). A rank field (32-bit integer) kept
  // in the order of AComparateur, ties by number.
  static IPtr<IChampTri> CreerChampTri(TCustomXi* AXi, StringView AChampRang, TComparateurContenu_ AComparateur);
  // The same in a tree by the parent field (an article number, 0 for a
  // root): parents before their children, siblings by AComparateur.
  static IPtr<IChampTri> CreerChampTriAvecParente(TCustomXi* AXi, StringView AChampRang, StringView AChampParent,
                                                   TComparateurContenu_ AComparateur);
  // A Boolean field that AFonction computes from (number, content).
  static IPtr<IMajChampBool> CreerCalculChampBool(TCustomXi* AXi, StringView AChampBool, TFiltreNumeroXi AFonction,
                                                  const void* AObjetFonction);
  // The same, a parent computed before its children.
  static IPtr<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* AXi, StringView AChampBool,
                                                             StringView AChampParent, TFiltreNumeroXi AFonction,
                                                             const void* AObjetFonction);

  const TypeDescriptionArticle& GetDescription() const { return FDescription; }
  const TIndexCreation_& GetIndexCreation() const { return FIndexCreation; }
  uint32_t GetBaseNumeros() const { return FBaseNumeros; }
  // Sorted positions (number - base) of the empty slots.
  const TEnsemble_Transactionnel& GetPositionsLibres() const { return FPositionsLibres; }
  // Article objects and backups handed out by the table's allocators (the
  // default article counts among the former).
  int32_t GetNbObjetsArticles() const { return FAllocateurArticles.Count(); }
  int32_t GetNbObjetsBackups() const { return FAllocateurBackups.Count(); }
  // The logical slot count: articles + free positions.
  int32_t NbPositions() const { return FNbArticles + FPositionsLibres.Nombre(); }
  // The slots' room, reservations included.
  int32_t GetCapacitePositions() const { return FSlots.Capacite(); }
  // The number the next addition gives.
  uint32_t ProchainNumero() const;
  // The slot of a position (from 1), none for an empty one.
  TArticleXi_* ArticleEnPosition(int32_t APosition) const {
    return APosition >= 1 && APosition <= FSlots.Nombre() ? FSlots.Element(APosition - 1) : nullptr;
  }

 protected:
  // The record's field descriptions, for a table that gives some of them a
  // comparer of its own.
  TInfosChamps* InfosChampsModifiables() {
    GetInfosChamps();
    return FInfosChamps.get();
  }
  // Copies the fields a transaction level saves.
  void CopierEtat(const TInfosTransaction::TInstantane& ASource);
  TInfosTransaction::TInstantane EtatCourant() const;
  // Opens the levels begun but not yet opened (a level opens at its first
  // change), and every hook's level in the current one: what a change
  // alters outside the articles is saved before it.
  void MaterialiserTransaction();

 private:
  template <class TFaire>
  bool DemanderAuxHooks(TFaire&& AFaire);
  template <class TFaire>
  void InformerLesHooks(TFaire&& AFaire);

  // The number an addition of AContenu takes, once every hook accepts it
  // (the begun levels then opened); 0 and code -2 when one refuses.
  uint32_t AutoriserAjoutArticle(const void* AContenu);
  // Puts AArticle in the slot of ANumero; when it raises, AArticle is not
  // in the table.
  void MettreArticleEnPlace(TArticleXi_* AArticle, uint32_t ANumero);
  // Numbers and counts the article just put in its slot, and tells the hooks.
  void ConfirmerAjout(TArticleXi_* AArticle, uint32_t ANumero);
  TArticleXi_* NouvelArticle();
  // An article object whose content is not constructed yet.
  TArticleXi_* NouvelArticleNonConstruit();
  void LibererArticle(TArticleXi_* AArticle);
  TArticleXi_* NouveauBackup();
  // The backup of AArticle's content, about to be replaced by ARemplacant,
  // with room for it in the current level's list.
  TArticleXi_* SauvegardeAvantRemplacement(TArticleXi_* AArticle, const void* ARemplacant);
  void LibererBackup(TArticleXi_* ABackup);
  // An article leaving its slot: freed, or kept by the level ATransaction.
  void RendreArticle(TArticleXi_* AArticle, TInfosTransaction* ATransaction);
  // The articles' side of a commit and of a rollback.
  void ValiderNiveau();
  void AnnulerNiveau();
  void DebuterValeursSuivies();
  void ValiderValeursSuivies();
  void ValiderListes(TInfosTransaction* AInfos, TInfosTransaction* AEnglobante);
  void DefaireListes(TInfosTransaction* AInfos);
  TInfosTransaction* PrendreInfosTransaction();
  void RendreInfosTransaction(TInfosTransaction* AInfos);
  // Opens the begun level, and in it the levels of the hooks AOuvrir
  // (given a hook's place) names; when an opening raises, the level stays
  // begun.
  template <class TChoixHooks>
  void MaterialiserNiveau(TChoixHooks&& AOuvrir);
  // Opens in ANiveau the levels of the hooks AOuvrir names that are not
  // open there yet.
  template <class TChoixHooks>
  void OuvrirHooks(TInfosTransaction& ANiveau, TChoixHooks&& AOuvrir);
  // Opens the level of the hook at AIndice in ANiveau, and first in each
  // enclosing level where it is not open yet, the outermost first.
  void OuvrirHook(TInfosTransaction& ANiveau, std::size_t AIndice);
  // Joins the base's open levels, then opens the begun level or, in the
  // current one, the levels of the hooks AOuvrir names not open yet.
  template <class TChoixHooks>
  void MaterialiserPour(TChoixHooks&& AOuvrir);
  // Before a change of ANumero: the levels the hooks it reaches need.
  void MaterialiserPourModification(uint32_t ANumero);
  // AFaire(hook, its state) for each hook whose level is open in ANiveau,
  // in the hooks' order.
  template <class TFaire>
  void PourHooksOuverts(TInfosTransaction& ANiveau, TFaire&& AFaire);
  bool NiveauxBaseARejoindre() const {
    return FNiveauxBase != nullptr && FNiveauxBaseRejoints < FNiveauxBase->Profondeur;
  }
  void RejoindreNiveauxBaseOuverts();
  // A begin of the table's own, the base's levels joined.
  void DebuterNiveau() {
    QL_VERIFIER_SEQUENCE(FSequence);
    ++FNbDebutsEnAttente;
    if (!FValeursSuivies.empty()) DebuterValeursSuivies();
  }
  void MettreEnPosition(int32_t APosition, TArticleXi_* AArticle);

  uint32_t FBaseNumeros = 0;
  TInfosTransaction* FTransactionCourante = nullptr;
  TypeDescriptionArticle FDescription;
  TAllocateurParBloc FAllocateurBackups;
  TAllocateurParBloc FAllocateurArticles;
  TAllocateurParBloc FAllocateurBuffers;
  int32_t FNbArticles = 0;
  int32_t FArticlesAnnonces = 0;
  std::vector<THookXi*> FHooks;
  std::vector<TSuiviTransactionXi*> FValeursSuivies;
  TCollection_Transactionnelle<TArticleXi_*> FSlots;  // slot p at index p - 1
  TArticleXi_* FArticleDefaut = nullptr;
  TEnsemble_Transactionnel FPositionsLibres;
  TIndexCreation_ FIndexCreation;
  THookXi* FHookRefus = nullptr;
  int32_t FNbDebutsEnAttente = 0;
  int32_t FCodeResultat = 0;
  mutable std::unique_ptr<TInfosChamps> FInfosChamps;
  mutable IPtr<ISerialisateurParametre> FSerialiseurContenu;
  // Levels closed earlier, kept with their lists' capacity for the next ones.
  std::vector<std::unique_ptr<TInfosTransaction>> FInfosLibres;
  std::shared_ptr<TNiveauxBaseXi> FNiveauxBase;
  int32_t FNiveauxBaseRejoints = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The typed table of the record type T.
template <class T>
class TXi : public TCustomXi {
 public:
  explicit TXi(bool ALibererALaDerniereReference = true)
      : TCustomXi(TArticle<T>::Decrire(), ALibererALaDerniereReference) {}

  uint32_t Ajouter(const T& AContenu) { return AjouterArticle(&AContenu); }
  bool Remplacer(uint32_t ANumero, const T& AContenu) { return RemplacerArticle(ANumero, &AContenu); }
  bool Lire(uint32_t ANumero, T& ADestination) const { return LireArticle(ANumero, &ADestination); }
  const T* Contenu(uint32_t ANumero) const { return static_cast<const T*>(GetContenuArticle(ANumero)); }
};

// A content buffer from a table's allocator, finalised and given back when
// it goes.
class TBufferContenuXi {
 public:
  TBufferContenuXi(TCustomXi& AXi, bool AZero) : FXi(AXi), FContenu(AXi.AllouerBufferContenu(AZero)) {}
  ~TBufferContenuXi() { FXi.LibererBufferContenu(FContenu, true); }
  TBufferContenuXi(const TBufferContenuXi&) = delete;
  TBufferContenuXi& operator=(const TBufferContenuXi&) = delete;

  void* Contenu() const { return FContenu; }

 private:
  TCustomXi& FXi;
  void* FContenu;
};

// Walks the live numbers in ascending order; articles added beyond the
// current position during the walk are seen. The table outlives the walk.
struct TypeParcoursNumerosXi {
  const TCustomXi* Xi = nullptr;
  uint32_t Courant = 0;

  void Debut(const TCustomXi* AXi) {
    Xi = AXi;
    Courant = AXi->GetBaseNumeros();
  }
  bool Suivant();
  TypeParcoursNumerosXi Copier() const { return *this; }
};

// Texts about a table for a debugger, handed to TTamponEvaluationsDebogueur:
// the answer is the number under which it keeps them (0 without a table or
// with nothing to show). A text joins its parts, each followed by ";", with
// ";" and "\" inside a part preceded by "\".
class TDbgXi {
 public:
  static String TexteEvaluation(const std::vector<String>& AParties);
  // The field names.
  static uint32_t NomsChamps(const TCustomXi* AXi);
  // Articles of consecutive orders of the creation index: each one's number
  // and its fields as simple text (the missing ones' text for a missing one).
  static uint32_t Articles(const TCustomXi* AXi, int32_t APremierOrdre, int32_t ANombre);
  // For display: "Numero @0 : tkInteger", then each field's description.
  static std::vector<String> NomsChampsAffichables(const TCustomXi* AXi);
  // For display: the article's number, then its fields' displayable values.
  static std::vector<String> ValeursAffichables(const TCustomXi* AXi, uint32_t ANumero);
};

// Walks along an index in its order. The table and the index outlive the
// walk.
struct TypeParcoursXi {
  enum TypeEtat : uint8_t { epPositionne, epEnCours, epTermine };

  TypeEtat Etat = epTermine;
  TypePositionIndexXi Position;
  uint32_t Numero = 0;
  const TIndexXi* Index = nullptr;
  const TCustomXi* Xi = nullptr;

  // Positions on the index's first number.
  void Initialiser(const TIndexXi* AIndex);
  // Positions on the first number whose key equals AContenu's on the first
  // ANiveau fields (all for 0 or less); ended when there is none.
  void InitialiserSurCle(const TIndexComparaison_* AIndex, const void* AContenu, int32_t ANiveau);
  // The current article's key equals AContenu's on the first ANiveau fields
  // (false off a comparison index or without a current article).
  bool MemeCle(const void* AContenu, int32_t ANiveau) const;
  // The positioned number on the first call (false when it designates no
  // live article any more), then the index's next number on each call.
  bool Suivant();
  // The same, copying the reached content.
  bool SuivantAvecContenu(void* ADestination);
};

// One level opened by Debut, closed by Valider or Annuler.
struct TypeTransactionXi {
  TCustomXi* Xi = nullptr;

  void Debut(TCustomXi* AXi) { Xi = AXi->DebutTransaction(); }
  void Valider() {
    Xi->ValiderTransaction();
    Xi = nullptr;
  }
  void Annuler() {
    Xi->AnnulerTransaction();
    Xi = nullptr;
  }
};

}  // namespace ql
