#include "data/tables/IndexXi.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "data/tables/ClesEntreesIndexXi.h"
#include "data/tables/UtilitaireDuplication.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfoChamp.h"
#include "framework/containers/MergeSort.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

namespace {

constexpr int32_t kDegreIndexXi = 32;
constexpr int32_t kEssaisCleUnique = 5;
// Slots a search in the loading's hash table tries: keys made to collide
// (a hostile store) end the loading rather than slow it down.
constexpr int32_t kEssaisPlaceCleChargee = 64;

// A searched content's sort key, wiped when the search ends (keys may
// derive from logins).
struct TCleRecherche {
  TCleRecherche() = default;
  ~TCleRecherche() { Effacer(Texte); }
  TCleRecherche(const TCleRecherche&) = delete;
  TCleRecherche& operator=(const TCleRecherche&) = delete;
  static void Effacer(std::wstring& ATexte) {
    // Every addition to every index starts here, mostly with nothing kept.
    if (ATexte.empty()) return;
    EffacerTamponSecret(ATexte);
    ATexte.clear();
  }
  std::wstring Texte;
};

int32_t SigneIndexXi(int32_t AValeur) { return AValeur < 0 ? -1 : (AValeur > 0 ? 1 : 0); }

TComparateurContenu_ ComparateurDeChamps(const TComparateurChamps* AComparateur) {
  // One Cardinal field (an ident or a reference): its two values compared
  // here, as the Cardinal comparer does, without the walk over the steps.
  if (AComparateur->OffsetCardinalSeul() >= 0) {
    return {[](const void* AObjet, const void* A, const void* B, int32_t) {
              const int32_t offset = static_cast<const TComparateurChamps*>(AObjet)->OffsetCardinalSeul();
              const auto a = static_cast<uint32_t>(TCustomXi::LireEntier(A, offset));
              const auto b = static_cast<uint32_t>(TCustomXi::LireEntier(B, offset));
              return a < b ? -1 : (b < a ? 1 : 0);
            },
            AComparateur};
  }
  return {[](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
            return static_cast<const TComparateurChamps*>(AObjet)->ComparerArticles(A, B, ANiveau);
          },
          AComparateur};
}

}  // namespace

TIndexComparaison_::TIndexComparaison_(TCustomXi* AXi, std::vector<const TInfoChamp*> AChamps,
                                       TComparateurContenu_ AComparateur,
                                       std::shared_ptr<const void> AObjetComparateur, TProcModeIndex_ AProcMode,
                                       std::unique_ptr<TFiltreChampBool> AObjetMode, TClesContenu_ AClesContenu)
    : TIndexXi(AXi),
      FChamps(std::move(AChamps)),
      FComparateur(AComparateur),
      FObjetComparateur(std::move(AObjetComparateur)),
      FProcMode(AProcMode),
      FObjetMode(std::move(AObjetMode)) {
  if (AClesContenu.Definies()) FClesEntrees = std::make_unique<TClesEntreesIndexXi>(*AXi, AClesContenu);
  FListe = std::make_unique<TListeTrieeParNumeros>(
      kDegreIndexXi, [this](uint32_t A, uint32_t B) { return ComparerNumeros(A, B); });
  FEnAttente = std::make_unique<BTreeSet>(kDegreIndexXi, nullptr);
  // A table opens a transaction on every index at each change it makes.
  FListe->ConserverJournal();
  FEnAttente->ConserverJournal();
}

TIndexComparaison_::~TIndexComparaison_() {
  TCleRecherche::Effacer(FCleAjout);
  TCleRecherche::Effacer(FDerniereRecherche.Cle);
}

TIndexComparaison_* TIndexComparaison_::Installer(std::unique_ptr<TIndexComparaison_> AIndex) {
  // Placed before registering, so that a failure leaves the table untouched.
  for (const uint32_t numero : AIndex->GetXi()->GetNumerosArticles()) {
    AIndex->FEnAttente->Add(numero);
  }
  AIndex->PlacerEnAttente();
  TIndexComparaison_* index = AIndex.release();
  index->GetXi()->AjouterHook(index);
  return index;
}

TIndexComparaison_* TIndexComparaison_::Creer(TCustomXi* AXi, std::unique_ptr<TComparateurChamps> AComparateur,
                                              TProcModeIndex_ AProcMode,
                                              std::unique_ptr<TFiltreChampBool> AObjetMode) {
  std::vector<const TInfoChamp*> champs = AComparateur->GetChamps();
  const TComparateurContenu_ comparateur = ComparateurDeChamps(AComparateur.get());
  String texte = AComparateur->ToString();
  std::shared_ptr<const void> objet(std::move(AComparateur));
  TIndexComparaison_* index = CreerChampsEtComparateur(AXi, std::move(champs), comparateur, std::move(objet),
                                                       AProcMode, std::move(AObjetMode));
  index->FTexteComparateur = std::move(texte);
  return index;
}

TIndexComparaison_* TIndexComparaison_::CreerChampsEtComparateur(
    TCustomXi* AXi, std::vector<const TInfoChamp*> AChamps, TComparateurContenu_ AComparateur,
    std::shared_ptr<const void> AObjetComparateur, TProcModeIndex_ AProcMode,
    std::unique_ptr<TFiltreChampBool> AObjetMode, TClesContenu_ AClesContenu) {
  return Installer(std::unique_ptr<TIndexComparaison_>(new TIndexComparaison_(AXi, std::move(AChamps), AComparateur,
                                                                              std::move(AObjetComparateur), AProcMode,
                                                                              std::move(AObjetMode), AClesContenu)));
}

