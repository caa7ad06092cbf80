/*
 * Keeps typed values in a tree of name-ordered lists, one list per level, and stores, reads,
 * binds, walks and removes them by dotted path. Each level resolves the head of the path only:
 * DecouperChemin splits it off, then Stocker, Chercher or SupprimerChemin calls itself on the
 * sub-tree with the rest. The lists hold raw pointers to TValeurProp holders, so freeing is
 * explicit: Vider deletes the holders, whose destructor calls Finaliser, which deletes a sub-tree
 * and so starts again one level down. The SeraFinalise flag tells a value owned this way from a
 * transient one and decides whether TValeurProp takes its memory over or copies it.
 */
#include "framework/proprietes/SauvegardeurProprietes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

using TypeTypeProp = TProprietes::TypeTypeProp;
using TypeValeurProp = TProprietes::TypeValeurProp;
using TValeurProp = TProprietes::TValeurProp;

constexpr char16_t kSeparateurPropriete = u'.';
constexpr int32_t kTailleSet = static_cast<int32_t>(sizeof(TProprietes::TypeByteSet));

// The head name of a path and the rest after its first separator (empty when
// there is none). A path that starts with the separator (an empty name
// before it) raises EExceptionProprietePathInvalide, naming the whole path.
void DecouperChemin(StringView AChemin, StringView ACheminComplet, StringView& ATete, StringView& AReste) {
  const size_t position = AChemin.find(kSeparateurPropriete);
  if (position == 0) {
    const char16_t separateur[] = {kSeparateurPropriete, 0};
    throw EExceptionProprietePathInvalide(
        Format(SauvegardeurProprietes_RS_SeparateurMalPlace_SS, separateur, ACheminComplet));
  }
  if (position == StringView::npos) {
    ATete = AChemin;
    AReste = {};
  } else {
    // "A.B.C" gives "A" and "B.C". "A." gives "A" and an empty rest, just like "A" alone, so one
    // trailing separator is accepted.
    ATete = AChemin.substr(0, position);
    AReste = AChemin.substr(position + 1);
  }
}

// Every level of the path, so that a malformed path is refused before the
// tree changes.
void VerifierChemin(StringView AChemin) {
  StringView tete;
  // For "A..B" the first pass leaves ".B" and the second raises. DecouperChemin receives reste by
  // value as the path and by reference as the output, so overwriting it does not disturb the split
  // in progress.
  for (StringView reste = AChemin; !reste.empty();) DecouperChemin(reste, AChemin, tete, reste);
}

// Guards the copies into and out of the 32-byte array. A negative size must be stopped here
// because memcpy takes an unsigned length and would see a huge one.
void VerifierTailleSet(int32_t ATaille) {
  if (ATaille < 0 || ATaille > kTailleSet)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
}

// Two doubles equal within a relative margin of 1e-12 (absolute near 0).
bool DoublesProches(double A, double B) {
  // Near 1,000,000 the margin is 1e-6, so a gap of 5e-7 counts as equal; near 0 the product
  // vanishes and the floor of 1e-12 takes over.
  const double marge = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  return std::fabs(A - B) <= marge;
}

// Expects both operands to be of the same kind, since only A's kind selects the union member read
// from both; operator== checks that first.
bool ContenusEgaux(const TypeValeurProp& A, const TypeValeurProp& B) {
  switch (A.TypeProp) {
    case TProprietes::tvInteger: return A.VInteger == B.VInteger;
    case TProprietes::tvCardinal: return A.VCardinal == B.VCardinal;
    case TProprietes::tvInt64: return A.VInt64 == B.VInt64;
    case TProprietes::tvDouble: return DoublesProches(A.VDouble, B.VDouble);
    case TProprietes::tvString:
      return ComparerChainesLocale(Utf8VersString(A.VString), Utf8VersString(B.VString)) == 0;
    case TProprietes::tvBoolean: return A.VBoolean == B.VBoolean;
    case TProprietes::tvProprietes: return A.VProprietes == B.VProprietes;
    // Compares all 32 bytes. CreateSet zeroes those beyond the given size, so a set stored from 1
    // byte equals one stored from 4 bytes whose last three are zero.
    case TProprietes::tvSet: return A.VSet == B.VSet;
    case TProprietes::tvBlob:
      // Sizes are compared first so that memcmp stays within both buffers, and it is skipped for
      // empty blobs, whose buffer is nil.
      return A.VTaille == B.VTaille && (A.VTaille == 0 || std::memcmp(A.VBuffer, B.VBuffer, A.VTaille) == 0);
    case TProprietes::tvTDateTime: return A.VTDateTime == B.VTDateTime;
  }
  return false;
}

