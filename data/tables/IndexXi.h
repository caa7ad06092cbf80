// Comparison indexes of Xi tables: a hook that keeps the table's numbers in
// the order of chosen fields, refuses a second equal key when the article's
// mode is unique, and follows every change, commit and rollback of the table.
//
//   auto comparateur = TComparateurChamps::CreerDepuisChamps({u"Nom"}, *table->GetInfosChamps());
//   TIndexComparaison_* index =
//       TIndexComparaison_::Creer(table.get(), std::move(comparateur), TAuxDeclIndex::Fixe(true), nullptr);
//   index->ChercherNumero(&personne, 0);   // the article with that name, 0 when none
//
// The table owns its indexes. Non-unique insertions wait among the pending
// numbers and are placed in one sorted batch at the next read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/BTree.h"
#include "data/tables/XiObj.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TClesEntreesIndexXi;
class TComparateurChamps;

QL_RESOURCESTRING(IndexXi_RS_ErreurTri, u"Erreur de tri !")
QL_RESOURCESTRING(IndexXi_RS_ErreurTriMode, u"Erreur de tri (mode indexation) !")
QL_RESOURCESTRING(IndexXi_RS_ErreurTriDoublon, u"Erreur de tri (doublon) !")
QL_RESOURCESTRING(IndexXi_RS_ErreurTriNumeros, u"Erreur de tri (numéros articles sur tri non unique)")

class TIndexComparaison_ : public TIndexXi {
 public:
  // The sorted list: a set that counts its changes, so that walks and caches
  // notice them.
  class TListeTrieeParNumeros : public BTreeSet {
   public:
    using BTreeSet::BTreeSet;
    int64_t Compteur() const { return FCompteur; }

   protected:
    void BeforeChange() override { ++FCompteur; }

   private:
    int64_t FCompteur = 0;
  };

  // An index over the comparer's fields, compared by it; the table owns the
  // index. AObjetMode is the object behind AProcMode (none for a fixed one).
  static TIndexComparaison_* Creer(TCustomXi* AXi, std::unique_ptr<TComparateurChamps> AComparateur,
                                   TProcModeIndex_ AProcMode, std::unique_ptr<TFiltreChampBool> AObjetMode);
  // The same with an explicit field list and comparer; AObjetComparateur
  // holds the comparer's state (may be none). With AClesContenu (its object
  // held by AObjetComparateur too) the index keeps each entry's sort key and
  // compares keys (TClesEntreesIndexXi).
  static TIndexComparaison_* CreerChampsEtComparateur(TCustomXi* AXi, std::vector<const TInfoChamp*> AChamps,
                                                      TComparateurContenu_ AComparateur,
                                                      std::shared_ptr<const void> AObjetComparateur,
                                                      TProcModeIndex_ AProcMode,
                                                      std::unique_ptr<TFiltreChampBool> AObjetMode,
                                                      TClesContenu_ AClesContenu = {});
  ~TIndexComparaison_() override;

  // Reads; each places the pending numbers first.
  uint32_t PremierNumero(TypePositionIndexXi& APosition) const override;
  uint32_t NumeroSuivant(TypePositionIndexXi& APosition) const override;
  uint32_t NumeroDeRang(int32_t AOrdre) const override;
  int32_t RangDeNumero(uint32_t ANumero) const override;
  std::vector<uint32_t> GetNumeros() const override;
  int32_t GetNbNumeros() const override;

  // The first entry whose key equals AContenu's on the first ANiveau fields
  // (all for 0 or less): true with its position, else false.
  bool ChercherPremier(const void* AContenu, int32_t ANiveau, LeafNodeRef& ARef) const;
  uint32_t ChercherNumero(const void* AContenu, int32_t ANiveau) const;
  std::vector<uint32_t> ChercherNumeros(const void* AContenu, int32_t ANiveau) const;
  std::vector<const void*> ChercherArticles(const void* AContenu, int32_t ANiveau) const;
  // The live, indexed numbers among ANumeros in index order; without
  // repeats when ASansDoublons.
  std::vector<uint32_t> TrierNumeros(std::span<const uint32_t> ANumeros, bool ASansDoublons) const;