TIndexComparaisonInterne_* TIndexComparaisonInterne_::Creer(TCustomXi* AXi,
                                                            std::unique_ptr<TComparateurChamps> AComparateur) {
  std::vector<const TInfoChamp*> champs = AComparateur->GetChamps();
  const TComparateurContenu_ comparateur = ComparateurDeChamps(AComparateur.get());
  String texte = AComparateur->ToString();
  std::shared_ptr<const void> objet(std::move(AComparateur));
  auto index = std::unique_ptr<TIndexComparaisonInterne_>(new TIndexComparaisonInterne_(
      AXi, std::move(champs), comparateur, std::move(objet), TAuxDeclIndex::Fixe(false), nullptr));
  index->FTexteComparateur = std::move(texte);
  return static_cast<TIndexComparaisonInterne_*>(Installer(std::move(index)));
}

String TIndexComparaisonInterne_::ToString() const {
  return u"IndexReferencement : " + TIndexComparaison_::ToString();
}

bool TIndexComparaison_::EstModeFixe() const {
  return FProcMode.Code == &TAuxDeclIndex::DeclIndexUnique || FProcMode.Code == &TAuxDeclIndex::DeclIndexNonUnique;
}

int32_t TIndexComparaison_::ComparerNumeros(uint32_t A, uint32_t B) const {
  if (A == B) return 0;
  bool clesEgales = false;
  if (FClesEntrees != nullptr && FClesEntrees->EnVigueur()) {
    const std::wstring* cleA = FClesEntrees->Cle(A);
    const std::wstring* cleB = cleA != nullptr ? FClesEntrees->Cle(B) : nullptr;
    if (cleB != nullptr) {
      const int ordre = ComparerClesTriLocale(*cleA, *cleB);
      if (ordre != 0) return SigneIndexXi(ordre);
      clesEgales = FClesEntrees->Entieres();
    }
  }
  const void* contenuA = Contenu(A);
  const void* contenuB = Contenu(B);
  const int32_t cle = clesEgales ? 0 : FComparateur(contenuA, contenuB, 0);
  if (cle != 0) return SigneIndexXi(cle);
  const auto modeA = static_cast<uint8_t>(Mode(contenuA));
  const auto modeB = static_cast<uint8_t>(Mode(contenuB));
  if (modeA != modeB) return modeA < modeB ? -1 : 1;
  return A < B ? -1 : 1;
}

void TIndexComparaison_::PlacerEnAttente() const {
  TerminerChargement();
  if (FEnAttente->IsEmpty()) return;
  const bool verifier = OptionsLibrairies().xi.verifindexes;
  if (verifier) Verifier();
  if (FEnAttente->Len() == 1) {
    const uint32_t numero = FEnAttente->FindNThElement(1);
    if (EstModeFixe() || Mode(Contenu(numero)) != modeNonIndexe) FListe->Add(numero);
    FEnAttente->Clear();
  } else {
    std::vector<uint32_t> numeros = FEnAttente->GetItems();
    if (!EstModeFixe()) {
      std::erase_if(numeros, [this](uint32_t ANumero) { return Mode(Contenu(ANumero)) == modeNonIndexe; });
    }
    TMergeSort<uint32_t>::Sort(numeros, 0, static_cast<int32_t>(numeros.size()),
                               [this](uint32_t A, uint32_t B) { return ComparerNumeros(A, B); });
    FEnAttente->Clear();
    bool auBout = FListe->IsEmpty();
    if (auBout) {
      FListe->AddSortedDistinct(numeros);
      numeros.clear();
    }
    for (const uint32_t numero : numeros) {
      if (auBout) {
        FListe->InsertAtRef(numero, FListe->Root()->FindLastRefForInsert());
      } else {
        const LeafNodeRef ref = FListe->FindNodeRef(numero);
        auBout = ref.IsMaxElem();
        FListe->InsertAtRef(numero, ref);
      }
    }
  }
  if (verifier) Verifier();
}

const std::wstring* TIndexComparaison_::CleCherchee(const void* AContenu, std::wstring& ACle) const {
  // None for an empty list: a search that compares nothing makes no key.
  if (FClesEntrees == nullptr || FListe->IsEmpty() || !FClesEntrees->CleDe(AContenu, ACle)) return nullptr;
  return &ACle;
}

int32_t TIndexComparaison_::ComparerAuContenu(uint32_t AStocke, const void* AContenu, const std::wstring* ACle,
                                              int32_t ANiveau) const {
  if (ACle != nullptr) {
    if (const std::wstring* stocke = FClesEntrees->Cle(AStocke)) {
      const int ordre = ComparerClesTriLocale(*stocke, *ACle);
      if (ordre != 0 || FClesEntrees->Entieres()) return ordre;
    }
  }
  return FComparateur(Contenu(AStocke), AContenu, ANiveau);
}

bool TIndexComparaison_::EstDoublon(uint32_t AStocke, const void* AContenu, const std::wstring* ACle,
                                    TypeModeIndexation AMode, uint32_t ANumero) const {
  if (AStocke == 0 || AStocke == ANumero) return false;
  return ComparerAuContenu(AStocke, AContenu, ACle, 0) == 0 && Mode(Contenu(AStocke)) == AMode;
}

bool TIndexComparaison_::RechercheMemorisee(const std::wstring& ACle) const {
  return FDerniereRecherche.Compteur == FListe->Compteur() && FDerniereRecherche.Cle == ACle;
}

