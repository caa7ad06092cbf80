/*
 * Keeps the references between tables consistent while articles are created, changed and deleted,
 * and translates between article numbers and Idents. A table owns the references its fields make
 * and tells each destination table about them; writes check the outgoing references, deletions
 * check the incoming ones. Once checked, a write goes to FPersistance when there is one, otherwise
 * to the table itself. InitialiserIdents sets up the Ident field and its index, on which the Ident
 * searches rest, and a hook ties the Ident counter to the transaction levels.
 */
#include "data/tables/XiCS.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <typeinfo>

#include "data/tables/I_PersistanceXiSansRelecture.h"

#include "framework/base/Format.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/base/Prechargement.h"

namespace ql {

namespace {

String NomTableOuNilXiCS(const TCustomXi* AXi) { return AXi != nullptr ? AXi->ClassName() : String(u"NIL"); }

// The constant below runs this constructor during static initialisation, so the exception classes
// get their meta information without an explicit call.
struct TInitialisationXiCS {
  TInitialisationXiCS() {
    QL_DECLARER_META_INFO_CLASSE(EExceptionReferencementInvalide);
    QL_DECLARER_META_INFO_CLASSE(EExceptionReferencementArticleSurSuppression);
    QL_DECLARER_META_INFO_CLASSE(EExceptionModificationImpossible);
    QL_DECLARER_META_INFO_CLASSE(EExceptionCreationImpossible);
  }
} const InitialisationXiCS;

// The ident counter at a level's opening, given back when the level is
// rolled back: an Ident handed out by a cancelled change is handed out again.
class TEtatCompteurIdentXi : public TEtatHookXi {
 public:
  explicit TEtatCompteurIdentXi(uint32_t ACompteur) : Compteur(ACompteur) {}
  uint32_t Compteur;
};

class THookCompteurIdentXi : public THookXi {
 public:
  explicit THookCompteurIdentXi(TXiClientServeur_* ATable) : THookXi(ATable), FTable(ATable) {}

  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override {
    // One state object is kept for reuse. Moving it out leaves FEtatLibre null, so a level opened
    // inside another one allocates its own state instead of overwriting the outer counter.
    if (FEtatLibre == nullptr) return std::make_unique<TEtatCompteurIdentXi>(FTable->GetCompteurIdent());
    FEtatLibre->Compteur = FTable->GetCompteurIdent();
    return std::move(FEtatLibre);
  }
  void AnnulationTransaction(TEtatHookXi* AEtat) override {
    FTable->SetCompteurIdent(static_cast<TEtatCompteurIdentXi*>(AEtat)->Compteur);
  }
  // A validated level keeps the Idents it handed out, so the counter stays where it is.
  void ValidationTransaction(TEtatHookXi*) override {}
  void RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) override {
    const TEtatHookXi* etat = AEtat.get();
    // The exact type is checked before the cast, and a state is kept only when the place is free.
    // Otherwise AEtat destroys it on return.
    if (FEtatLibre == nullptr && etat != nullptr && typeid(*etat) == typeid(TEtatCompteurIdentXi))
      FEtatLibre.reset(static_cast<TEtatCompteurIdentXi*>(AEtat.release()));
  }

 private:
  TXiClientServeur_* FTable;
  // A closed level's state, taken again by the next opening.
  std::unique_ptr<TEtatCompteurIdentXi> FEtatLibre;
};

}  // namespace

uint8_t LirePremierOctet(const void* AContenu, const TInfoChamp& AChamp) {
  return TCustomXi::LireOctet(AContenu, AChamp.Offset());
}

// ---- References

String TReferencement::ToString() const {
  String texte = NomTableOuNilXiCS(FOwner) + u" : ";
  if (GetNullAutorise()) texte += u"(null_ok) ";
  return texte + FChamp->NomChamp() + u" -> " + DescriptionDest();
}

// Appends the numbers to the plain description: 3 and 7 end the text with "[3, 7]".
String TReferencement::ToStringAvecNumeros(std::span<const uint32_t> ANumeros) const {
  String texte = ToString() + u"[";
  for (std::size_t i = 0; i < ANumeros.size(); ++i) {
    if (i > 0) texte += u", ";
    texte += Format(u"%u", ANumeros[i]);
  }
  return texte + u"]";
}

// The index serves the reverse search, from a destination article to those that point to it. An
// index the table already has on these fields is reused; an internal one is created only when none
// is found. FNbChamps is the number of key fields compared in each search.
TImplReferencement::TImplReferencement(const TInfoChamp* AChamp, TXiClientServeur_* AOwner, bool ANullAutorise,
                                       std::vector<const TInfoChamp*> AChampsIndex)
    : TReferencement(AChamp, AOwner),
      FNullAutorise(ANullAutorise),
      FIndexRecherche_(AOwner->ChercherIndexSurChamps(AChampsIndex)),
      FNbChamps(static_cast<int32_t>(AChampsIndex.size())) {
  if (FIndexRecherche_ == nullptr) {
    FIndexRecherche_ = AOwner->CreerIndexInterne(TComparateurChamps::CreerDepuisInfosChamps(AChampsIndex));
  }
}