  bool EstModeFixe() const;
  bool EstModeUnique() const { return FProcMode.Code == &TAuxDeclIndex::DeclIndexUnique; }
  const std::vector<const TInfoChamp*>& GetChamps() const { return FChamps; }
  // Positions a walk on the first entry whose key equals AContenu's on the
  // first ANiveau fields: its number, 0 when none.
  uint32_t PositionnerSurCle(const void* AContenu, int32_t ANiveau, TypePositionIndexXi& APosition) const;
  // Compares two contents as the index does at level ANiveau.
  int32_t ComparerContenus(const void* A, const void* B, int32_t ANiveau) const { return FComparateur(A, B, ANiveau); }
  // Raises the sorting errors when the order is broken (the option
  // verifindexes calls it around every change).
  void Verifier() const;

  // Hook operations.
  bool AutoriserAjout(uint32_t ANumero, const void* AContenu) override;
  void SurAjout(uint32_t ANumero) override;
  bool AutoriserModification(uint32_t ANumero, const void* AContenuCourant, const void* ANouveauContenu) override;
  // A change that keeps the entry's key and mode moves nothing; its key,
  // forgotten, is made again equal (equal contents, equal keys).
  bool ModificationSansEffet(uint32_t) const override { return FAnciennePlace == apInchangee; }
  void SurModification(uint32_t ANumero) override;
  void AvantSuppression(std::span<const uint32_t> ANumeros) override;
  void SurVidage() override;
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override;
  void AnnulationTransaction(TEtatHookXi* AEtat) override;
  void ValidationTransaction(TEtatHookXi* AEtat) override;
  void RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) override;
  bool RendreCleUnique(void* AContenu) override;
  void DebutLectureCorps() override;
  void FinLectureCorps() override;

  // For tests: the sorted list itself.
  TListeTrieeParNumeros& ListeTriee() {
    TerminerChargement();
    return *FListe;
  }

 protected:
  String NomClasseIndex() const override { return u"TIndexComparaison_"; }
  String TexteObjetComparateur() const override { return FTexteComparateur; }

  TIndexComparaison_(TCustomXi* AXi, std::vector<const TInfoChamp*> AChamps, TComparateurContenu_ AComparateur,
                     std::shared_ptr<const void> AObjetComparateur, TProcModeIndex_ AProcMode,
                     std::unique_ptr<TFiltreChampBool> AObjetMode, TClesContenu_ AClesContenu = {});
  // Places the table's articles and registers the index as a hook.
  static TIndexComparaison_* Installer(std::unique_ptr<TIndexComparaison_> AIndex);

 private:
  friend class TIndexComparaisonInterne_;  // sets the comparer's text at its creation

  // Where an old entry stands between AutoriserModification and SurModification.
  enum TypeAnciennePlace : uint8_t { apInchangee, apNonIndexee, apEnAttente, apDansListe };
  // The result of the placing search.
  struct TPlacement {
    LeafNodeRef Ref;
    int32_t Ordre = 0;
    bool Doublon = false;
  };

  const void* Contenu(uint32_t ANumero) const { return GetXi()->GetContenuArticle(ANumero); }
  TypeModeIndexation Mode(const void* AContenu) const { return FProcMode(AContenu); }
  // Key, then mode, then number.
  int32_t ComparerNumeros(uint32_t A, uint32_t B) const;
  // The sort key of a searched content in ACle, nullptr when the index
  // compares without keys.
  const std::wstring* CleCherchee(const void* AContenu, std::wstring& ACle) const;
  // FComparateur(Contenu(AStocke), AContenu, ANiveau), by the keys when they
  // settle it (ACle: AContenu's, from CleCherchee).
  int32_t ComparerAuContenu(uint32_t AStocke, const void* AContenu, const std::wstring* ACle, int32_t ANiveau) const;
  bool ChercherPremier(const void* AContenu, const std::wstring* ACle, int32_t ANiveau, LeafNodeRef& ARef) const;
  // Whether the last search remembered was by ACle and the list has not
  // changed since.
  bool RechercheMemorisee(const std::wstring& ACle) const;
  void PlacerEnAttente() const;
  TPlacement ChercherPlace(const void* AContenu, const std::wstring* ACle, TypeModeIndexation AMode,
                           uint32_t ANumero) const;
  bool EstDoublon(uint32_t AStocke, const void* AContenu, const std::wstring* ACle, TypeModeIndexation AMode,
                  uint32_t ANumero) const;
  void VerifierSiOption() const;
  // While a body is read into the empty table (DebutLectureCorps), a unique
  // index with keys checks each added entry against the others by its key
  // in a hash table (equal keys, then the comparer, make a duplicate), and
  // places them all at the end, sorted once: the entries' keys are
  // distinct, so their order is the keys'. A unique index without keys
  // loads each entry that comes after the last one loaded (refusing its
  // equal), already in order. A non-unique index of a fixed mode keeps
  // them pending in a list rather than in its pending set. The entries
  // loaded go into the empty list's tree in one pass. AutoriserAjoutCharge answers
  // whether it settled the addition (AAccepte then tells the answer), the
  // loading ended otherwise; AjouterCharge whether it kept the entry
  // (AHachage: its key's hash, as the check made it; 0: made again).
  bool AutoriserAjoutCharge(uint32_t ANumero, const void* AContenu, bool& AAccepte);
  bool AjouterCharge(uint32_t ANumero, uint32_t AHachage);
  // Places the loaded entries and ends the loading; every other call of
  // the index does it first, so the test of a loading is inline.
  void TerminerChargement() const {
    if (FChargement) FinirChargement();
  }
  void FinirChargement() const;
  // Removes ANumero's entry found by a walk of the list (linear): for a
  // change whose noted places no longer hold.
  void RetirerParNumero(uint32_t ANumero);

  std::vector<const TInfoChamp*> FChamps;
  TComparateurContenu_ FComparateur;
  std::shared_ptr<const void> FObjetComparateur;
  // The text of the comparer object when it is a field comparer.
  String FTexteComparateur;
  TProcModeIndex_ FProcMode;
  std::unique_ptr<TFiltreChampBool> FObjetMode;
  mutable std::unique_ptr<TListeTrieeParNumeros> FListe;
  mutable std::unique_ptr<BTreeSet> FEnAttente;
  // The entries' sort keys, when the comparer gives keys.
  std::unique_ptr<TClesEntreesIndexXi> FClesEntrees;
  TypeModeIndexation FNouveauMode = modeNonIndexe;
  TypeAnciennePlace FAnciennePlace = apInchangee;
  // The last answer of RangDeNumero.
  mutable int32_t FCacheOrdre = 0;
  mutable uint32_t FCacheNumero = 0;
  mutable int64_t FCacheCompteur = -1;
  // Where AutoriserAjout found room.
  LeafNodeRef FRefAjout;
  uint32_t FNumeroAjout = 0;
  int64_t FCompteurAjout = -1;
  // The added content's sort key, when AutoriserAjout made one.
  std::wstring FCleAjout;
  bool FAvecCleAjout = false;
  uint32_t FHachageCleAjout = 0;  // FCleAjout's, when the loading's check made it
  // The last search by a key that settles every comparison (a login checked
  // free, then added): the key, where a content of that key goes (the
  // descent's end), what the search answered, and the list's count of
  // changes then. Answered again while the list has not changed.
  struct TDerniereRecherche {
    std::wstring Cle;
    LeafNodeRef Place;
    LeafNodeRef Reponse;
    bool Trouve = false;
    int64_t Compteur = -1;
  };
  mutable TDerniereRecherche FDerniereRecherche;
  // The loading of a body: the entries added, and each one's key (a view
  // of the key FClesEntrees keeps) with its number.
  mutable bool FChargement = false;
  mutable std::vector<uint32_t> FNumerosCharges;
  // Open addressing: each slot holds a key's 32-bit hash above its number
  // (0: free), the table kept at most half full.
  mutable std::vector<uint64_t> FClesChargees;
  // The slot of ACle: its entry's, or the free one where it goes; nullptr
  // past a bounded search.
  uint64_t* PlaceCleChargee(std::wstring_view ACle, uint32_t AHachage) const;
  // Where AutoriserModification found the old and new places.
  int32_t FAncienOrdre = 0;
  int64_t FCompteurModification = -1;
  int32_t FNouvelOrdre = 0;
  bool FNouvelApresDernier = false;
};