TIndexComparaison_::TPlacement TIndexComparaison_::ChercherPlace(const void* AContenu, const std::wstring* ACle,
                                                                 TypeModeIndexation AMode, uint32_t ANumero) const {
  TPlacement placement;
  // A content just searched and not found goes where that search ended.
  if (ACle != nullptr && FClesEntrees->Entieres() && RechercheMemorisee(*ACle) && !FDerniereRecherche.Trouve) {
    placement.Ref = FDerniereRecherche.Place;
    placement.Ordre = placement.Ref.GetOrder(FListe->Len());
    return placement;
  }
  const auto comparerAuNouveau = [&](uint32_t AStocke) {
    const int32_t cle = ComparerAuContenu(AStocke, AContenu, ACle, 0);
    if (cle != 0) return SigneIndexXi(cle);
    const auto modeStocke = static_cast<uint8_t>(Mode(Contenu(AStocke)));
    if (modeStocke != static_cast<uint8_t>(AMode)) return modeStocke < static_cast<uint8_t>(AMode) ? -1 : 1;
    return AStocke < ANumero ? -1 : (AStocke > ANumero ? 1 : 0);
  };
  // Articles often come in key order (a body read from its file): one that
  // goes after the last entry takes the place after it without a search;
  // only that entry may then be its duplicate, which the one comparison
  // with it tells (equal key and mode, another number).
  const int32_t nombre = FListe->Len();
  if (nombre > 0) {
    // The place after the last entry, and that entry, from one descent.
    const LeafNodeRef fin = FListe->Root()->FindLastRefForInsert();
    const uint32_t dernier = fin.index > 0 ? fin.node->keys()[fin.index - 1] : FListe->FindNThElement(nombre);
    const int32_t cle = ComparerAuContenu(dernier, AContenu, ACle, 0);
    if (cle < 0) {
      placement.Ref = fin;
      placement.Ordre = nombre + 1;
      return placement;
    }
    if (cle == 0) {
      const auto modeStocke = static_cast<uint8_t>(Mode(Contenu(dernier)));
      const auto mode = static_cast<uint8_t>(AMode);
      if (modeStocke < mode || (modeStocke == mode && dernier < ANumero)) {
        placement.Ref = fin;
        placement.Ordre = nombre + 1;
        placement.Doublon = modeStocke == mode && dernier != 0;
        return placement;
      }
    }
  }
  placement.Ref = FListe->Root()->FindRef(comparerAuNouveau);
  placement.Ordre = placement.Ref.GetOrder(FListe->Len());
  // Entries of equal key and mode stand together around the place: only its
  // two neighbours (across leaves too) may be such a duplicate.
  placement.Doublon = EstDoublon(FListe->FindNThElement(placement.Ordre - 1), AContenu, ACle, AMode, ANumero) ||
                      EstDoublon(FListe->FindNThElement(placement.Ordre), AContenu, ACle, AMode, ANumero) ||
                      (placement.Ref.found &&
                       EstDoublon(FListe->FindNThElement(placement.Ordre + 1), AContenu, ACle, AMode, ANumero));
  return placement;
}

bool TIndexComparaison_::AutoriserAjout(uint32_t ANumero, const void* AContenu) {
  TCleRecherche::Effacer(FCleAjout);
  FAvecCleAjout = false;
  FHachageCleAjout = 0;
  FNouveauMode = Mode(AContenu);
  if (FNouveauMode != modeUnique) return true;
  bool accepte = false;
  if (FChargement && AutoriserAjoutCharge(ANumero, AContenu, accepte)) return accepte;
  PlacerEnAttente();
  const std::wstring* cle = CleCherchee(AContenu, FCleAjout);
  const TPlacement placement = ChercherPlace(AContenu, cle, FNouveauMode, ANumero);
  if (placement.Doublon) return false;
  FAvecCleAjout = cle != nullptr;
  FRefAjout = placement.Ref;
  FNumeroAjout = ANumero;
  FCompteurAjout = FListe->Compteur();
  return true;
}

void TIndexComparaison_::SurAjout(uint32_t ANumero) {
  if (FClesEntrees != nullptr) {
    // A number given back may come again: its old key goes first.
    FClesEntrees->Oublier(ANumero);
    if (FAvecCleAjout && FNumeroAjout == ANumero) FClesEntrees->Definir(ANumero, std::move(FCleAjout));
    FAvecCleAjout = false;
  }
  // The hash of the key just kept, made by the check of this same addition.
  const uint32_t hachage = FNumeroAjout == ANumero ? FHachageCleAjout : 0;
  FHachageCleAjout = 0;
  switch (FNouveauMode) {
    case modeUnique:
      if (FChargement && FNumeroAjout == ANumero && AjouterCharge(ANumero, hachage)) {
        FNumeroAjout = 0;
        break;
      }
      if (FNumeroAjout == ANumero && FCompteurAjout == FListe->Compteur()) {
        FListe->InsertAtRef(ANumero, FRefAjout);
      } else {
        FListe->Add(ANumero);
      }
      FNumeroAjout = 0;
      VerifierSiOption();
      break;
    case modeNonUnique:
      if (FChargement) {
        FNumerosCharges.push_back(ANumero);
      } else {
        FEnAttente->Add(ANumero);
      }
      break;
    case modeNonIndexe:
      break;
  }
}

bool TIndexComparaison_::AutoriserModification(uint32_t ANumero, const void* AContenuCourant,
                                               const void* ANouveauContenu) {
  TerminerChargement();
  FAnciennePlace = apInchangee;
  FNouveauMode = Mode(ANouveauContenu);
  const TypeModeIndexation ancienMode = Mode(AContenuCourant);
  if (ancienMode == FNouveauMode &&
      (ancienMode == modeNonIndexe || FComparateur(AContenuCourant, ANouveauContenu, 0) == 0)) {
    return true;
  }
  // Placed first, so that the old place noted below stays true.
  if (FNouveauMode == modeUnique) PlacerEnAttente();
  switch (ancienMode) {
    case modeNonIndexe:
      FAnciennePlace = apNonIndexee;
      break;
    case modeNonUnique:
      if (FEnAttente->Contains(ANumero)) {
        FAnciennePlace = apEnAttente;
        break;
      }
      [[fallthrough]];
    case modeUnique:
      FAnciennePlace = apDansListe;
      FAncienOrdre = RangDeNumero(ANumero);
      FCompteurModification = FListe->Compteur();
      break;
  }
  if (FNouveauMode != modeUnique) return true;
  TCleRecherche cleRecherche;
  const std::wstring* cle = CleCherchee(ANouveauContenu, cleRecherche.Texte);
  const TPlacement placement = ChercherPlace(ANouveauContenu, cle, FNouveauMode, ANumero);
  if (placement.Doublon) {
    FAnciennePlace = apInchangee;
    return false;
  }
  FNouvelOrdre = placement.Ordre;
  FCompteurModification = FListe->Compteur();
  FNouvelApresDernier = placement.Ref.IsMaxElem();
  return true;
}