// The memory a value owns: its sub-tree or its blob's bytes (nil otherwise).
const void* MemoirePossedee(const TypeValeurProp& AValeur) {
  switch (AValeur.TypeProp) {
    case TProprietes::tvProprietes: return AValeur.VProprietes;
    case TProprietes::tvBlob: return AValeur.VBuffer;
    default: return nullptr;
  }
}

String Chemin(const String& APrefixe, const String& ANom) {
  // At the top level the name stands alone: a leading separator would make a path that
  // DecouperChemin refuses.
  return APrefixe.empty() ? ANom : APrefixe + kSeparateurPropriete + ANom;
}

}  // namespace

// ---- TypeValeurProp ----

TypeValeurProp::TypeValeurProp(int32_t AValeur) : TypeProp(tvInteger) { VInteger = AValeur; }
TypeValeurProp::TypeValeurProp(uint32_t AValeur) : TypeProp(tvCardinal) { VCardinal = AValeur; }
TypeValeurProp::TypeValeurProp(int64_t AValeur) : TypeProp(tvInt64) { VInt64 = AValeur; }
TypeValeurProp::TypeValeurProp(double AValeur) : TypeProp(tvDouble) { VDouble = AValeur; }
TypeValeurProp::TypeValeurProp(const String& AValeur) : TypeValeurProp(StringView(AValeur)) {}
TypeValeurProp::TypeValeurProp(StringView AValeur) : VString(StringVersUtf8(AValeur)), TypeProp(tvString) {}
// A null pointer becomes the empty string, still of kind tvString.
TypeValeurProp::TypeValeurProp(const char16_t* AValeur)
    : TypeValeurProp(AValeur != nullptr ? StringView(AValeur) : StringView()) {}
TypeValeurProp::TypeValeurProp(bool AValeur) : TypeProp(tvBoolean) { VBoolean = AValeur; }
// Keeps the pointer itself, without copying the tree, so the caller must not delete that tree once
// the value has been stored.
TypeValeurProp::TypeValeurProp(TProprietes* AValeur) : TypeProp(tvProprietes) { VProprietes = AValeur; }

TypeValeurProp TypeValeurProp::DepuisDateTime(TDateTime AValeur) {
  TypeValeurProp valeur;
  valeur.TypeProp = tvTDateTime;
  valeur.VTDateTime = AValeur;
  return valeur;
}

// There is no widening between numeric kinds: reading a tvInteger as int64_t raises, with 2
// (tvInt64) expected and 0 (tvInteger) found in the message.
void TypeValeurProp::VerifierType(TypeTypeProp AAttendu) const {
  if (TypeProp != AAttendu)
    throw EExceptionProprieteTypeMismatch(
        Format(SauvegardeurProprietes_RS_TypeMismatch_DD, static_cast<int>(AAttendu), static_cast<int>(TypeProp)));
}

TypeValeurProp::operator int32_t() const {
  VerifierType(tvInteger);
  return VInteger;
}

TypeValeurProp::operator uint32_t() const {
  VerifierType(tvCardinal);
  return VCardinal;
}

TypeValeurProp::operator int64_t() const {
  VerifierType(tvInt64);
  return VInt64;
}

TypeValeurProp::operator double() const {
  VerifierType(tvDouble);
  return VDouble;
}

TypeValeurProp::operator String() const {
  VerifierType(tvString);
  return Utf8VersString(VString);
}

TypeValeurProp::operator bool() const {
  VerifierType(tvBoolean);
  return VBoolean;
}

TypeValeurProp::operator TProprietes*() const {
  VerifierType(tvProprietes);
  return VProprietes;
}

TypeValeurProp::operator TypeByteSet() const {
  VerifierType(tvSet);
  return VSet;
}

TDateTime TypeValeurProp::EnDateTime() const {
  VerifierType(tvTDateTime);
  return VTDateTime;
}

// Does not look at SeraFinalise; the caller decides whether the memory is its own to free.
// Resetting the pointers makes a second call on the same record harmless, but other copies of the
// record keep the old address.
void TypeValeurProp::Finaliser() {
  if (TypeProp == tvProprietes) {
    delete VProprietes;
    VProprietes = nullptr;
  } else if (TypeProp == tvBlob) {
    delete[] VBuffer;
    VBuffer = nullptr;
    VTaille = 0;
  }
}