// A reference without a destination table is accepted whatever its number. With a table, 0 means
// no reference and depends on FNullAutorise, and another number must be that of an existing
// article.
bool TImplReferencement::EstValide(const void* AContenu) const {
  const TXiClientServeur_* destination = GetTableDest(AContenu);
  if (destination == nullptr) return true;
  const uint32_t numero = GetNumeroReference(AContenu);
  if (numero == 0) return FNullAutorise;
  return destination->ArticleExiste(numero);
}

uint32_t TImplReferencement::GetNumeroReference(const void* AContenu) const { return FChamp->GetCardinal(AContenu); }

// CleSuivante fills the key with one way of pointing to the article at a time, and genre is its
// cursor, which must start at 0. The results are simply joined: an article holds a single kind
// value, so two keys of different kinds cannot both find it.
std::vector<uint32_t> TImplReferencement::ListeNumerosReferencant(const TXiClientServeur_* ATableDest,
                                                                  uint32_t ANumero,
                                                                  bool AIgnorerAutoreference) const {
  std::vector<uint32_t> numeros;
  if (ATableDest == nullptr) return numeros;
  TBufferContenuXi cle(*FOwner, true);
  int32_t genre = 0;
  while (CleSuivante(ATableDest, ANumero, genre, cle.Contenu())) {
    const std::vector<uint32_t> trouves = FIndexRecherche_->ChercherNumeros(cle.Contenu(), FNbChamps);
    numeros.insert(numeros.end(), trouves.begin(), trouves.end());
  }
  // Numbers are comparable only within one table, hence the test on FOwner: number 5 of another
  // table is not the article 5 being looked up.
  if (AIgnorerAutoreference && ATableDest == FOwner)
    numeros.erase(std::remove(numeros.begin(), numeros.end(), ANumero), numeros.end());
  return numeros;
}

// Same search as ListeNumerosReferencant, but it stops at the first article found and builds no
// list, which suits a plain yes or no.
bool TImplReferencement::EstDesigne(const TXiClientServeur_* ATableDest, uint32_t ANumero,
                                    bool AIgnorerAutoreference) const {
  if (ATableDest == nullptr) return false;
  // No article has number 0: excluding it excludes nothing.
  const uint32_t exclu = AIgnorerAutoreference && ATableDest == FOwner ? ANumero : 0;
  TBufferContenuXi cle(*FOwner, true);
  int32_t genre = 0;
  while (CleSuivante(ATableDest, ANumero, genre, cle.Contenu())) {
    TypeParcoursXi parcours;
    // The walk starts at the key in the index and ends as soon as an entry has another key, so it
    // visits just the articles that hold this reference. Going past the first one matters when
    // that one is the excluded article.
    parcours.InitialiserSurCle(FIndexRecherche_, cle.Contenu(), FNbChamps);
    while (parcours.Suivant() && parcours.MemeCle(cle.Contenu(), FNbChamps)) {
      if (parcours.Numero != exclu) return true;
    }
  }
  return false;
}

TReferencementSimple::TReferencementSimple(const TInfoChamp* AChamp, TXiClientServeur_* AOwner,
                                           TXiClientServeur_* ATableDest, bool ANullAutorise)
    : TImplReferencement(AChamp, AOwner, ANullAutorise, {AChamp}), FTableDest(ATableDest) {}

bool TReferencementSimple::EstAutoReference() const { return FTableDest == FOwner; }

// The destination receives a plain pointer, with which it later checks its deletions; the object
// itself stays owned by the source table.
void TReferencementSimple::Attacher() {
  if (FTableDest != nullptr) FTableDest->AjouterReferencementEntrant(this);
}

bool TReferencementSimple::MemeReference(const void* AContenu1, const void* AContenu2) const {
  return FChamp->GetCardinal(AContenu1) == FChamp->GetCardinal(AContenu2);
}

// A simple reference has a single key, so AGenre only tells whether it was given: 0 before, 1
// after. Another table than the destination gets no key.
bool TReferencementSimple::CleSuivante(const TXiClientServeur_* ATableDest, uint32_t ANumero, int32_t& AGenre,
                                       void* ACle) const {
  if (AGenre > 0 || ATableDest != FTableDest) return false;
  FChamp->SetCardinal(ACle, ANumero);
  AGenre = 1;
  return true;
}

String TReferencementSimple::DescriptionDest() const { return NomTableOuNilXiCS(FTableDest); }