void TIndexComparaison_::SurModification(uint32_t ANumero) {
  TerminerChargement();
  // Its key goes before the list compares the new content.
  if (FClesEntrees != nullptr) FClesEntrees->Oublier(ANumero);
  const TypeAnciennePlace ancienne = FAnciennePlace;
  FAnciennePlace = apInchangee;
  switch (ancienne) {
    case apInchangee:
      return;
    case apNonIndexee:
      break;
    case apEnAttente:
      if (FEnAttente->Contains(ANumero)) {
        if (FNouveauMode == modeNonUnique) return;
        FEnAttente->Remove(ANumero);
        break;
      }
      // Placed by a read since: it stands in the list now.
      RetirerParNumero(ANumero);
      break;
    case apDansListe: {
      if (FCompteurModification != FListe->Compteur()) {
        // The list changed since the places were noted (a read placed the
        // pending numbers): they no longer hold.
        RetirerParNumero(ANumero);
        break;
      }
      // The entry is found by its order: its content has changed already.
      const int32_t ancienOrdre = FAncienOrdre;
      if (ancienOrdre > 0) {
        FListe->RemoveAtRef(ANumero, FListe->FindNThElementNodeRef(ancienOrdre));
      }
      if (FNouveauMode == modeUnique) {
        int32_t nouvelOrdre = FNouvelOrdre;
        if (ancienOrdre > 0 && ancienOrdre < nouvelOrdre) --nouvelOrdre;
        FListe->InsertAtRef(ANumero, FListe->Root()->FindNThRefForInsert(nouvelOrdre, FNouvelApresDernier));
        VerifierSiOption();
        return;
      }
      break;
    }
  }
  if (FNouveauMode == modeUnique) {
    FListe->Add(ANumero);
    VerifierSiOption();
  } else if (FNouveauMode == modeNonUnique) {
    FEnAttente->Add(ANumero);
  }
}

void TIndexComparaison_::RetirerParNumero(uint32_t ANumero) {
  // The content has changed already, so the entry cannot be searched by it.
  const std::vector<uint32_t> numeros = FListe->GetItems();
  const auto place = std::find(numeros.begin(), numeros.end(), ANumero);
  if (place == numeros.end()) return;
  const auto ordre = static_cast<int32_t>(place - numeros.begin()) + 1;
  FListe->RemoveAtRef(ANumero, FListe->FindNThElementNodeRef(ordre));
}

void TIndexComparaison_::AvantSuppression(std::span<const uint32_t> ANumeros) {
  TerminerChargement();
  for (const uint32_t numero : ANumeros) {
    // Removed by its key first: the key goes after.
    if (!FEnAttente->Remove(numero)) FListe->Remove(numero);
    if (FClesEntrees != nullptr) FClesEntrees->Oublier(numero);
  }
}

void TIndexComparaison_::SurVidage() {
  TerminerChargement();
  FEnAttente->Clear();
  FListe->Clear();
  if (FClesEntrees != nullptr) FClesEntrees->Vider();
}

std::unique_ptr<TEtatHookXi> TIndexComparaison_::OuvertureTransaction() {
  // The loaded entries belong to the enclosing level: placed in it.
  if (!FNumerosCharges.empty()) TerminerChargement();
  FListe->InitTrans();
  FEnAttente->InitTrans();
  return FClesEntrees != nullptr ? FClesEntrees->Ouvrir() : nullptr;
}

void TIndexComparaison_::AnnulationTransaction(TEtatHookXi* AEtat) {
  // Placed in the level rolled back, which added them all.
  TerminerChargement();
  FEnAttente->Rollback();
  FListe->Rollback();
  if (FClesEntrees != nullptr) FClesEntrees->Annuler(AEtat);
}

void TIndexComparaison_::ValidationTransaction(TEtatHookXi* AEtat) {
  FListe->Commit();
  FEnAttente->Commit();
  if (FClesEntrees != nullptr) FClesEntrees->Valider(AEtat);
}

void TIndexComparaison_::RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) {
  if (FClesEntrees != nullptr) FClesEntrees->Reprendre(std::move(AEtat));
}

bool TIndexComparaison_::RendreCleUnique(void* AContenu) {
  const auto champ = std::find_if(FChamps.begin(), FChamps.end(),
                                  [](const TInfoChamp* AChamp) { return AChamp->TypeKind() == TTypeKind::tkUString; });
  if (champ == FChamps.end()) return false;
  auto& valeur = *reinterpret_cast<String*>(static_cast<std::byte*>(AContenu) + (*champ)->Offset());
  for (int32_t essai = 0; essai < kEssaisCleUnique; ++essai) {
    AjouterSuffixeDupl(valeur);
    if (ChercherNumero(AContenu, 0) == 0) return true;
  }
  return false;
}

void TIndexComparaison_::DebutLectureCorps() {
  TerminerChargement();
  const bool parCles = FClesEntrees != nullptr && FClesEntrees->EnVigueur();
  // A unique index loads by its keys, or without any by the order of the
  // body's articles (AutoriserAjoutCharge).
  const bool unique = parCles || FClesEntrees == nullptr;
  FChargement = (EstModeUnique() ? unique : EstModeFixe()) && FListe->IsEmpty() && FEnAttente->IsEmpty();
  // The hash table sized at once for the articles the body announced (the
  // table bounded them by the bytes left to read), so that it is not
  // doubled and its entries placed again on the way.
  // The numbers loaded take room for them all at once as well, rather than
  // being copied as their vector doubles.
  if (FChargement) {
    const auto annonces = static_cast<size_t>(std::max(GetXi()->ArticlesAnnonces(), 0));
    if (annonces > 0) FNumerosCharges.reserve(annonces);
    if (annonces > 0 && parCles && EstModeUnique())
      FClesChargees.assign(std::bit_ceil(std::max<size_t>((annonces + 1) * 2, 1024)), 0);
  }
}