// The operands are copies of the records but share the callers' memory, so finalising one leaves
// the caller's own record pointing at freed bytes. A transient blob or sub-tree must not be used
// after a comparison of equal kinds.
bool operator==(TypeValeurProp A, TypeValeurProp B) {
  if (A.TypeProp != B.TypeProp) return false;
  // The contents must be compared before either operand is finalised, as blobs are read through
  // their buffers.
  const bool egaux = ContenusEgaux(A, B);
  // Two transient copies of one value hold the same memory: free it once.
  const bool memeMemoire = MemoirePossedee(A) != nullptr && MemoirePossedee(A) == MemoirePossedee(B);
  if (!A.SeraFinalise) A.Finaliser();
  if (!B.SeraFinalise && !(memeMemoire && !A.SeraFinalise)) B.Finaliser();
  return egaux;
}

// ---- TValeurProp ----

TValeurProp::TValeurProp(const TypeValeurProp& AVal) : FValeur(AVal) {
  if (AVal.SeraFinalise) {
    if (AVal.TypeProp == tvProprietes)
      throw EExceptionPropriete(ChargerChaineRessource(SauvegardeurProprietes_RS_SousArbreDejaRange));
    if (AVal.TypeProp == tvBlob && AVal.VTaille > 0) {
      // FValeur began as a plain copy sharing the tree's buffer. Without its own bytes, two
      // holders would delete the same block.
      FValeur.VBuffer = new uint8_t[AVal.VTaille];
      std::memcpy(FValeur.VBuffer, AVal.VBuffer, AVal.VTaille);
    }
  }
  // Set for both origins: from here on the holder owns the value, and records copied out of it are
  // seen as owned by a tree.
  FValeur.SeraFinalise = true;
}

TValeurProp::~TValeurProp() { FValeur.Finaliser(); }

std::unique_ptr<TValeurProp> TValeurProp::CreateSet(int32_t ATaille, const void* ASet) {
  VerifierTailleSet(ATaille);
  if (ATaille > 0 && ASet == nullptr)
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // The default constructor is private, so std::make_unique cannot reach it and the holder is made
  // with new.
  std::unique_ptr<TValeurProp> valeur(new TValeurProp());
  valeur->FValeur.SeraFinalise = true;
  valeur->FValeur.TypeProp = tvSet;
  valeur->FValeur.VSet = {};
  // With ATaille 2, bytes 0 and 1 come from ASet and bytes 2 to 31 stay zero, so a later GetSet of
  // 32 bytes reads defined contents.
  if (ATaille > 0) std::memcpy(valeur->FValeur.VSet.data(), ASet, ATaille);
  return valeur;
}

std::unique_ptr<TValeurProp> TValeurProp::CreateBlob(const void* ABuffer, int32_t ATaille) {
  if (ATaille < 0)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  if (ATaille > 0 && ABuffer == nullptr)
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  std::unique_ptr<TValeurProp> valeur = CreateBlobVide();
  if (ATaille > 0) {
    // The length is set only after the allocation succeeds; if new throws, the holder is still a
    // valid empty blob when it is destroyed.
    valeur->FValeur.VBuffer = new uint8_t[ATaille];
    valeur->FValeur.VTaille = ATaille;
    std::memcpy(valeur->FValeur.VBuffer, ABuffer, ATaille);
  }
  return valeur;
}

std::unique_ptr<TValeurProp> TValeurProp::CreateBlobVide() {
  std::unique_ptr<TValeurProp> valeur(new TValeurProp());
  valeur->FValeur.SeraFinalise = true;
  valeur->FValeur.TypeProp = tvBlob;
  valeur->FValeur.VBuffer = nullptr;
  valeur->FValeur.VTaille = 0;
  return valeur;
}

// ---- TEnumerateurProprietes ----

TProprietes::TEnumerateurProprietes::TEnumerateurProprietes(const TProprietes& AProps, String APrefixe)
    : FProps(&AProps), FPrefixe(std::move(APrefixe)) {}