// The index is on the kind first, then the number, because a number alone does not tell which
// table it belongs to.
TReferencementParGenre::TReferencementParGenre(const TInfoChamp* AChamp, TXiClientServeur_* AOwner,
                                               bool ANullAutorise, const TInfoChamp* AChampGenre,
                                               const TTypeInfo* ATypeInfoChampGenre,
                                               std::vector<TXiClientServeur_*> ATables)
    : TImplReferencement(AChamp, AOwner, ANullAutorise, {AChampGenre, AChamp}),
      FMaxValGenre(static_cast<int32_t>(ATables.size())),
      FChampGenre(AChampGenre),
      FTypeInfoChampGenre(ATypeInfoChampGenre),
      FTables(std::move(ATables)) {}

// The kind byte is used directly as the place in FTables. A kind beyond the list, or one with no
// table, gives null, which EstValide takes as nothing to check.
TXiClientServeur_* TReferencementParGenre::GetTableDest(const void* AContenu) const {
  const uint8_t genre = LirePremierOctet(AContenu, *FChampGenre);
  return genre < FMaxValGenre ? FTables[genre] : nullptr;
}

bool TReferencementParGenre::EstAutoReference() const {
  return std::find(FTables.begin(), FTables.end(), FOwner) != FTables.end();
}

void TReferencementParGenre::Attacher() {
  // A table that stands for several kind values is told once.
  std::vector<TXiClientServeur_*> dejaAttachees;
  for (TXiClientServeur_* table : FTables) {
    if (table == nullptr || std::find(dejaAttachees.begin(), dejaAttachees.end(), table) != dejaAttachees.end())
      continue;
    dejaAttachees.push_back(table);
    table->AjouterReferencementEntrant(this);
  }
}

// Both parts must match: number 5 with kind 1 and number 5 with kind 2 can be articles of two
// different tables.
bool TReferencementParGenre::MemeReference(const void* AContenu1, const void* AContenu2) const {
  return FChamp->GetCardinal(AContenu1) == FChamp->GetCardinal(AContenu2) &&
         LirePremierOctet(AContenu1, *FChampGenre) == LirePremierOctet(AContenu2, *FChampGenre);
}

// Resumes after the last kind given, since a table may stand for several. With FTables = {A, B, A}
// and destination A, the first call writes kind 0 and leaves AGenre at 1, the second writes kind 2
// and leaves 3, the third returns false.
bool TReferencementParGenre::CleSuivante(const TXiClientServeur_* ATableDest, uint32_t ANumero, int32_t& AGenre,
                                         void* ACle) const {
  for (; AGenre < FMaxValGenre; ++AGenre) {
    if (FTables[static_cast<std::size_t>(AGenre)] != ATableDest) continue;
    TCustomXi::EcrireOctet(ACle, FChampGenre->Offset(), static_cast<uint8_t>(AGenre));
    FChamp->SetCardinal(ACle, ANumero);
    ++AGenre;
    return true;
  }
  return false;
}

String TReferencementParGenre::DescriptionDest() const {
  return Format(XiCS_RS_TableDuGenre, FChampGenre->NomChamp());
}

// The kind is stored in articles as one byte, so a type whose values do not fit in 0 to 255 is
// refused, as is a value outside the type's range. Associating a value again replaces its table.
void TAssocParGenreValeurEtTable::Associer(const TTypeInfo* ATypeInfoGenre, int64_t AValeur,
                                           TXiClientServeur_* ATable) {
  if (ATypeInfoGenre == nullptr || AValeur < ATypeInfoGenre->MinValue || AValeur > ATypeInfoGenre->MaxValue ||
      ATypeInfoGenre->MinValue < 0 || ATypeInfoGenre->MaxValue > 255)
    LeverArgumentNonValide();
  std::vector<TXiClientServeur_*>& tables = FAssoc[ATypeInfoGenre];
  if (tables.empty()) tables.resize(static_cast<std::size_t>(ATypeInfoGenre->MaxValue - ATypeInfoGenre->MinValue + 1));
  tables[static_cast<std::size_t>(AValeur)] = ATable;
}

// Returns a copy, empty for a type with no association. Associations made later do not reach
// whoever already holds the list.
std::vector<TXiClientServeur_*> TAssocParGenreValeurEtTable::GetTables(const TTypeInfo* ATypeInfoGenre) const {
  const auto place = FAssoc.find(ATypeInfoGenre);
  return place != FAssoc.end() ? place->second : std::vector<TXiClientServeur_*>();
}

IPtr<IChiffreur> TComparateurChaineChiffreeXi::GetChiffreur() { return FXi->GetChiffreur(FSensibiliteDonnees); }

// ---- The table

TXiClientServeur_::TXiClientServeur_(const TypeDescriptionArticle& ADescription) : TImplemente(ADescription) {
  AjouterHook(new THookCompteurIdentXi(this));
}