void TIndexComparaison_::FinLectureCorps() {
  // A non-unique index places its pending entries at its next read, as
  // it does outside a body.
  if (EstModeUnique()) TerminerChargement();
}

uint64_t* TIndexComparaison_::PlaceCleChargee(std::wstring_view ACle, uint32_t AHachage) const {
  const size_t masque = FClesChargees.size() - 1;
  size_t place = AHachage & masque;
  for (int32_t essai = 0; essai < kEssaisPlaceCleChargee; ++essai, place = (place + 1) & masque) {
    uint64_t& entree = FClesChargees[place];
    if (entree == 0) return &entree;
    if (static_cast<uint32_t>(entree >> 32) != AHachage) continue;
    const std::wstring* cle = FClesEntrees->Cle(static_cast<uint32_t>(entree));
    if (cle != nullptr && std::wstring_view(*cle) == ACle) return &entree;
  }
  return nullptr;
}

namespace {

// A key's hash, 32 bytes a step in four independent lanes (sort keys run
// to hundreds of bytes, hashed once or twice per entry read: a single
// chain of multiplications waited on each one), mixed at the end; the
// lanes are named variables, which the compiler keeps in registers rather
// than vectorising their 64-bit products. A store whose keys are made to
// collide only makes the loading fall back past its probe bound.
uint32_t HachageCle(std::wstring_view ACle) {
  constexpr uint64_t kMultiplicateur = 0x9E3779B97F4A7C15ull;
  const char* octets = reinterpret_cast<const char*>(ACle.data());
  const size_t taille = ACle.size() * sizeof(wchar_t);
  const auto melanger = [](uint64_t AHachage, uint64_t AMot) {
    const uint64_t hachage = (AHachage ^ AMot) * kMultiplicateur;
    return hachage ^ (hachage >> 31);
  };
  const auto mot = [octets](size_t APlace) {
    uint64_t lu;
    std::memcpy(&lu, octets + APlace, sizeof lu);
    return lu;
  };
  uint64_t voie0 = taille * kMultiplicateur, voie1 = voie0 + 1, voie2 = voie0 + 2, voie3 = voie0 + 3;
  size_t i = 0;
  for (; i + 4 * sizeof(uint64_t) <= taille; i += 4 * sizeof(uint64_t)) {
    voie0 = melanger(voie0, mot(i));
    voie1 = melanger(voie1, mot(i + 8));
    voie2 = melanger(voie2, mot(i + 16));
    voie3 = melanger(voie3, mot(i + 24));
  }
  uint64_t hachage = melanger(melanger(melanger(voie0, voie1), voie2), voie3);
  for (; i + sizeof(uint64_t) <= taille; i += sizeof(uint64_t)) hachage = melanger(hachage, mot(i));
  if (i < taille) {
    uint64_t reste = 0;
    std::memcpy(&reste, octets + i, taille - i);
    hachage = (hachage ^ reste) * kMultiplicateur;
  }
  // The last steps of MurmurHash3's 64-bit finaliser.
  hachage ^= hachage >> 33;
  hachage *= 0xFF51AFD7ED558CCDull;
  hachage ^= hachage >> 33;
  return static_cast<uint32_t>(hachage ^ (hachage >> 32));
}

}  // namespace

uint32_t HachageCleChargement(std::wstring_view ACle) { return HachageCle(ACle); }

namespace {

// The first free slot of AHachage's run in the loading's hash table, within
// the searches' bound; none past it.
uint64_t* PlaceLibreChargee(std::vector<uint64_t>& ATable, uint32_t AHachage) {
  const size_t masque = ATable.size() - 1;
  size_t place = AHachage & masque;
  for (int32_t essai = 0; essai < kEssaisPlaceCleChargee; ++essai, place = (place + 1) & masque) {
    if (ATable[place] == 0) return &ATable[place];
  }
  return nullptr;
}

// An entry of the loading's sort: the first characters of its key packed
// two by two so that their order is the key's (wchar_t is signed), when the
// key has them all; the whole keys decide past them.
struct TEntreeChargee {
  static constexpr size_t kCaracteres = 6;
  uint64_t Prefixe[kCaracteres / 2] = {};
  const std::wstring* Cle = nullptr;
  uint32_t Numero = 0;
  bool Court = false;

  TEntreeChargee(const std::wstring* ACle, uint32_t ANumero) : Cle(ACle), Numero(ANumero) {
    Court = ACle->size() < kCaracteres;
    if (Court) return;
    for (size_t i = 0; i < kCaracteres; ++i) {
      const uint64_t rang = static_cast<uint32_t>((*ACle)[i]) ^ 0x80000000u;
      Prefixe[i / 2] |= rang << (i % 2 == 0 ? 32 : 0);
    }
  }
  static bool Avant(const TEntreeChargee& A, const TEntreeChargee& B) {
    if (!A.Court && !B.Court) {
      if (A.Prefixe[0] != B.Prefixe[0]) return A.Prefixe[0] < B.Prefixe[0];
      if (A.Prefixe[1] != B.Prefixe[1]) return A.Prefixe[1] < B.Prefixe[1];
      if (A.Prefixe[2] != B.Prefixe[2]) return A.Prefixe[2] < B.Prefixe[2];
    }
    return ComparerClesTriLocale(*A.Cle, *B.Cle) < 0;
  }
};

}  // namespace