// Advances to the next leaf, letting the child enumerator finish its sub-tree first. With A
// holding B and C, followed by a leaf D, successive calls stop on A.B, A.C and D, then answer
// false.
bool TProprietes::TEnumerateurProprietes::MoveNext() {
  if (FEnfant) {
    if (FEnfant->MoveNext()) return true;
    FEnfant.reset();
  }
  while (++FIndice < FProps->NbProprietes()) {
    const TypeValeurProp& valeur = FProps->Detenteur(FIndice)->Valeur();
    if (valeur.TypeProp != tvProprietes) return true;
    FEnfant = std::make_unique<TEnumerateurProprietes>(*valeur.VProprietes,
                                                       Chemin(FPrefixe, FProps->FProps.Strings(FIndice)));
    // An empty sub-tree has no first leaf: its child is dropped and the loop goes on to the next
    // name.
    if (FEnfant->MoveNext()) return true;
    FEnfant.reset();
  }
  // Parks the index just past the end, so that repeated calls after the last leaf do not keep
  // increasing it.
  FIndice = FProps->NbProprietes();
  return false;
}

// Valid only after MoveNext has answered true. The deepest child answers, its prefix already
// holding the names above it.
TProprietes::TypeCoupleEnumere TProprietes::TEnumerateurProprietes::Current() const {
  if (FEnfant) return FEnfant->Current();
  return TypeCoupleEnumere{Chemin(FPrefixe, FProps->FProps.Strings(FIndice)), FProps->Detenteur(FIndice)->Valeur()};
}

// ---- TProprietes ----

TProprietes::TProprietes() : FProps(dupError, true, false) {}

TProprietes::~TProprietes() { Vider(); }

// The cast holds because Stocker alone puts objects in FProps, and it puts only TValeurProp
// holders there. The index is the caller's responsibility.
TValeurProp* TProprietes::Detenteur(int32_t AIndice) const {
  return static_cast<TValeurProp*>(FProps.Objects(AIndice));
}

void TProprietes::SetValeur(StringView APathProp, std::unique_ptr<TValeurProp> AValeur, bool AModifiable) {
  VerifierChemin(APathProp);
  Stocker(APathProp, std::move(AValeur), AModifiable);
}

// Expects a path already checked by VerifierChemin. For "A.B.C" in an empty tree it creates A,
// then B inside it, and stores C there. AModifiable concerns the last name only; sub-trees on the
// way are reused in either mode.
void TProprietes::Stocker(StringView AChemin, std::unique_ptr<TValeurProp> AValeur, bool AModifiable) {
  StringView tete, reste;
  DecouperChemin(AChemin, AChemin, tete, reste);
  int indice = 0;
  const bool existe = FProps.Find(tete, indice);
  if (reste.empty()) {
    if (existe && AModifiable) {
      // Replacing a name that holds a sub-tree frees that whole sub-tree. The list receives the
      // new holder before the old one is deleted, so it does not point at freed memory.
      TValeurProp* ancien = Detenteur(indice);
      FProps.SetObjects(indice, AValeur.get());
      if (ancien != AValeur.release()) delete ancien;
    } else {
      // A duplicate raises here and AValeur frees the value.
      FProps.AddObject(String(tete), AValeur.get());
      // Released only once the list has accepted the pointer; releasing earlier would leak the
      // holder when AddObject raises.
      AValeur.release();
    }
    return;
  }
  TProprietes* sousArbre = nullptr;
  if (existe) {
    // A leaf in the middle of the path is not turned into a sub-tree, even when AModifiable is
    // true.
    const TypeValeurProp& valeur = Detenteur(indice)->Valeur();
    if (valeur.TypeProp != tvProprietes)
      throw EExceptionProprietePathInvalide(Format(SauvegardeurProprietes_RS_PathInvalideEcriture_DD,
                                                   static_cast<int>(valeur.TypeProp), static_cast<int>(tvProprietes)));
    sousArbre = valeur.VProprietes;
  } else {
    auto nouveau = std::make_unique<TProprietes>();
    // Until the holder exists, nouveau frees the tree if something throws; afterwards the holder
    // does. The release must follow directly, or both would delete it.
    auto detenteur = std::make_unique<TValeurProp>(TypeValeurProp(nouveau.get()));
    sousArbre = nouveau.release();  // the holder owns it now
    Stocker(tete, std::move(detenteur), true);
  }
  sousArbre->Stocker(reste, std::move(AValeur), AModifiable);
}

// The holder is built before the path is checked, so a transient sub-tree or blob is freed even
// when the path is refused.
void TProprietes::Ajouter(StringView APathProp, const TypeValeurProp& AVal) {
  SetValeur(APathProp, std::make_unique<TValeurProp>(AVal), false);
}