TXiClientServeur_::~TXiClientServeur_() {
  // Clearing here destroys the owned references while the table's members still exist. The
  // incoming ones are plain pointers, so emptying that list destroys no reference.
  FReferencements.clear();
  FReferencementsEntrants.clear();
}

// The Ident field is taken only when it is a uint32_t; otherwise no Ident index is created and
// Ident searches have nothing to work on. The counter restarts at 0.
void TXiClientServeur_::InitialiserIdents() {
  const TInfoChamp* ident = GetInfoChamp(GetInfosChamps(), u"Ident");
  if (ident != nullptr && ident->GetTypeInfo() == TypeInfo<uint32_t>()) {
    FChampIdent = ident;
    FOffsetIdent = ident->Offset();
  }
  FCompteurIdent = 0;
  if (FChampIdent != nullptr) {
    switch (GetModeIndexIdent()) {
      case modeNonIndexe:
        break;
      case modeUnique:
        FIndexIdent = CreerIndexIdent(true);
        // NumeroDevine makes its guesses only under this flag: where two articles may share an
        // Ident, finding the Ident at a guessed number would not prove it is the article the index
        // would give.
        FIdentsUniques = true;
        break;
      case modeNonUnique:
        FIndexIdent = CreerIndexIdent(false);
        break;
    }
  }
  TInfosChamps* champs = InfosChampsModifiables();
  // Encrypted text fields without a comparator of their own receive one here. Each of the two
  // sensitivities gets its comparator at the first field that needs it, and the following fields
  // share it.
  IPtr<IComparateurNonType> normal;
  IPtr<IComparateurNonType> sensible;
  for (const TInfoChamp* champ : champs->GetListeChamps()) {
    if (champ->Comparateur()) continue;
    if (champ->GetTypeInfo() == TypeInfo<TypeChaineChiffree>()) {
      if (!normal) normal = Creer<TComparateurChaineChiffreeXi>(this, SD_Normale);
      champs->SetComparateurChamp(champ, normal);
    } else if (champ->GetTypeInfo() == TypeInfo<TypeChaineChiffreeSensible>()) {
      if (!sensible) sensible = Creer<TComparateurChaineChiffreeXi>(this, SD_Sensible);
      champs->SetComparateurChamp(champ, sensible);
    }
  }
}

TIndexComparaison_* TXiClientServeur_::CreerIndexIdentParChamp(bool AUnique) {
  const TInfoChamp* champs[] = {FChampIdent};
  return TIndexComparaison_::Creer(this, TComparateurChamps::CreerDepuisInfosChamps(champs),
                                   TAuxDeclIndex::Fixe(AUnique), nullptr);
}

// Supposes that numbers and Idents advance together. If Ident 100 was last found at number 40,
// Ident 103 gives 43, while Ident 50 gives -10 and so 0, meaning no guess. The 64-bit sum keeps
// the subtraction from wrapping. The result is unproven until the article's Ident has been
// compared.
uint32_t TXiClientServeur_::NumeroDevine(uint32_t AIdent) const {
  if (!FIdentsUniques || AIdent == 0 || FNumeroDernierIdent == 0) return 0;
  const int64_t devine = static_cast<int64_t>(FNumeroDernierIdent) + AIdent - FDernierIdentCherche;
  return devine > 0 && devine <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(devine) : 0;
}

// The guesses start from the last Ident found, which this loop does not move. A wrong guess
// changes no result, because ChercherNumeroParIdent makes its own check.
void TXiClientServeur_::PrechargerParIdents(std::span<const uint32_t> AIdents) const {
  if (FIndexIdent == nullptr) return;
  const auto taille = static_cast<size_t>(GetDescription().TailleContenu);
  for (const uint32_t ident : AIdents)
    if (const void* contenu = GetContenuArticle(NumeroDevine(ident))) platform::PrechargerLecture(contenu, taille);
}

uint32_t TXiClientServeur_::ChercherNumeroParIdent(uint32_t AIdent) const {
  if (FIndexIdent == nullptr) return 0;
  // Searches mostly follow the articles' order (the references of a body
  // being read, several to one article, then to the next): the number as
  // far from the last one found as the Idents are is taken when the
  // article there has AIdent, unique in the table, before the index is
  // searched.
  if (const uint32_t devine = NumeroDevine(AIdent); devine != 0) {
    const void* contenu = GetContenuArticle(devine);
    if (contenu != nullptr && GetIdentContenu(contenu) == AIdent) {
      FDernierIdentCherche = AIdent;
      FNumeroDernierIdent = devine;
      return FNumeroDernierIdent;
    }
  }
  // The key buffer is created at the first index search and then kept. Together with the last
  // Ident found, it makes this const method write to the table, so two searches on the same table
  // must not overlap.
  if (!FCleIdent) FCleIdent = std::make_unique<TBufferContenuXi>(*const_cast<TXiClientServeur_*>(this), true);
  SetIdentContenu(FCleIdent->Contenu(), AIdent);
  const uint32_t numero = FIndexIdent->ChercherNumero(FCleIdent->Contenu(), 1);
  // A failed search leaves the last good pair in place, so the next guess still has a real article
  // to start from.
  if (numero != 0 && AIdent != 0) {
    FDernierIdentCherche = AIdent;
    FNumeroDernierIdent = numero;
  }
  return numero;
}