bool TIndexComparaison_::AutoriserAjoutCharge(uint32_t ANumero, const void* AContenu, bool& AAccepte) {
  if (FClesEntrees == nullptr) {
    // Without keys, only what goes after the last entry loaded is loaded
    // (a body's articles come in the order of their numbers), or refused as
    // that entry's equal, as the search after the last entry would; what
    // goes before it is placed in the list.
    const int32_t ordre =
        FNumerosCharges.empty() ? -1 : FComparateur(Contenu(FNumerosCharges.back()), AContenu, 0);
    if (ordre < 0) {
      FNumeroAjout = ANumero;
      FCompteurAjout = -1;
      AAccepte = true;
      return true;
    }
    if (ordre == 0) {
      AAccepte = false;
      return true;
    }
    TerminerChargement();
    return false;
  }
  if (FClesEntrees->CleDe(AContenu, FCleAjout)) {
    const uint32_t hachage = HachageCle(FCleAjout);
    const uint64_t* place = FClesChargees.empty() ? nullptr : PlaceCleChargee(FCleAjout, hachage);
    const uint64_t egale = place != nullptr ? *place : 0;
    if (egale == 0 && (place != nullptr || FClesChargees.empty())) {
      FAvecCleAjout = true;
      FHachageCleAjout = hachage;
      FNumeroAjout = ANumero;
      FCompteurAjout = -1;
      AAccepte = true;
      return true;
    }
    if (egale != 0 && FComparateur(Contenu(static_cast<uint32_t>(egale)), AContenu, 0) == 0) {
      TCleRecherche::Effacer(FCleAjout);
      AAccepte = false;
      return true;
    }
  }
  // No key, equal keys of contents the comparer tells apart, or a search
  // too long: the entry is searched in the list.
  TCleRecherche::Effacer(FCleAjout);
  TerminerChargement();
  return false;
}

bool TIndexComparaison_::AjouterCharge(uint32_t ANumero, uint32_t AHachage) {
  // Without keys, each after the one before it.
  if (FClesEntrees == nullptr) {
    FNumerosCharges.push_back(ANumero);
    return true;
  }
  // The key Definir kept for it; none past the keys' bound.
  const std::wstring* cle = FClesEntrees->Cle(ANumero);
  if (cle == nullptr) {
    TerminerChargement();
    return false;
  }
  bool place = true;
  if ((FNumerosCharges.size() + 1) * 2 > FClesChargees.size()) {
    // Twice as many slots, the entries placed again.
    std::vector<uint64_t> anciennes(std::max<size_t>(FClesChargees.size() * 2, 1024), 0);
    anciennes.swap(FClesChargees);
    for (const uint64_t entree : anciennes) {
      if (entree == 0 || !place) continue;
      // Their keys are distinct: each takes the first free slot of its run.
      uint64_t* libre = PlaceLibreChargee(FClesChargees, static_cast<uint32_t>(entree >> 32));
      if (libre != nullptr) *libre = entree;
      place = libre != nullptr;
    }
  }
  // Kept as the check hashed it: the same key, the same hash.
  const uint32_t hachage = AHachage != 0 ? AHachage : HachageCle(*cle);
  uint64_t* libre = place ? PlaceCleChargee(*cle, hachage) : nullptr;
  if (libre == nullptr) {
    TerminerChargement();
    return false;
  }
  *libre = (uint64_t{hachage} << 32) | ANumero;
  FNumerosCharges.push_back(ANumero);
  return true;
}

void TIndexComparaison_::FinirChargement() const {
  FChargement = false;
  std::vector<uint64_t>().swap(FClesChargees);
  std::vector<uint32_t> numeros;
  numeros.swap(FNumerosCharges);
  if (numeros.empty()) return;
  // A unique index without keys loaded each entry after the one before it:
  // they are in its order already.
  const bool enOrdre = EstModeUnique() && FClesEntrees == nullptr;
  // Their keys are distinct: the keys' order is the index's, while keys
  // are in force.
  std::vector<TEntreeChargee> entrees;
  bool parCles = EstModeUnique() && FClesEntrees != nullptr && FClesEntrees->EnVigueur();
  if (parCles) entrees.reserve(numeros.size());
  for (const uint32_t numero : numeros) {
    const std::wstring* cle = parCles ? FClesEntrees->Cle(numero) : nullptr;
    parCles = cle != nullptr;
    if (!parCles) break;
    entrees.emplace_back(cle, numero);
  }
  if (parCles) {
    // A lambda rather than the function's address: the sort's comparisons
    // of prefixes are then inlined, not called through a pointer.
    std::sort(entrees.begin(), entrees.end(),
              [](const TEntreeChargee& A, const TEntreeChargee& B) { return TEntreeChargee::Avant(A, B); });
    for (size_t i = 0; i < entrees.size(); ++i) numeros[i] = entrees[i].Numero;
  } else if (!enOrdre) {
    TMergeSort<uint32_t>::Sort(numeros, 0, static_cast<int32_t>(numeros.size()),
                               [this](uint32_t A, uint32_t B) { return ComparerNumeros(A, B); });
  }
  entrees = {};
  if (FListe->IsEmpty()) {
    // The list's tree built at once from the numbers just sorted, distinct
    // by their keys or numbers.
    FListe->AddSortedDistinct(numeros);
  } else {
    for (const uint32_t numero : numeros) FListe->Add(numero);
  }
  VerifierSiOption();
}

uint32_t TIndexComparaison_::PremierNumero(TypePositionIndexXi& APosition) const {
  PlacerEnAttente();
  const LeafNodeRef ref = FListe->FindNThElementNodeRef(1);
  APosition.Position = 1;
  APosition.Feuille = ref.node;
  APosition.IndiceFeuille = ref.index;
  APosition.Compteur = FListe->Compteur();
  APosition.Numero = FListe->FindNThElement(1);
  return APosition.Numero;
}