// An owned blob is copied into the new holder before the old one is replaced, so a value read from
// a path can be assigned back to that same path.
void TProprietes::Affecter(StringView APathProp, const TypeValeurProp& AVal) {
  SetValeur(APathProp, std::make_unique<TValeurProp>(AVal), true);
}

void TProprietes::AjouterSet(StringView APathProp, const void* ASet, int32_t ATaille) {
  SetValeur(APathProp, TValeurProp::CreateSet(ATaille, ASet), false);
}

void TProprietes::AjouterBlob(StringView APathProp, const void* ABuffer, int32_t ATaille) {
  SetValeur(APathProp, TValeurProp::CreateBlob(ABuffer, ATaille), false);
}

// The path is checked only as far as the descent goes: "X..Y" answers nil when X is absent, but
// raises when X is a sub-tree.
const TProprietes::TypeValeurProp* TProprietes::Chercher(StringView AChemin, StringView ACheminComplet,
                                                         bool ATolererFeuille) const {
  StringView tete, reste;
  DecouperChemin(AChemin, ACheminComplet, tete, reste);
  int indice = 0;
  if (!FProps.Find(tete, indice)) return nullptr;
  const TypeValeurProp& valeur = Detenteur(indice)->Valeur();
  if (reste.empty()) return &valeur;
  if (valeur.TypeProp != tvProprietes) {
    // With A an integer, asking for "A.B" makes Get raise, while ProprieteExiste answers false.
    if (ATolererFeuille) return nullptr;
    throw EExceptionProprietePathInvalide(Format(SauvegardeurProprietes_RS_PathInvalideLecture_DD,
                                                 static_cast<int>(valeur.TypeProp), static_cast<int>(tvProprietes)));
  }
  return valeur.VProprietes->Chercher(reste, ACheminComplet, ATolererFeuille);
}

// The default covers absence only; a value of another kind raises through the conversion.
int32_t TProprietes::Get(StringView APathProp, int32_t ADefault) const {
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  return valeur != nullptr ? static_cast<int32_t>(*valeur) : ADefault;
}

String TProprietes::Get(StringView APathProp, const String& ADefault) const {
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  return valeur != nullptr ? static_cast<String>(*valeur) : ADefault;
}

String TProprietes::Get(StringView APathProp, const char16_t* ADefault) const {
  return Get(APathProp, String(ADefault != nullptr ? ADefault : u""));
}

bool TProprietes::Get(StringView APathProp, bool ADefault) const {
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  return valeur != nullptr ? static_cast<bool>(*valeur) : ADefault;
}

// The size is checked before the lookup, so a bad size raises even for an absent value. When the
// answer is false, ASet is left untouched.
bool TProprietes::GetSet(StringView APathProp, void* ASet, int32_t ATaille) const {
  VerifierTailleSet(ATaille);
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  if (valeur == nullptr) return false;
  const TypeByteSet octets = *valeur;
  if (ATaille > 0) std::memcpy(ASet, octets.data(), ATaille);
  return true;
}

std::vector<uint8_t> TProprietes::GetBlob(StringView APathProp) const {
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  if (valeur == nullptr) return {};
  // The kind must be checked before the buffer is touched: for other kinds the same union bytes
  // are not a pointer and a length.
  valeur->VerifierType(tvBlob);
  return std::vector<uint8_t>(valeur->VBuffer, valeur->VBuffer + valeur->VTaille);
}

TypeValeurProp TProprietes::GetAvecException(StringView APathProp) const {
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  if (valeur == nullptr)
    throw EExceptionProprieteInexistante(
        Format(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, APathProp));
  // The record is a copy, but its blob or sub-tree pointer is still the tree's. Stored again
  // through Ajouter, a blob is duplicated and a sub-tree is refused.
  return *valeur;
}

bool TProprietes::ProprieteExiste(StringView APathProp) const {
  return Chercher(APathProp, APathProp, true) != nullptr;
}

int32_t TProprietes::NbProprietes() const { return FProps.Count(); }

void TProprietes::GetPropNumero(int32_t ANumero, String& ANom, TypeValeurProp& AValeur) const {
  if (ANumero < 0 || ANumero >= NbProprietes())
    throw EExceptionProprieteInexistante(
        Format(SauvegardeurProprietes_RS_IndexHorsLimites_D, ANumero));
  ANom = FProps.Strings(ANumero);
  AValeur = Detenteur(ANumero)->Valeur();
}