uint32_t TXiClientServeur_::GetIdent(uint32_t ANumero) const {
  if (FIndexIdent == nullptr) return 0;
  const void* contenu = GetContenuArticle(ANumero);
  return contenu != nullptr ? GetIdentContenu(contenu) : 0;
}

// 0 stands for no reference and passes through unchanged; the exception is for a real Ident that
// no article has.
uint32_t TXiClientServeur_::GetNumeroParIdentOuErreur(uint32_t AIdent) const {
  if (AIdent == 0) return 0;
  const uint32_t numero = ChercherNumeroParIdent(AIdent);
  if (numero == 0) throw EExceptionArticleInexistant(this, AIdent);
  return numero;
}

uint32_t TXiClientServeur_::GetIdentOuErreur(uint32_t ANumero) const {
  if (ANumero == 0) return 0;
  const uint32_t ident = GetIdent(ANumero);
  if (ident == 0) throw EExceptionArticleInexistant(this, ANumero);
  return ident;
}

namespace {

// "Article inexistant <class>" for a table, "Table inexistante" without one.
String TexteReferenceIntrouvable(const TXiClientServeur_* ATable) {
  return ATable != nullptr ? Format(XiCS_RS_ArticleInexistant, ATable->ClassName())
                           : ChargerChaineRessource(XiCS_RS_TableInexistante);
}

}  // namespace

// The outcomes are tried in order: the number found, then 0 for an accepted empty reference, then
// AValeurDefaut when tolerated, and last an error. The error is added to AErreurs rather than
// thrown, so a caller can go on and gather several. A returned 0 therefore does not tell success
// from failure; AErreurs does. A null ATable with a nonzero Ident counts as not found.
uint32_t TXiClientServeur_::ResoudreIdentEnNumero(const TXiClientServeur_* ATable, uint32_t AIdent, bool AZeroRefuse,
                                                  const TCustomXi* ASource, IPtr<IResultat>& AErreurs, bool ATolere,
                                                  uint32_t AValeurDefaut) {
  if (AIdent != 0 && ATable != nullptr) {
    const uint32_t numero = ATable->ChercherNumeroParIdent(AIdent);
    if (numero != 0) return numero;
  }
  if (AIdent == 0 && !AZeroRefuse) return 0;
  if (ATolere) return AValeurDefaut;
  const String titre = ASource != nullptr ? Format(XiCS_RS_ErreurConversionDeserialisation, ASource->ClassName())
                                          : ChargerChaineRessource(XiCS_RS_TableObsoleteSupprimee);
  AjouterErreur(Creer<TErreur>(Format(XiCS_RS_ReferenceIdent, TexteReferenceIntrouvable(ATable), AIdent)), AErreurs,
                titre);
  return 0;
}

// The opposite direction, with the same order of outcomes. An article that exists but has Ident 0
// is treated like a missing one.
uint32_t TXiClientServeur_::ResoudreNumeroEnIdent(const TXiClientServeur_* ACible, uint32_t ANumero, bool AZeroRefuse,
                                                  const TCustomXi& ASource, IPtr<IResultat>& AErreurs, bool ATolere,
                                                  uint32_t AValeurDefaut) {
  if (ANumero != 0 && ACible != nullptr) {
    const uint32_t ident = ACible->GetIdent(ANumero);
    if (ident != 0) return ident;
  }
  if (ANumero == 0 && !AZeroRefuse) return 0;
  if (ATolere) return AValeurDefaut;
  AjouterErreur(Creer<TErreur>(Format(XiCS_RS_ReferenceNumero, TexteReferenceIntrouvable(ACible), ANumero)), AErreurs,
                Format(XiCS_RS_ErreurConversionSerialisation, ASource.ClassName()));
  return 0;
}

std::vector<uint32_t> TXiClientServeur_::ListerNumerosParIdent() const {
  return FIndexIdent != nullptr ? FIndexIdent->GetNumeros() : std::vector<uint32_t>();
}