uint32_t TIndexComparaison_::PositionnerSurCle(const void* AContenu, int32_t ANiveau,
                                               TypePositionIndexXi& APosition) const {
  LeafNodeRef ref;
  APosition = TypePositionIndexXi{};
  if (!ChercherPremier(AContenu, ANiveau, ref)) return 0;
  APosition.Position = ref.GetOrder(FListe->Len());
  APosition.Feuille = ref.node;
  APosition.IndiceFeuille = ref.index;
  APosition.Compteur = FListe->Compteur();
  APosition.Numero = ref.Value();
  return APosition.Numero;
}

uint32_t TIndexComparaison_::NumeroSuivant(TypePositionIndexXi& APosition) const {
  PlacerEnAttente();
  if (APosition.Numero == 0) return 0;
  LeafNodeRef ref;
  if (APosition.Compteur != FListe->Compteur()) {
    // The list changed: find the previous number again.
    if (FListe->FindNThElement(APosition.Position) != APosition.Numero) {
      const int32_t rang = RangDeNumero(APosition.Numero);
      if (rang == 0 || rang < APosition.Position) {
        APosition.Numero = 0;
        return 0;
      }
      APosition.Position = rang;
    }
    ref = FListe->FindNThElementNodeRef(APosition.Position);
    APosition.Compteur = FListe->Compteur();
  } else {
    ref = LeafNodeRef{const_cast<Node*>(static_cast<const Node*>(APosition.Feuille)), APosition.IndiceFeuille, true};
  }
  ++APosition.Position;
  if (!ref.Next()) {
    APosition.Numero = 0;
    return 0;
  }
  APosition.Feuille = ref.node;
  APosition.IndiceFeuille = ref.index;
  APosition.Numero = ref.Value();
  return APosition.Numero;
}

uint32_t TIndexComparaison_::NumeroDeRang(int32_t AOrdre) const {
  PlacerEnAttente();
  if (AOrdre <= 0 || AOrdre > FListe->Len()) return 0;
  return FListe->FindNThElement(AOrdre);
}

int32_t TIndexComparaison_::RangDeNumero(uint32_t ANumero) const {
  PlacerEnAttente();
  if (FCacheNumero != 0 && FCacheCompteur == FListe->Compteur()) {
    if (ANumero == FCacheNumero) return FCacheOrdre;
    if (FListe->FindNThElement(FCacheOrdre + 1) == ANumero && ANumero != 0) {
      FCacheNumero = ANumero;
      return ++FCacheOrdre;
    }
  }
  if (ANumero != 0 && GetXi()->ArticleExiste(ANumero)) {
    const LeafNodeRef ref = FListe->FindNodeRef(ANumero);
    if (ref.found) {
      FCacheNumero = ANumero;
      FCacheCompteur = FListe->Compteur();
      FCacheOrdre = ref.GetOrder(FListe->Len());
      return FCacheOrdre;
    }
  }
  FCacheNumero = 0;
  FCacheCompteur = -1;
  return 0;
}

std::vector<uint32_t> TIndexComparaison_::GetNumeros() const {
  PlacerEnAttente();
  return FListe->GetItems();
}

int32_t TIndexComparaison_::GetNbNumeros() const {
  PlacerEnAttente();
  return FListe->Len();
}

bool TIndexComparaison_::ChercherPremier(const void* AContenu, int32_t ANiveau, LeafNodeRef& ARef) const {
  PlacerEnAttente();
  TCleRecherche cle;
  return ChercherPremier(AContenu, CleCherchee(AContenu, cle.Texte), ANiveau, ARef);
}

bool TIndexComparaison_::ChercherPremier(const void* AContenu, const std::wstring* ACle, int32_t ANiveau,
                                         LeafNodeRef& ARef) const {
  PlacerEnAttente();
  const bool memorisable = ACle != nullptr && ANiveau <= 0 && FClesEntrees->Entieres();
  if (memorisable && RechercheMemorisee(*ACle)) {
    ARef = FDerniereRecherche.Reponse;
    return FDerniereRecherche.Trouve;
  }
  // An equal entry counts as after the searched content: the descent ends
  // on the first of the equal run.
  ARef = FListe->Root()->FindRef(
      [&](uint32_t AStocke) { return ComparerAuContenu(AStocke, AContenu, ACle, ANiveau) < 0 ? -1 : 1; });
  const LeafNodeRef place = ARef;
  if (ARef.index >= ARef.node->keysCount) ARef.NextRealRef();
  bool trouve = false;
  if (ARef.IsValid() && !ARef.IsMaxElem()) {
    ARef.found = ComparerAuContenu(ARef.Value(), AContenu, ACle, ANiveau) == 0;
    trouve = ARef.found;
  }
  if (memorisable) {
    TCleRecherche::Effacer(FDerniereRecherche.Cle);
    FDerniereRecherche.Cle = *ACle;
    FDerniereRecherche.Place = place;
    FDerniereRecherche.Reponse = ARef;
    FDerniereRecherche.Trouve = trouve;
    FDerniereRecherche.Compteur = FListe->Compteur();
  }
  return trouve;
}

uint32_t TIndexComparaison_::ChercherNumero(const void* AContenu, int32_t ANiveau) const {
  LeafNodeRef ref;
  return ChercherPremier(AContenu, ANiveau, ref) ? ref.Value() : 0;
}

std::vector<uint32_t> TIndexComparaison_::ChercherNumeros(const void* AContenu, int32_t ANiveau) const {
  std::vector<uint32_t> numeros;
  PlacerEnAttente();
  TCleRecherche cleRecherche;
  const std::wstring* cle = CleCherchee(AContenu, cleRecherche.Texte);
  LeafNodeRef ref;
  if (!ChercherPremier(AContenu, cle, ANiveau, ref)) return numeros;
  do {
    const uint32_t numero = ref.Value();
    if (ComparerAuContenu(numero, AContenu, cle, ANiveau) != 0) break;
    numeros.push_back(numero);
  } while (ref.Next());
  return numeros;
}