TProprietes::TEnumerateurProprietes TProprietes::GetEnumerator() const { return TEnumerateurProprietes(*this, {}); }

// When reading, an absent value leaves the variable as it was, so its initial contents serve as
// the default. When writing, binding the same path twice raises the duplicate error.
template <class T>
void TProprietes::LierValeur(StringView APathProp, T& AVariable, TypeSensLiaison AMode) {
  if (AMode == sEcrire) {
    Ajouter(APathProp, TypeValeurProp(AVariable));
    return;
  }
  if (const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false)) AVariable = static_cast<T>(*valeur);
}

void TProprietes::Lier(StringView APathProp, int32_t& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

void TProprietes::Lier(StringView APathProp, uint32_t& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

void TProprietes::Lier(StringView APathProp, int64_t& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

void TProprietes::Lier(StringView APathProp, double& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

void TProprietes::Lier(StringView APathProp, String& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

void TProprietes::Lier(StringView APathProp, bool& AVariable, TypeSensLiaison AMode) {
  LierValeur(APathProp, AVariable, AMode);
}

// Kept apart from the double binding by its kind: a value written by Lier from a double is refused
// here, and the reverse.
void TProprietes::LierDateTime(StringView APathProp, TDateTime& AVariable, TypeSensLiaison AMode) {
  if (AMode == sEcrire) {
    Ajouter(APathProp, TypeValeurProp::DepuisDateTime(AVariable));
    return;
  }
  if (const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false)) AVariable = valeur->EnDateTime();
}

void TProprietes::LierOctet(StringView APathProp, uint8_t& AVariable, TypeSensLiaison AMode) {
  if (AMode == sEcrire) {
    Ajouter(APathProp, TypeValeurProp(static_cast<int32_t>(AVariable)));
    return;
  }
  const TypeValeurProp* valeur = Chercher(APathProp, APathProp, false);
  if (valeur == nullptr) return;
  // The low byte of the first 32 bits, whatever the kind.
  uint32_t bits = 0;
  // A stored 258 (0x102) gives 2. Copying the bytes avoids reading the union through a member
  // other than the one last written.
  std::memcpy(&bits, &valeur->VInteger, sizeof bits);
  AVariable = static_cast<uint8_t>(bits);
}

// The answer of GetSet is dropped: an absent value leaves the caller's set unchanged.
void TProprietes::LierSet(StringView APathProp, void* ASet, int32_t ATaille, TypeSensLiaison AMode) {
  if (AMode == sEcrire)
    AjouterSet(APathProp, ASet, ATaille);
  else
    GetSet(APathProp, ASet, ATaille);
}

bool TProprietes::Supprimer(StringView APathProp, bool ASupprimerPropsVide) {
  return SupprimerChemin(APathProp, APathProp, ASupprimerPropsVide);
}

// A leaf in the middle of the path answers false here, where a reading would raise. A path ending
// on a sub-tree removes it with all its contents.
bool TProprietes::SupprimerChemin(StringView AChemin, StringView ACheminComplet, bool ASupprimerPropsVide) {
  StringView tete, reste;
  DecouperChemin(AChemin, ACheminComplet, tete, reste);
  int indice = 0;
  if (!FProps.Find(tete, indice)) return false;
  TValeurProp* detenteur = Detenteur(indice);
  if (!reste.empty()) {
    const TypeValeurProp& valeur = detenteur->Valeur();
    if (valeur.TypeProp != tvProprietes) return false;
    if (!valeur.VProprietes->SupprimerChemin(reste, ACheminComplet, ASupprimerPropsVide)) return false;
    // Falling through removes this level's entry too. If C is alone in B and B alone in A,
    // removing "A.B.C" takes all three; if A also holds D, it stops after B.
    if (!ASupprimerPropsVide || valeur.VProprietes->NbProprietes() > 0) return true;
  }
  // The holder was fetched beforehand because the index no longer designates it once the entry is
  // gone.
  FProps.Delete(indice);
  delete detenteur;
  return true;
}

// Between the loop and Clear the list still holds the deleted pointers, so nothing may look names
// up in between. The tree can be filled again afterwards.
void TProprietes::Vider() {
  for (int32_t i = 0; i < FProps.Count(); ++i) delete Detenteur(i);
  FProps.Clear();
}

}  // namespace ql