uint32_t TXiClientServeur_::CreerArticle(const void* AContenu) {
  // The references are checked before a transaction level is opened, so content refused here opens
  // none.
  const std::vector<const TReferencement*> invalides = ListerReferencementsInvalides(AContenu);
  if (!invalides.empty()) throw EExceptionReferencementInvalide(TexteReferencements(invalides, true), invalides);
  // The ident counter is saved with the level, so the level opens before an
  // Ident is drawn.
  MaterialiserTransaction();
  if (FPersistance) {
    // The delegate writes the stored content back into the one it is given.
    TBufferContenuXi contenu(*this, true);
    CopierContenu(AContenu, contenu.Contenu());
    return FPersistance->CreerArticle(contenu.Contenu());
  }
  uint32_t numero = 0;
  if (FIndexIdent != nullptr) {
    // The Ident is written into a copy, as the caller's content is const. It replaces whatever
    // Ident that content held.
    TBufferContenuXi contenu(*this, true);
    CopierContenu(AContenu, contenu.Contenu());
    // The hook gives the counter back only when the level is rolled back. A refused creation may
    // leave the level open, so the counter is also put back here, both on an exception and on a
    // returned 0.
    const uint32_t compteur = FCompteurIdent;
    SetIdentContenu(contenu.Contenu(), NouvelIdent());
    try {
      numero = AjouterArticle(contenu.Contenu());
    } catch (...) {
      // A hook that raises refuses too: the Ident stays free.
      FCompteurIdent = compteur;
      throw;
    }
    if (numero == 0) FCompteurIdent = compteur;
  } else {
    numero = AjouterArticle(AContenu);
  }
  if (numero == 0) {
    String message = ChargerChaineRessource(XiCS_RS_CreationImpossible);
    if (OptionsLibrairies().debug) message += u"\n\r" + ClassName();
    throw EExceptionCreationImpossible(message);
  }
  return numero;
}

bool TXiClientServeur_::ModifierArticle(uint32_t ANumero, const void* AContenu) {
  const void* courant = GetContenuArticle(ANumero);
  if (courant == nullptr) throw EExceptionArticleInexistant(this, ANumero);
  std::vector<const TReferencement*> invalides;
  // Only the references that change are checked, so an article that already holds an invalid one
  // can still have its other fields modified.
  for (const std::unique_ptr<TReferencement>& referencement : FReferencements) {
    if (!referencement->MemeReference(AContenu, courant) && !referencement->EstValide(AContenu))
      invalides.push_back(referencement.get());
  }
  if (!invalides.empty()) throw EExceptionReferencementInvalide(TexteReferencements(invalides, true), invalides);
  // This test comes before the split between delegate and table, so the Ident is protected on both
  // paths.
  if (GetIdent(ANumero) != GetIdentContenu(AContenu)) {
    throw EExceptionModificationIdent(ChargerChaineRessource(XiCS_RS_ModificationChampProtege) + u" (ident)");
  }
  if (FPersistance) {
    // The content as it stands, when the delegate need not give it back
    // (and it is not the article's own, which the change overwrites). The
    // delegate's class is the same change after change: the cast's answer is
    // remembered.
    if (auto* sansRelecture = TranstyperMemorise<IPersistanceXiSansRelecture>(FPersistance.Get());
        sansRelecture != nullptr && AContenu != courant) {
      sansRelecture->ModifierArticleSansRelecture(ANumero, AContenu);
      return true;
    }
    TBufferContenuXi contenu(*this, true);
    CopierContenu(AContenu, contenu.Contenu());
    FPersistance->ModifierArticle(ANumero, contenu.Contenu());
    return true;
  }
  // Changed references were found valid above, and the option lets them through; without it
  // ModificationAutorisee would refuse any changed reference.
  if (!ModifierAvecControle(ANumero, AContenu, kModifReferenceSiValide))
    throw EExceptionModificationImpossible(ChargerChaineRessource(XiCS_RS_ModificationImpossible));
  return true;
}

// An unchanged reference passes without a check. A changed one needs kModifReferenceSiValide and
// must also be valid; a changed Ident needs kModifIdent. For a number without an article the
// answer is true, as there is nothing to compare with, and the replacement that follows has to
// deal with it.
bool TXiClientServeur_::ModificationAutorisee(uint32_t ANumero, const void* AContenu, int32_t AOptions) const {
  const void* courant = GetContenuArticle(ANumero);
  if (courant == nullptr) return true;
  for (const std::unique_ptr<TReferencement>& referencement : FReferencements) {
    if (referencement->MemeReference(AContenu, courant)) continue;
    if ((AOptions & kModifReferenceSiValide) == 0 || !referencement->EstValide(AContenu)) return false;
  }
  if ((AOptions & kModifIdent) == 0 && GetIdent(ANumero) != GetIdentContenu(AContenu)) return false;
  return true;
}

bool TXiClientServeur_::ModifierAvecControle(uint32_t ANumero, const void* AContenu, int32_t AOptions) {
  if (!ModificationAutorisee(ANumero, AContenu, AOptions)) return false;
  // The call names the base class on purpose: this class's RemplacerArticle comes back to
  // ModifierAvecControle and would loop without end.
  return TCustomXi::RemplacerArticle(ANumero, AContenu);
}