// The hash a unique index's loading gives a sort key in its hash table
// (for tests that make keys collide there).
uint32_t HachageCleChargement(std::wstring_view ACle);

// The index the client-server tables create for their reference searches.
class TIndexComparaisonInterne_ : public TIndexComparaison_ {
 public:
  static TIndexComparaisonInterne_* Creer(TCustomXi* AXi, std::unique_ptr<TComparateurChamps> AComparateur);

  // "IndexReferencement : " followed by the index's text.
  String ToString() const override;

 protected:
  String NomClasseIndex() const override { return u"TIndexComparaisonInterne_"; }

 private:
  using TIndexComparaison_::TIndexComparaison_;
};

// The typed view of a comparison index over the records T of its table:
// searches take a key record, filled in its key fields. The table owns the
// index; the view is a pointer and may be copied freely.
//
//   TypeServeurSecondaire cle;
//   cle.NumeroServeurDonnees = serveur;
//   FIndexCle.ChercherNumeros(cle, 1);   // every secondary server of that data server
template <class T>
class TIndexComparaison {
 public:
  TIndexComparaison() = default;
  explicit TIndexComparaison(TIndexComparaison_* AIndex) : FIndex(AIndex) {}

  TIndexComparaison_* Index() const { return FIndex; }
  operator TIndexComparaison_*() const { return FIndex; }
  TIndexComparaison_* operator->() const { return FIndex; }