std::vector<const void*> TIndexComparaison_::ChercherArticles(const void* AContenu, int32_t ANiveau) const {
  std::vector<const void*> articles;
  for (const uint32_t numero : ChercherNumeros(AContenu, ANiveau)) articles.push_back(Contenu(numero));
  return articles;
}

namespace {

void RetirerRepetitionsTriees(std::vector<uint32_t>& ANumeros) {
  ANumeros.erase(std::unique(ANumeros.begin(), ANumeros.end()), ANumeros.end());
}

}  // namespace

std::vector<uint32_t> TIndexComparaison_::TrierNumeros(std::span<const uint32_t> ANumeros,
                                                       bool ASansDoublons) const {
  std::vector<uint32_t> numeros;
  for (const uint32_t numero : ANumeros) {
    if (numero != 0 && GetXi()->ArticleExiste(numero) && Mode(Contenu(numero)) != modeNonIndexe) {
      numeros.push_back(numero);
    }
  }
  TMergeSort<uint32_t>::Sort(numeros, 0, static_cast<int32_t>(numeros.size()),
                             [this](uint32_t A, uint32_t B) { return ComparerNumeros(A, B); });
  if (ASansDoublons) RetirerRepetitionsTriees(numeros);
  return numeros;
}

std::vector<uint32_t> TCustomXi::TrierNumeros(std::span<const uint32_t> ANumeros, TComparateurContenu_ AComparateur,
                                              TFiltreNumeroXi AFiltre, const void* AObjetFiltre,
                                              bool ASansDoublons) const {
  const TCustomXi* xi = this;
  std::vector<uint32_t> numeros;
  for (const uint32_t numero : ANumeros) {
    if (numero == 0 || !xi->ArticleExiste(numero)) continue;
    if (AFiltre != nullptr && !AFiltre(AObjetFiltre, numero, xi->GetContenuArticle(numero))) continue;
    numeros.push_back(numero);
  }
  TMergeSort<uint32_t>::Sort(numeros, 0, static_cast<int32_t>(numeros.size()), [&](uint32_t A, uint32_t B) {
    const int32_t cle = AComparateur(xi->GetContenuArticle(A), xi->GetContenuArticle(B), 0);
    if (cle != 0) return cle;
    return A < B ? -1 : (A > B ? 1 : 0);
  });
  if (ASansDoublons) RetirerRepetitionsTriees(numeros);
  return numeros;
}

TIndexComparaisonInterne_* TCustomXi::CreerIndexInterne(std::unique_ptr<TComparateurChamps> AComparateur) {
  return TIndexComparaisonInterne_::Creer(this, std::move(AComparateur));
}

TIndexComparaison_* TCustomXi::ChercherIndexSurChamps(std::span<const TInfoChamp* const> AChamps) const {
  TIndexComparaison_* choisi = nullptr;
  for (THookXi* hook : GetHooks()) {
    auto* index = dynamic_cast<TIndexComparaison_*>(hook);
    if (index == nullptr || !index->EstModeFixe()) continue;
    const auto& champs = index->GetChamps();
    if (champs.size() < AChamps.size()) continue;
    const auto premiers = std::span(champs).first(AChamps.size());
    const bool candidat = std::all_of(AChamps.begin(), AChamps.end(), [&](const TInfoChamp* AChamp) {
      return std::find(premiers.begin(), premiers.end(), AChamp) != premiers.end();
    });
    if (!candidat) continue;
    if (choisi == nullptr) choisi = index;
    if (index->EstModeUnique()) return index;
  }
  return choisi;
}

void TypeParcoursXi::InitialiserSurCle(const TIndexComparaison_* AIndex, const void* AContenu, int32_t ANiveau) {
  Index = AIndex;
  Xi = AIndex->GetXi();
  Numero = AIndex->PositionnerSurCle(AContenu, ANiveau, Position);
  Etat = Numero != 0 ? epPositionne : epTermine;
}

bool TypeParcoursXi::MemeCle(const void* AContenu, int32_t ANiveau) const {
  const auto* index = dynamic_cast<const TIndexComparaison_*>(Index);
  if (index == nullptr || Etat == epTermine || Numero == 0) return false;
  const void* courant = Xi->GetContenuArticle(Numero);
  return courant != nullptr && index->ComparerContenus(courant, AContenu, ANiveau) == 0;
}

void TIndexComparaison_::VerifierSiOption() const {
  if (OptionsLibrairies().xi.verifindexes) Verifier();
}

void TIndexComparaison_::Verifier() const {
  TerminerChargement();
  const std::vector<uint32_t> numeros = FListe->GetItems();
  for (std::size_t i = 1; i < numeros.size(); ++i) {
    const uint32_t a = numeros[i - 1];
    const uint32_t b = numeros[i];
    const void* contenuA = Contenu(a);
    const void* contenuB = Contenu(b);
    const int32_t cle = FComparateur(contenuA, contenuB, 0);
    if (cle > 0) throw Exception(ChargerChaineRessource(IndexXi_RS_ErreurTri));
    if (cle != 0) continue;
    const TypeModeIndexation modeA = Mode(contenuA);
    const TypeModeIndexation modeB = Mode(contenuB);
    if (static_cast<uint8_t>(modeA) > static_cast<uint8_t>(modeB)) {
      throw Exception(ChargerChaineRessource(IndexXi_RS_ErreurTriMode));
    }
    if (modeA == modeB && modeA == modeUnique) throw Exception(ChargerChaineRessource(IndexXi_RS_ErreurTriDoublon));
    if (modeA == modeB && a >= b) throw Exception(ChargerChaineRessource(IndexXi_RS_ErreurTriNumeros));
  }
}

}  // namespace ql