// With no option set, a replacement that changes a reference or the Ident is refused, even when
// the new reference is valid.
bool TXiClientServeur_::RemplacerArticle(uint32_t ANumero, const void* AContenu) {
  return ModifierAvecControle(ANumero, AContenu, 0);
}

bool TXiClientServeur_::VerifierValeursChamps(const void* AContenu, std::span<const TInfoChamp* const> AChamps,
                                              int32_t AMaximum) {
  if (!TCustomXi::VerifierValeursChamps(AContenu, AChamps, AMaximum)) return false;
  std::size_t nombre = AChamps.size();
  // A positive AMaximum keeps the first fields only: 2 out of 5 checks references on the first
  // two. Zero or a negative value keeps the whole list.
  if (AMaximum > 0 && static_cast<std::size_t>(AMaximum) < nombre) nombre = static_cast<std::size_t>(AMaximum);
  const auto champs = AChamps.first(nombre);
  for (const std::unique_ptr<TReferencement>& referencement : FReferencements) {
    if (std::find(champs.begin(), champs.end(), referencement->GetChamp()) == champs.end()) continue;
    if (referencement->EstValide(AContenu)) continue;
    // A search mask may leave a reference at 0 to mean no criterion, so under this option 0 passes
    // even where the reference does not accept null.
    if (OptionsLibrairies().xi.autoriseZeroDansMasqueRecherche && referencement->GetNumeroReference(AContenu) == 0)
      continue;
    return false;
  }
  return true;
}

bool TXiClientServeur_::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  // The whole batch is checked before either path deletes anything, so a refusal by exception
  // leaves the articles in place.
  VerifierSuppression(ANumeros);
  if (FPersistance) {
    FPersistance->SupprimerArticles(ANumeros);
    return true;
  }
  return TCustomXi::SupprimerArticles(ANumeros);
}

void TXiClientServeur_::VerifierSuppression(std::span<const uint32_t> ANumeros) const {
  if (ANumeros.empty()) return;
  // A single article needs no list of its companions, and EstReference stops at the first article
  // found.
  if (ANumeros.size() == 1) {
    if (ANumeros[0] != 0 && EstReference(ANumeros[0])) LeverSuppressionRefusee(ANumeros[0]);
    return;
  }
  std::unordered_set<uint32_t> supprimes;
  const bool avecAutoReference =
      std::any_of(FReferencementsEntrants.begin(), FReferencementsEntrants.end(),
                  [](const TReferencement* AReferencement) { return AReferencement->EstAutoReference(); });
  // The set is consulted only for references coming from this same table, so it is filled only
  // when one exists.
  if (avecAutoReference) supprimes.insert(ANumeros.begin(), ANumeros.end());
  for (const TReferencement* referencement : FReferencementsEntrants) {
    const bool interne = referencement->GetOwner() == this;
    for (const uint32_t numero : ANumeros) {
      for (const uint32_t referencant : referencement->ListeNumerosReferencant(this, numero, true)) {
        // An article may go when those pointing to it belong to this table and go in the same
        // batch. If 7 points to 3, deleting 3 alone is refused, but deleting 3 and 7 together
        // passes. A reference from another table blocks in either case.
        if (!interne || !supprimes.contains(referencant)) LeverSuppressionRefusee(numero);
      }
    }
  }
}

void TXiClientServeur_::LeverSuppressionRefusee(uint32_t ANumero) const {
  String message = ChargerChaineRessource(XiCS_RS_SuppressionArticleReference);
  std::vector<const TReferencement*> designants;
  // Outside debug mode the search for the referencing articles is skipped, so the exception
  // carries an empty list and a message without details.
  if (OptionsLibrairies().debug) {
    message += u" :";
    for (const TReferencement* referencement : FReferencementsEntrants) {
      const std::vector<uint32_t> numeros = referencement->ListeNumerosReferencant(this, ANumero, true);
      if (numeros.empty()) continue;
      message += designants.empty() ? u" " : u", ";
      message += referencement->ToStringAvecNumeros(numeros);
      designants.push_back(referencement);
    }
  }
  throw EExceptionReferencementArticleSurSuppression(message, designants, this, ANumero);
}

void TXiClientServeur_::DeclarerReferencementSimple(StringView AChamps, TXiClientServeur_* ATableDest,
                                                    bool ANullAutorise) {
  for (const TInfoChamp* champ : GetInfosChamps()->GetChamps(AChamps)) {
    if (champ == nullptr) continue;
    // The type is checked field by field, so references declared for earlier fields of the list
    // are kept when a later one is refused.
    if (champ->GetTypeInfo() != TypeInfo<uint32_t>()) LeverArgumentNonValide();
    AjouterReferencement(std::make_unique<TReferencementSimple>(champ, this, ATableDest, ANullAutorise));
  }
}