  // The numbers, in index order, whose key equals ACle's on the first
  // ANiveau key fields (all for 0).
  [[nodiscard]] std::vector<uint32_t> ChercherNumeros(const T& ACle, int32_t ANiveau) const {
    return FIndex->ChercherNumeros(&ACle, ANiveau);
  }
  // The first of them; 0 when none.
  [[nodiscard]] uint32_t ChercherNumero(const T& ACle, int32_t ANiveau) const {
    return FIndex->ChercherNumero(&ACle, ANiveau);
  }
  // The same, and the found record read into ACle (left as it was when none).
  [[nodiscard]] uint32_t ChercherEtLire(T& ACle, int32_t ANiveau) const {
    const uint32_t numero = FIndex->ChercherNumero(&ACle, ANiveau);
    if (numero != 0) FIndex->GetXi()->CopierContenu(FIndex->GetXi()->GetContenuArticle(numero), &ACle);
    return numero;
  }

 private:
  TIndexComparaison_* FIndex = nullptr;
};

// A comparison index over a generic table's typed comparer and typed mode
// procedure, adapted to the untyped forms (contents passed by address). A
// null AMode gives the fixed procedure that AUnique names. The table owns the
// index.
template <class T>
TIndexComparaison_* CreerIndexType(TXi<T>* AXi, std::vector<const TInfoChamp*> AChamps,
                                   int32_t (*AComparer)(const T&, const T&, int32_t ANiveau),
                                   TypeModeIndexation (*AMode)(const T&), bool AUnique) {
  struct TProceduresTypees {
    int32_t (*Comparer)(const T&, const T&, int32_t);
    TypeModeIndexation (*Mode)(const T&);
  };
  auto procedures = std::make_shared<const TProceduresTypees>(TProceduresTypees{AComparer, AMode});
  const TComparateurContenu_ comparateur{
      [](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
        return static_cast<const TProceduresTypees*>(AObjet)->Comparer(*static_cast<const T*>(A),
                                                                      *static_cast<const T*>(B), ANiveau);
      },
      procedures.get()};
  TProcModeIndex_ mode = TAuxDeclIndex::Fixe(AUnique);
  if (AMode != nullptr) {
    mode = {[](const void* AObjet, const void* AContenu) {
              return static_cast<const TProceduresTypees*>(AObjet)->Mode(*static_cast<const T*>(AContenu));
            },
            procedures.get()};
  }
  return TIndexComparaison_::CreerChampsEtComparateur(AXi, std::move(AChamps), comparateur, std::move(procedures),
                                                      mode, nullptr);
}

}  // namespace ql