void TXiClientServeur_::DeclarerReferencementParGenre(const TTypeInfo* ATypeInfoGenre, StringView AChamps,
                                                      StringView ANomChampGenre, bool ANullAutorise) {
  const TInfoChamp* genre = GetInfosChamps()->GetInfoChamp(ANomChampGenre);
  // The kind is read and written as a single byte, hence the size required of its field.
  if (genre == nullptr || genre->Size() != 1) LeverArgumentNonValide();
  std::vector<TXiClientServeur_*> tables;
  // The tables are copied at this point, so associations must be made before the declaration. With
  // no tables, no kind has a destination and EstValide accepts any number.
  if (FAssocGenres != nullptr) tables = FAssocGenres->GetTables(ATypeInfoGenre);
  for (const TInfoChamp* champ : GetInfosChamps()->GetChamps(AChamps)) {
    if (champ == nullptr) continue;
    if (champ->GetTypeInfo() != TypeInfo<uint32_t>()) LeverArgumentNonValide();
    AjouterReferencement(
        std::make_unique<TReferencementParGenre>(champ, this, ANullAutorise, genre, ATypeInfoGenre, tables));
  }
}

void TXiClientServeur_::AjouterReferencement(std::unique_ptr<TReferencement> AReferencement) {
  TReferencement* referencement = AReferencement.get();
  // The reference is stored before it is attached, so the destination table never receives a
  // pointer to an object that no one owns.
  FReferencements.push_back(std::move(AReferencement));
  referencement->Attacher();
}

// Goes through the whole list instead of stopping at the first, so that the exception can name
// each invalid reference. The pointers stay owned by this table.
std::vector<const TReferencement*> TXiClientServeur_::ListerReferencementsInvalides(const void* AContenu) const {
  std::vector<const TReferencement*> invalides;
  for (const std::unique_ptr<TReferencement>& referencement : FReferencements) {
    if (!referencement->EstValide(AContenu)) invalides.push_back(referencement.get());
  }
  return invalides;
}

String TXiClientServeur_::TexteReferencements(std::span<const TReferencement* const> AReferencements,
                                              bool AAvecTitre) {
  String texte = AAvecTitre ? ChargerChaineRessource(XiCS_RS_ErreurReferencement) : String();
  // The details are for debug mode; otherwise the text is the title alone, or empty when no title
  // is asked.
  if (!OptionsLibrairies().debug) return texte;
  texte += u" :";
  for (std::size_t i = 0; i < AReferencements.size(); ++i) {
    texte += i == 0 ? u" " : u", ";
    texte += AReferencements[i]->ToString();
  }
  return texte;
}

// An article that points to itself does not count, otherwise it could not be deleted on its own.
bool TXiClientServeur_::EstReference(uint32_t ANumero) const {
  return std::any_of(FReferencementsEntrants.begin(), FReferencementsEntrants.end(),
                     [&](const TReferencement* AReferencement) {
                       return AReferencement->EstDesigne(this, ANumero, true);
                     });
}

// Counts by reference field, not by article: one article pointing to ANumero through two fields
// adds 2.
int32_t TXiClientServeur_::NbReferences(uint32_t ANumero) const {
  int32_t nombre = 0;
  for (const TReferencement* referencement : FReferencementsEntrants) {
    nombre += static_cast<int32_t>(referencement->ListeNumerosReferencant(this, ANumero, true).size());
  }
  return nombre;
}

}  // namespace ql

namespace ql {

TIndexComparaison_* TXiClientServeur_::CreerIndex(TCustomXi* AXi, bool AUnique, std::initializer_list<String> AChamps,
                                                  StringView AChampFiltre) {
  // AUnique goes into the filter description, not to the index directly: the procedure and the
  // filter built here carry it to CreerIndexAvecFiltre.
  return CreerIndexAvecFiltre(AXi, AXi->CreerFiltreChampBool(AChampFiltre, AUnique), AChamps);
}

TIndexComparaison_* TXiClientServeur_::CreerIndexAvecFiltre(TCustomXi* AXi, TFiltreIndexXi AFiltre,
                                                            std::initializer_list<String> AChamps) {
  return TIndexComparaison_::Creer(AXi, TComparateurChamps::CreerDepuisChamps(AChamps, *AXi->GetInfosChamps()),
                                   AFiltre.Procedure, std::move(AFiltre.Filtre));
}

}  // namespace ql

namespace ql {

// Protection depends on the article's number alone; the old and new contents are not looked at.
bool THookArticlesProteges::AutoriserModification(uint32_t ANumero, const void*, const void*) {
  return GetXi()->ArticleModifiable(ANumero);
}

// One protected article is enough to refuse the whole batch, while an empty batch is accepted.
bool THookArticlesProteges::AutoriserSuppression(std::span<const uint32_t> ANumeros) {
  return std::all_of(ANumeros.begin(), ANumeros.end(),
                     [this](uint32_t ANumero) { return GetXi()->ArticleSupprimable(ANumero); });
}

}  // namespace ql
