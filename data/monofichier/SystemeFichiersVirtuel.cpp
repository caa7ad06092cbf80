/*
 * Keeps a tree of named files over numbered contents: a file is one encoded content with its
 * value, its attributes and the names and identifiers of its elements, and a path is resolved
 * through these references from the root identifier. A typed read tries the decoded values, then
 * the cached file, then the store; a write stores the encoded file, then updates the caches and
 * the parent's references. A cached entry carries its content's revision and is dropped when the
 * store reports another. Entry points such as TryLireValeur take FSectionCritique, and helpers
 * such as TryGetFichier count on it being held.
 */
#include "data/monofichier/SystemeFichiersVirtuel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

namespace {

// A tree read back from the store may be damaged into a cycle or a chain too
// deep to recurse on: deletion stops there.
constexpr int kProfondeurMaxArborescenceSfv = 256;

Exception ExceptionCheminSfvMalForme() {
  return Exception(ChargerChaineRessource(SystemeFichiersVirtuel_RS_NomCheminMalForme));
}

// Splits at the last "/": "/a/b" into "/a" and "b", "/a" into "" and "a".
void SeparerCheminSfv(StringView AChemin, StringView& AParent, StringView& ANom) {
  const size_t pos = AChemin.rfind(u'/');
  // A path without any slash is refused; the root is the empty path, so callers test for it before
  // splitting.
  if (pos == StringView::npos) throw ExceptionCheminSfvMalForme();
  AParent = AChemin.substr(0, pos);
  ANom = AChemin.substr(pos + 1);
}

// "/a/@x" into "/a" and "x"; false for a file's own value.
bool SeparerCheminAttributSfv(StringView AChemin, StringView& AFichier, StringView& AAttribut) {
  // The first "/@" decides, so whatever follows it belongs to the attribute's name: "/@x" gives
  // the root's path "" and "x", and "/a/@x/y" gives "/a" and "x/y".
  const size_t pos = AChemin.find(u"/@");
  if (pos == StringView::npos) return false;
  AFichier = AChemin.substr(0, pos);
  AAttribut = AChemin.substr(pos + 2);
  return true;
}

// Binary search, so AElements must already be in the order of ComparerNomsSfv. When the name is
// absent the iterator returned is the place where inserting it keeps that order, which
// AjouterRefElement and SetValeurBrute use directly. The list is a template parameter so that a
// const list, such as one still in the cache, gives a const iterator.
template <class V>
auto ChercherParNomSfv(V& AElements, StringView ANom, bool& ATrouve) {
  auto it = std::lower_bound(AElements.begin(), AElements.end(), ANom,
                             [](const auto& e, StringView nom) { return ComparerNomsSfv(e.Nom, nom) < 0; });
  ATrouve = it != AElements.end() && ComparerNomsSfv(it->Nom, ANom) == 0;
  return it;
}

// Sorts by name in the file system's order, keeping the stored order of
// equal names. Lists are stored sorted: checked first (one comparison per
// name), sorted only when they are not.
template <class E>
void TrierParNomSfv(std::vector<E>& AElements) {
  const auto avant = [](const E& A, const E& B) { return ComparerNomsSfv(A.Nom, B.Nom) < 0; };
  if (!std::is_sorted(AElements.begin(), AElements.end(), avant))
    std::stable_sort(AElements.begin(), AElements.end(), avant);
}

// Stores the value's memory image as it stands, without any length or conversion: the int32_t 1
// becomes the bytes 01 00 00 00.
TypeValeurSfv ValeurFixeSfv(int32_t AGenre, const void* AOctets, size_t ATaille) {
  TypeValeurSfv valeur{AGenre, TBytesSfv(ATaille)};
  std::memcpy(valeur.Contenu.data(), AOctets, ATaille);
  return valeur;
}

// The content of a kind 3, 4 or 5 value, checked for its kind and length.
void LireValeurFixeSfv(const TypeValeurSfv& AValeur, int32_t AGenre, void* AOctets, size_t ATaille) {
  if (AValeur.Genre != AGenre || AValeur.Contenu.size() != ATaille)
    throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  std::memcpy(AOctets, AValeur.Contenu.data(), ATaille);
}

// ValeurFixeSfv and LireValeurFixeSfv copy memory images, so on a big-endian machine the same
// stored bytes would be read as another number. The build stops there instead.
static_assert(std::endian::native == std::endian::little, "stored values are little-endian");

}  // namespace

// The single order of names within a file. Lists are sorted with it and searched with it; using
// another comparison in one place would make the binary searches miss names that are present.
int ComparerNomsSfv(StringView A, StringView B) { return ComparerChainesLocale(A, B); }

// The level comes first, so the entries of one level form a single run in which the paths are
// ordered. The search in TCustomCacheSfv::Chercher compares in the same way and must stay in step
// with this.
int ComparerEntreesCachesSfv(const TypeEntreeCacheSfv& A, const TypeEntreeCacheSfv& B) {
  if (A.NiveauIsolation != B.NiveauIsolation) return A.NiveauIsolation < B.NiveauIsolation ? -1 : 1;
  return ComparerChainesLocale(A.Chemin, B.Chemin);
}

TypeEntreeCacheSfv TypeEntreeCacheSfv::Create(StringView AChemin, int32_t ANiveauIsolation) {
  TypeEntreeCacheSfv entree;
  entree.Chemin = String(AChemin);
  entree.NiveauIsolation = ANiveauIsolation;
  return entree;
}

// Compares the spelling exactly, unlike the order of the cache. The slash required after the
// prefix tells a descendant from a longer name: "/a/b" and "/a/@x" are under "/a", while "/ab" and
// "/a" itself are not. Under the root's empty path come the paths that start with a slash.
bool TypeEntreeCacheSfv::SousCheminDe(StringView AChemin, int32_t ANiveauIsolation) const {
  return NiveauIsolation == ANiveauIsolation && Chemin.size() > AChemin.size() &&
         StringView(Chemin).substr(0, AChemin.size()) == AChemin && Chemin[AChemin.size()] == u'/';
}

// --- caches ---

// A level and a path, as the index holds them and as a lookup gives them.
struct TCleIndexSfv {
  int32_t NiveauIsolation;
  String Chemin;
};
// Borrows the path from the caller, so that a lookup builds no String; it must not outlive the
// text it points to.
struct TVueCleIndexSfv {
  int32_t NiveauIsolation;
  StringView Chemin;
};

// Both this type and TEgaliteCleIndexSfv declare is_transparent, which is what lets the map's find
// accept a TVueCleIndexSfv directly. A key and a view of the same level and path must hash alike,
// so the overload for the key only forwards to the one for the view.
struct THachageCleIndexSfv {
  using is_transparent = void;
  size_t operator()(const TVueCleIndexSfv& ACle) const {
    const auto niveau = static_cast<size_t>(static_cast<uint32_t>(ACle.NiveauIsolation));
    // The level is mixed in so that one path cached at two levels does not give the same hash
    // twice. For level 0 the product is 0 and the hash is the path's own.
    return std::hash<StringView>{}(ACle.Chemin) ^ (niveau * 0x9E3779B97F4A7C15ull);
  }
  size_t operator()(const TCleIndexSfv& ACle) const {
    return (*this)(TVueCleIndexSfv{ACle.NiveauIsolation, ACle.Chemin});
  }
};

// Equality here is of the exact characters, not of the locale order: two spellings that the order
// takes for equal are different keys, and Chercher falls back on its binary search for them.
struct TEgaliteCleIndexSfv {
  using is_transparent = void;
  static TVueCleIndexSfv Vue(const TCleIndexSfv& ACle) { return {ACle.NiveauIsolation, ACle.Chemin}; }
  static TVueCleIndexSfv Vue(const TVueCleIndexSfv& ACle) { return ACle; }
  template <class A, class B>
  bool operator()(const A& AGauche, const B& ADroite) const {
    const TVueCleIndexSfv gauche = Vue(AGauche), droite = Vue(ADroite);
    return gauche.NiveauIsolation == droite.NiveauIsolation && gauche.Chemin == droite.Chemin;
  }
};

// The position of each entry by its level and path, and for each position
// the index's value that holds it (the map's values stay in place while it
// grows), so that entries moving up or down are renumbered without a lookup.
struct TCustomCacheSfv::TIndexExactSfv {
  std::unordered_map<TCleIndexSfv, size_t, THachageCleIndexSfv, TEgaliteCleIndexSfv> Positions;
  std::vector<size_t*> ValeurParPosition;

  // Writes through the stored pointers, so the elements of ValeurParPosition must already be in
  // their new places and the pointers of erased keys must be gone before this is called.
  void Renumeroter(size_t ADepuis) {
    for (size_t i = ADepuis; i < ValeurParPosition.size(); ++i) *ValeurParPosition[i] = i;
  }
};

TCustomCacheSfv::TCustomCacheSfv() : FIndex(std::make_unique<TIndexExactSfv>()) {}

TCustomCacheSfv::~TCustomCacheSfv() = default;

// Entries are stamped and purged against this one clock; mixing in another would make the
// comparison in PurgerEntreesInactives meaningless.
int64_t TCustomCacheSfv::TickcountCourant() { return HorlogeTicksSysteme()->GetTickCountMs(); }

// On true AIndice is the entry's position; on false it is the place where a new entry keeps the
// order by level and path, which SetValeur hands to InsererEntree.
bool TCustomCacheSfv::Chercher(StringView AChemin, int32_t ANiveauIsolation, size_t& AIndice) const {
  // The exact spelling is tried first because a hash lookup costs no locale comparison, whereas
  // the binary search below makes several.
  const auto exacte = FIndex->Positions.find(TVueCleIndexSfv{ANiveauIsolation, AChemin});
  if (exacte != FIndex->Positions.end()) {
    AIndice = exacte->second;
    return true;
  }
  // Not spelled as stored: the order may still take it for a stored path
  // (ignoring what it ignores), and gives a new entry's place.
  auto it = std::lower_bound(FEntreesCache.begin(), FEntreesCache.end(), AChemin,
                             [ANiveauIsolation](const TypeEntreeCacheSfv& AEntree, StringView AChemin) {
                               if (AEntree.NiveauIsolation != ANiveauIsolation)
                                 return AEntree.NiveauIsolation < ANiveauIsolation;
                               return ComparerChainesLocale(AEntree.Chemin, AChemin) < 0;
                             });
  AIndice = static_cast<size_t>(it - FEntreesCache.begin());
  return it != FEntreesCache.end() && it->NiveauIsolation == ANiveauIsolation &&
         ComparerChainesLocale(it->Chemin, AChemin) == 0;
}

// Keeps three structures in step: the map from key to position, the pointers by position and the
// sorted entries. AIndice must be the place that Chercher gave. Each step that fails undoes the
// ones before it, so an exception leaves the cache as it was.
void TCustomCacheSfv::InsererEntree(size_t AIndice, TypeEntreeCacheSfv AEntree) {
  // The key takes its own copy of the path here, before AEntree is moved into the list further
  // down.
  auto [position, inseree] =
      FIndex->Positions.emplace(TCleIndexSfv{AEntree.NiveauIsolation, AEntree.Chemin}, AIndice);
  if (!inseree) throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  try {
    FIndex->ValeurParPosition.insert(FIndex->ValeurParPosition.begin() + static_cast<std::ptrdiff_t>(AIndice),
                                     &position->second);
    try {
      FEntreesCache.insert(FEntreesCache.begin() + static_cast<std::ptrdiff_t>(AIndice), std::move(AEntree));
    } catch (...) {
      FIndex->ValeurParPosition.erase(FIndex->ValeurParPosition.begin() + static_cast<std::ptrdiff_t>(AIndice));
      throw;
    }
  } catch (...) {
    FIndex->Positions.erase(position);
    throw;
  }
  // The new key already holds AIndice, so only the entries pushed up need a new number: inserting
  // at 1 among positions 0, 1 and 2 turns the old 1 and 2 into 2 and 3.
  FIndex->Renumeroter(AIndice + 1);
}

void TCustomCacheSfv::SupprimerEntrees(size_t APremier, size_t ANombre) {
  const auto debut = static_cast<std::ptrdiff_t>(APremier);
  const auto fin = static_cast<std::ptrdiff_t>(APremier + ANombre);
  // The keys go first, while the entries still hold the paths needed to find them. Each entry has
  // its key in the map, which the erase relies on, since it accepts no end iterator.
  for (size_t i = APremier; i < APremier + ANombre; ++i)
    FIndex->Positions.erase(
        FIndex->Positions.find(TVueCleIndexSfv{FEntreesCache[i].NiveauIsolation, FEntreesCache[i].Chemin}));
  FIndex->ValeurParPosition.erase(FIndex->ValeurParPosition.begin() + debut, FIndex->ValeurParPosition.begin() + fin);
  FEntreesCache.erase(FEntreesCache.begin() + debut, FEntreesCache.begin() + fin);
  // The entries behind the gap have moved down: with five entries and two removed at 1, the old
  // positions 3 and 4 become 1 and 2.
  FIndex->Renumeroter(APremier);
}

// Also drops the run of entries directly behind the path that lie under it, in a single removal,
// so that the positions are renumbered once rather than for each entry.
void TCustomCacheSfv::Oublier(StringView AChemin, int32_t ANiveauIsolation) {
  size_t premier = 0;
  if (!Chercher(AChemin, ANiveauIsolation, premier)) return;
  size_t fin = premier + 1;
  while (fin < FEntreesCache.size() && FEntreesCache[fin].SousCheminDe(AChemin, ANiveauIsolation)) ++fin;
  SupprimerEntrees(premier, fin - premier);
}

void TCustomCacheSfv::PurgerEntreesInactives(int64_t ATickcountMin) {
  // The largest tick is the agreed value for emptying the cache whatever the stamps say;
  // PurgerCaches passes it for a delay of 0.
  if (ATickcountMin == std::numeric_limits<int64_t>::max()) {
    SupprimerEntrees(0, FEntreesCache.size());
    return;
  }
  // From the end, a run of inactive entries at a time, so that the
  // positions still to visit do not move.
  for (size_t fin = FEntreesCache.size(); fin > 0;) {
    // An entry stamped exactly at the limit is kept. With stamps old, old, recent, old, the pass
    // removes position 3, steps over position 2, then removes positions 0 and 1 together.
    if (FEntreesCache[fin - 1].TickcountDernierAcces >= ATickcountMin) {
      --fin;
      continue;
    }
    size_t debut = fin - 1;
    while (debut > 0 && FEntreesCache[debut - 1].TickcountDernierAcces < ATickcountMin) --debut;
    SupprimerEntrees(debut, fin - debut);
    fin = debut;
  }
}

// FValeurs runs parallel to FEntreesCache, value i belonging to entry i, so the same range must
// leave both or later reads would return another path's value.
template <class T>
void TCacheSfv_<T>::SupprimerEntrees(size_t APremier, size_t ANombre) {
  TCustomCacheSfv::SupprimerEntrees(APremier, ANombre);
  FValeurs.erase(FValeurs.begin() + APremier, FValeurs.begin() + APremier + ANombre);
}

// The output parameters are written only on true. The revision is asked of the store at the
// caller's level, because the same identifier may stand at different revisions for the writer and
// for other threads.
template <class T>
bool TCacheSfv_<T>::TryGetValeur(StringView AChemin, int32_t ANiveauIsolation, TSousSystemeSfv& ASousSysteme,
                                 int32_t& AIdent, int32_t& ARevision, T& AValeur) {
  size_t i = 0;
  if (!Chercher(AChemin, ANiveauIsolation, i)) return false;
  const TypeEntreeCacheSfv& entree = FEntreesCache[i];
  if (ASousSysteme.GetRevision(entree.Ident, ANiveauIsolation) != entree.Revision) {
    // The outdated entry is removed and not merely ignored: the caller usually reads the content
    // again and calls SetValeur, which refuses a path already present.
    SupprimerEntrees(i, 1);
    return false;
  }
  AIdent = entree.Ident;
  ARevision = entree.Revision;
  AValeur = FValeurs[i];
  return true;
}

// Does the same check as TryGetValeur but returns the file in place, without a copy. The pointer
// leads into FValeurs, so it holds only until the cache next gains or loses an entry.
const TypeFichierSfv* TCacheFichiersSfv::TrouverFichier(StringView AChemin, int32_t ANiveauIsolation,
                                                        TSousSystemeSfv& ASousSysteme) {
  size_t i = 0;
  if (!Chercher(AChemin, ANiveauIsolation, i)) return nullptr;
  if (ASousSysteme.GetRevision(FEntreesCache[i].Ident, ANiveauIsolation) != FEntreesCache[i].Revision) {
    SupprimerEntrees(i, 1);
    return nullptr;
  }
  return &FValeurs[i];
}

// For a path known to be absent; one already present raises. MajValeur is the variant that accepts
// both cases.
template <class T>
void TCacheSfv_<T>::SetValeur(StringView AChemin, int32_t ANiveauIsolation, int32_t AIdent, int32_t ARevision,
                              const T& AValeur) {
  size_t i = 0;
  if (Chercher(AChemin, ANiveauIsolation, i))
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  TypeEntreeCacheSfv entree = TypeEntreeCacheSfv::Create(AChemin, ANiveauIsolation);
  entree.Ident = AIdent;
  entree.Revision = ARevision;
  entree.TickcountDernierAcces = TickcountCourant();
  InsererEntree(i, std::move(entree));
  try {
    FValeurs.insert(FValeurs.begin() + static_cast<std::ptrdiff_t>(i), AValeur);
  } catch (...) {
    // The base class's version is named on purpose: the value did not get into FValeurs, so only
    // the entry and its index are to be taken back.
    TCustomCacheSfv::SupprimerEntrees(i, 1);
    throw;
  }
}

template <class T>
void TCacheSfv_<T>::MajValeur(StringView AChemin, int32_t ANiveauIsolation, int32_t AIdent, int32_t ARevision,
                              const T& AValeur) {
  size_t i = 0;
  if (!Chercher(AChemin, ANiveauIsolation, i)) {
    SetValeur(AChemin, ANiveauIsolation, AIdent, ARevision, AValeur);
    return;
  }
  // The entry keeps its place and the spelling of its path; only what it says about the content
  // changes, so no position has to be renumbered.
  FEntreesCache[i].Ident = AIdent;
  FEntreesCache[i].Revision = ARevision;
  FEntreesCache[i].TickcountDernierAcces = TickcountCourant();
  FValeurs[i] = AValeur;
}

// The member templates are defined in this file only, so each value type that other files use has
// to be instantiated here.
template class TCacheSfv_<TBytesSfv>;
template class TCacheSfv_<String>;
template class TCacheSfv_<int32_t>;
template class TCacheSfv_<double>;
template class TCacheSfv_<bool>;
template class TCacheSfv_<TypeFichierSfv>;

TypeValeurSfv TCacheTBytesSfv::Serialiser(const TEncodeurDecodeurSfv&, const TBytesSfv& AValeur) {
  return {kGenreSfvBytes, AValeur};
}
namespace {
void ExigerGenreBytesSfv(const TypeValeurSfv& AValeur) {
  if (AValeur.Genre != kGenreSfvBytes) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
}
}  // namespace

TBytesSfv TCacheTBytesSfv::Deserialiser(const TEncodeurDecodeurSfv&, const TypeValeurSfv& AValeur) {
  ExigerGenreBytesSfv(AValeur);
  return AValeur.Contenu;
}

TypeValeurSfv TCacheStringSfv::Serialiser(const TEncodeurDecodeurSfv&, const String& AValeur) {
  // Stored as UTF-8 without a terminator; the length is that of the content, so an empty string
  // gives an empty content of the string kind.
  const std::string utf8 = StringVersUtf8(AValeur);
  return {kGenreSfvString, TBytesSfv(utf8.begin(), utf8.end())};
}
String TCacheStringSfv::Deserialiser(const TEncodeurDecodeurSfv&, const TypeValeurSfv& AValeur) {
  if (AValeur.Genre != kGenreSfvString) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(AValeur.Contenu.data()), AValeur.Contenu.size()));
}

TypeValeurSfv TCacheIntegerSfv::Serialiser(const TEncodeurDecodeurSfv&, const int32_t& AValeur) {
  return ValeurFixeSfv(kGenreSfvInteger, &AValeur, sizeof AValeur);
}
int32_t TCacheIntegerSfv::Deserialiser(const TEncodeurDecodeurSfv&, const TypeValeurSfv& AValeur) {
  int32_t resultat = 0;
  LireValeurFixeSfv(AValeur, kGenreSfvInteger, &resultat, sizeof resultat);
  return resultat;
}

TypeValeurSfv TCacheDoubleSfv::Serialiser(const TEncodeurDecodeurSfv&, const double& AValeur) {
  return ValeurFixeSfv(kGenreSfvDouble, &AValeur, sizeof AValeur);
}
double TCacheDoubleSfv::Deserialiser(const TEncodeurDecodeurSfv&, const TypeValeurSfv& AValeur) {
  double resultat = 0;
  LireValeurFixeSfv(AValeur, kGenreSfvDouble, &resultat, sizeof resultat);
  return resultat;
}

TypeValeurSfv TCacheBooleanSfv::Serialiser(const TEncodeurDecodeurSfv&, const bool& AValeur) {
  // Written through a byte of its own so that the stored form does not depend on how the compiler
  // represents a bool. On reading, any byte other than 0 counts as true.
  const uint8_t octet = AValeur ? 1 : 0;
  return ValeurFixeSfv(kGenreSfvBoolean, &octet, 1);
}
bool TCacheBooleanSfv::Deserialiser(const TEncodeurDecodeurSfv&, const TypeValeurSfv& AValeur) {
  uint8_t octet = 0;
  LireValeurFixeSfv(AValeur, kGenreSfvBoolean, &octet, 1);
  return octet != 0;
}

// Gives the exact number of bytes that SerialiserDans writes, so the two must change together. The
// fixed part is the kind, the value with its length prefix and two counts: a file with nothing in
// it takes 4 bytes, the prefix of a zero length and 8 bytes. An element then adds its name and 4
// bytes, an attribute its name, 4 bytes and its own content.
int64_t TCacheFichiersSfv::TailleSerialisee(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier) {
  constexpr int64_t kEntier = 4;
  const auto octets = [&AEncodeur](const TBytesSfv& AContenu) {
    const auto taille = static_cast<int64_t>(AContenu.size());
    return AEncodeur.GetTailleEncodageTaille(taille) + taille;
  };
  // A name's exact form: GetTailleEncodageString only bounds it.
  const auto nom = [&AEncodeur](StringView ANom) {
    // The length counted is that of the UTF-8 form, not the number of characters: "é" counts for 2
    // bytes.
    const auto taille = static_cast<int64_t>(StringVersUtf8(ANom).size());
    return AEncodeur.GetTailleEncodageTaille(taille) + taille;
  };
  int64_t taille = kEntier + octets(AFichier.Valeur.Contenu) + 2 * kEntier;
  for (const auto& ref : AFichier.RefElements) taille += nom(ref.Nom) + kEntier;
  for (const auto& attribut : AFichier.Attributs) taille += nom(attribut.Nom) + kEntier + octets(attribut.Valeur.Contenu);
  return taille;
}

// The encoder refuses to write past ATaille: a size that does not match
// raises rather than writing beyond or leaving bytes unwritten.
void TCacheFichiersSfv::SerialiserDans(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier,
                                       uint8_t* AOctets, int64_t ATaille) {
  uint8_t* ptr = AOctets;
  int64_t reste = ATaille;
  // This order is the stored format: kind, value, element count, elements, attribute count,
  // attributes. The value comes before the lists, which is what lets LireFichierParParties find
  // the lists from the value's length alone.
  AEncodeur.EcrireInteger(AFichier.Valeur.Genre, ptr, reste);
  AEncodeur.EcrireBytes(AFichier.Valeur.Contenu, ptr, reste);
  AEncodeur.EcrireInteger(static_cast<int32_t>(AFichier.RefElements.size()), ptr, reste);
  for (const auto& ref : AFichier.RefElements) {
    AEncodeur.EcrireString(ref.Nom, ptr, reste);
    AEncodeur.EcrireInteger(ref.Ident, ptr, reste);
  }
  AEncodeur.EcrireInteger(static_cast<int32_t>(AFichier.Attributs.size()), ptr, reste);
  for (const auto& attribut : AFichier.Attributs) {
    AEncodeur.EcrireString(attribut.Nom, ptr, reste);
    AEncodeur.EcrireInteger(attribut.Valeur.Genre, ptr, reste);
    AEncodeur.EcrireBytes(attribut.Valeur.Contenu, ptr, reste);
  }
  if (reste != 0) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
}

TBytesSfv TCacheFichiersSfv::Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier) {
  TBytesSfv resultat(static_cast<size_t>(TailleSerialisee(AEncodeur, AFichier)));
  SerialiserDans(AEncodeur, AFichier, resultat.data(), static_cast<int64_t>(resultat.size()));
  return resultat;
}

namespace {

// A file's two lists, from APtr to the end of the bytes (ATailleRestant),
// into AFichier, sorted by name.
void LireListesFichierSfv(const TEncodeurDecodeurSfv& AEncodeur, const uint8_t* APtr, int64_t ATailleRestant,
                          TypeFichierSfv& AFichier) {
  const uint8_t* ptr = APtr;
  int64_t reste = ATailleRestant;
  // A count is checked against the bytes left, each element taking at least
  // AOctetsMin of them, before anything is reserved.
  auto lireNombre = [&](int64_t AOctetsMin) {
    const int32_t nombre = AEncodeur.LireInteger(ptr, reste);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 12 bytes
    // left and at least 5 for each element, a count of 3 is refused because 12 / 5 gives 2, so a
    // damaged count never leads to a huge reservation.
    if (nombre < 0 || nombre > reste / AOctetsMin) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
    return static_cast<size_t>(nombre);
  };
  // An element takes at least one byte for the length of its name and four for its identifier.
  const size_t nbRefs = lireNombre(1 + 4);
  AFichier.RefElements.reserve(nbRefs);
  for (size_t i = 0; i < nbRefs; ++i) {
    TypeRefElementFichierSfv ref;
    ref.Nom = AEncodeur.LireString(ptr, reste);
    ref.Ident = AEncodeur.LireInteger(ptr, reste);
    AFichier.RefElements.push_back(std::move(ref));
  }
  // An attribute takes at least one byte for its name's length, four for its kind and one for its
  // content's length.
  const size_t nbAttributs = lireNombre(1 + 4 + 1);
  AFichier.Attributs.reserve(nbAttributs);
  for (size_t i = 0; i < nbAttributs; ++i) {
    TypeAttributFichierSfv attribut;
    attribut.Nom = AEncodeur.LireString(ptr, reste);
    attribut.Valeur.Genre = AEncodeur.LireInteger(ptr, reste);
    attribut.Valeur.Contenu = AEncodeur.LireBytes(ptr, reste);
    AFichier.Attributs.push_back(std::move(attribut));
  }
  // Bytes left over mean that the content is not what the format describes, so it is refused like
  // a content that is too short.
  if (reste != 0) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  TrierParNomSfv(AFichier.RefElements);
  TrierParNomSfv(AFichier.Attributs);
}

}  // namespace

// Without AAvecValeur the result has the value's kind but an empty content, and must not be taken
// for the whole file: writing it back without setting the value would lose the value.
TypeFichierSfv TCacheFichiersSfv::Deserialiser(const TEncodeurDecodeurSfv& AEncodeur,
                                               std::span<const uint8_t> ABlob, bool AAvecValeur) {
  const uint8_t* ptr = ABlob.data();
  int64_t reste = static_cast<int64_t>(ABlob.size());
  TypeFichierSfv fichier;
  fichier.Valeur.Genre = AEncodeur.LireInteger(ptr, reste);
  if (AAvecValeur) {
    fichier.Valeur.Contenu = AEncodeur.LireBytes(ptr, reste);
  } else {
    const int64_t taille = AEncodeur.LireTaille(ptr, reste);
    // Checked before the pointer moves, since here the length is used for a jump and not for a
    // read that the decoder would check.
    if (taille < 0 || taille > reste) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
    ptr += taille;
    reste -= taille;
  }
  LireListesFichierSfv(AEncodeur, ptr, reste, fichier);
  return fichier;
}

// For a caller that has read the kind by itself; AListes must start at the element count, just
// behind the value.
TypeFichierSfv TCacheFichiersSfv::DeserialiserListes(const TEncodeurDecodeurSfv& AEncodeur, int32_t AGenre,
                                                     std::span<const uint8_t> AListes) {
  TypeFichierSfv fichier;
  fichier.Valeur.Genre = AGenre;
  LireListesFichierSfv(AEncodeur, AListes.data(), static_cast<int64_t>(AListes.size()), fichier);
  return fichier;
}

void TCachesValeursSfv::Oublier(StringView AChemin, int32_t ANiveauIsolation) {
  for (auto& element : FElements) element.Cache->Oublier(AChemin, ANiveauIsolation);
}

void TCachesValeursSfv::PurgerEntreesInactives(int64_t ATickcountMin) {
  for (auto& element : FElements) element.Cache->PurgerEntreesInactives(ATickcountMin);
}

// A class that was never registered raises; no cache is created on demand. The list is kept sorted
// by type_index, whose order may differ from one run to another, so nothing may depend on a
// cache's position in it.
TCustomCacheSfv& TCachesValeursSfv::GetCache(std::type_index AClasse) const {
  auto it = std::lower_bound(FElements.begin(), FElements.end(), AClasse,
                             [](const TypeElementListeCachesSfv& e, std::type_index c) { return e.Classe < c; });
  if (it == FElements.end() || it->Classe != AClasse)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return *it->Cache;
}

// Takes ownership of the cache and inserts it where the binary search of GetCache will look; a
// class already present raises.
void TCachesValeursSfv::AjouterCache(std::type_index AClasse, std::unique_ptr<TCustomCacheSfv> ACache) {
  auto it = std::lower_bound(FElements.begin(), FElements.end(), AClasse,
                             [](const TypeElementListeCachesSfv& e, std::type_index c) { return e.Classe < c; });
  if (it != FElements.end() && it->Classe == AClasse)
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_DoublonsNonAutorises));
  FElements.insert(it, TypeElementListeCachesSfv{AClasse, std::move(ACache)});
}

// --- file system ---

TSystemeFichiersVirtuel::TSystemeFichiersVirtuel(int32_t AIdentRacine) : FIdentRacine(AIdentRacine) {
  EnregistrerCache(typeid(TCacheSfv<TBytesSfv>), std::make_unique<TCacheTBytesSfv>());
  EnregistrerCache(typeid(TCacheSfv<String>), std::make_unique<TCacheStringSfv>());
  EnregistrerCache(typeid(TCacheSfv<int32_t>), std::make_unique<TCacheIntegerSfv>());
  EnregistrerCache(typeid(TCacheSfv<double>), std::make_unique<TCacheDoubleSfv>());
  EnregistrerCache(typeid(TCacheSfv<bool>), std::make_unique<TCacheBooleanSfv>());
  // The order must be that of PositionTypeSfv. The pointers stay good when another cache is
  // registered later, because the list moves the unique_ptr elements and not the caches they own.
  FCachesTypes = {&FCachesValeurs.GetCache(typeid(TCacheSfv<TBytesSfv>)),
                  &FCachesValeurs.GetCache(typeid(TCacheSfv<String>)),
                  &FCachesValeurs.GetCache(typeid(TCacheSfv<int32_t>)),
                  &FCachesValeurs.GetCache(typeid(TCacheSfv<double>)),
                  &FCachesValeurs.GetCache(typeid(TCacheSfv<bool>))};
}

TSystemeFichiersVirtuel::~TSystemeFichiersVirtuel() = default;

void TSystemeFichiersVirtuel::EnregistrerCache(std::type_index AClasse, std::unique_ptr<TCustomCacheSfv> ACache) {
  std::lock_guard verrou(FSectionCritique);
  FCachesValeurs.AjouterCache(AClasse, std::move(ACache));
}

// A change to one file can outdate its file entry, its decoded value and its attributes' values,
// which live in separate caches under the same path or below it, so both groups are told.
void TSystemeFichiersVirtuel::OublierCaches(StringView AChemin, int32_t ANiveau) {
  FCacheFichiers.Oublier(AChemin, ANiveau);
  FCachesValeurs.Oublier(AChemin, ANiveau);
}

// Finds the file's identifier through its parent, which is found in the same way up to the root,
// then reads the content. False means that a name is missing on the way or that the content is
// empty, which is how a deleted file reads. A valid entry in the cache is returned whole, with its
// value, even when AAvecValeur is false.
bool TSystemeFichiersVirtuel::TryGetFichier(StringView AChemin, int32_t ANiveau, bool AGarderEnCache,
                                            TypeFichierSfv& AFichier, int32_t& AIdent, int32_t& ARevision,
                                            bool AAvecValeur) {
  if (FCacheFichiers.TryGetValeur(AChemin, ANiveau, *this, AIdent, ARevision, AFichier)) return true;
  int32_t ident = FIdentRacine;
  if (!AChemin.empty()) {
    StringView parent, nom;
    SeparerCheminSfv(AChemin, parent, nom);
    // The parent kept in cache is searched where it stands: a folder of
    // many elements is not copied for each of them.
    TypeFichierSfv fichierParent;
    const TypeFichierSfv* enCache = FCacheFichiers.TrouverFichier(parent, ANiveau, *this);
    if (enCache == nullptr) {
      int32_t identParent = 0, revisionParent = 0;
      // The parent is kept whatever the caller asked for the file itself, so that reading its
      // other elements next does not decode it again.
      if (!TryGetFichier(parent, ANiveau, true, fichierParent, identParent, revisionParent)) return false;
      enCache = &fichierParent;
    }
    bool trouve = false;
    auto it = ChercherParNomSfv(enCache->RefElements, nom, trouve);
    if (!trouve) return false;
    ident = it->Ident;
  }
  // In the writer's view a value replaced is not read (an image of
  // megabytes), nor is a value read without keeping the file copied whole
  // first. Another thread's view may change between two reads: it reads
  // the whole content at once.
  if (ANiveau == 0 && (!AAvecValeur || !AGarderEnCache)) {
    if (!LireFichierParParties(ident, ANiveau, AAvecValeur, AFichier)) return false;
  } else {
    const TBytesSfv contenu = LireContenu(ident, ANiveau);
    if (contenu.empty()) return false;
    AFichier = TCacheFichiersSfv::Deserialiser(FEncodeur, contenu, AAvecValeur);
  }
  AIdent = ident;
  ARevision = GetRevision(ident, ANiveau);
  // A file read without its value never enters the cache, where a later reader would take it for
  // complete. No duplicate can arise here, since the lookup at the start found no entry or removed
  // an outdated one.
  if (AGarderEnCache && AAvecValeur) FCacheFichiers.SetValeur(AChemin, ANiveau, AIdent, ARevision, AFichier);
  return true;
}

// Reads the beginning, then only the parts wanted, so that listing the elements of a file with a
// large value does not load the value. It makes up to three reads that must see the same content,
// hence its use at level 0 only.
bool TSystemeFichiersVirtuel::LireFichierParParties(int32_t AIdent, int32_t ANiveau, bool AAvecValeur,
                                                    TypeFichierSfv& AFichier) {
  // Within a store's first block of 4 KiB: a small file comes whole.
  constexpr int64_t kOctetsPremiereLecture = 4000;
  int64_t taille = 0;
  const TBytesSfv debut = LirePartieContenu(AIdent, ANiveau, 0, kOctetsPremiereLecture, taille);
  if (debut.empty()) return false;
  // The first read brought the whole content, so it is decoded at once, the boundary case of
  // exactly 4000 bytes included.
  if (static_cast<int64_t>(debut.size()) == taille) {
    AFichier = TCacheFichiersSfv::Deserialiser(FEncodeur, debut, AAvecValeur);
    return true;
  }
  const uint8_t* ptr = debut.data();
  int64_t reste = static_cast<int64_t>(debut.size());
  const int32_t genre = FEncodeur.LireInteger(ptr, reste);
  const int64_t tailleValeur = FEncodeur.LireTaille(ptr, reste);
  // Checked against the whole content, as Deserialiser checks it.
  const int64_t apresTaille = ptr - debut.data();
  if (tailleValeur < 0 || tailleValeur > taille - apresTaille) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  int64_t tailleRelue = 0;
  // Asks for as many bytes as the whole content has, more than remain from there; the part
  // returned ends with the content.
  TypeFichierSfv fichier = TCacheFichiersSfv::DeserialiserListes(
      FEncodeur, genre, LirePartieContenu(AIdent, ANiveau, apresTaille + tailleValeur, taille, tailleRelue));
  if (AAvecValeur) fichier.Valeur.Contenu = LirePartieContenu(AIdent, ANiveau, apresTaille, tailleValeur, tailleRelue);
  // Assigned only once the parts have been read and decoded, so an exception before this leaves
  // the caller's file unchanged.
  AFichier = std::move(fichier);
  return true;
}

// Stores the file under its identifier and answers the new revision. With ASupprimerSiVide a file
// with nothing left is deleted instead, and its parent in turn if that leaves it empty.
// AMajEnPlace refreshes the file's cache entry and leaves the entries below it; otherwise they are
// forgotten too.
int32_t TSystemeFichiersVirtuel::EcrireFichier(StringView AChemin, int32_t ANiveau, const TypeFichierSfv& AFichier,
                                               int32_t AIdent, bool AGarderEnCache, bool ASupprimerSiVide,
                                               bool AMajEnPlace) {
  const bool supprime = ASupprimerSiVide && AFichier.EstVide();
  if (supprime) {
    // The parent's reference goes first, then the content. For the root there is no parent and
    // only the content is emptied, after which EstVide answers true.
    RetirerDuParent(AChemin, ANiveau);
    EcrireContenu(AIdent, ANiveau, {});
  } else {
    // Encoded where the store keeps it, without bytes of its own first.
    const int64_t taille = TCacheFichiersSfv::TailleSerialisee(FEncodeur, AFichier);
    EcrireContenuEncode(AIdent, ANiveau, taille, [&](uint8_t* AOctets) {
      TCacheFichiersSfv::SerialiserDans(FEncodeur, AFichier, AOctets, taille);
    });
  }
  // Read after the write, so that the cache entry made below carries the revision of what was just
  // stored; an older one would make the next lookup discard it.
  const int32_t revision = GetRevision(AIdent, ANiveau);
  const bool garde = AGarderEnCache && !supprime;
  if (garde && AMajEnPlace) {
    FCacheFichiers.MajFichier(AChemin, ANiveau, AIdent, revision, AFichier);
  } else {
    OublierCaches(AChemin, ANiveau);
    // SetValeur can be used safely against duplicates here because the path has just been
    // forgotten.
    if (garde) FCacheFichiers.SetValeur(AChemin, ANiveau, AIdent, revision, AFichier);
  }
  return revision;
}

// Creates the missing parents as well. Writing "/a/b" in an empty store writes b, then
// AjouterRefElement creates "/a" with a reference to b, then the root with a reference to "a". The
// root has its fixed identifier and no parent, which ends the chain.
void TSystemeFichiersVirtuel::CreerFichier(StringView AChemin, int32_t ANiveau, const TypeFichierSfv& AFichier,
                                           bool AGarderEnCache, int32_t& AIdent, int32_t& ARevision) {
  if (AChemin.empty()) {
    AIdent = FIdentRacine;
    ARevision = EcrireFichier(AChemin, ANiveau, AFichier, AIdent, AGarderEnCache, false, true);
    return;
  }
  StringView parent, nom;
  SeparerCheminSfv(AChemin, parent, nom);
  AIdent = NouvelIdent(ANiveau);
  // The content is written before the parent refers to it, so a failure in between leaves no
  // reference to an identifier without content.
  ARevision = EcrireFichier(AChemin, ANiveau, AFichier, AIdent, AGarderEnCache, false, true);
  AjouterRefElement(parent, ANiveau, nom, AIdent);
}

// Adds the element at its sorted place in an existing folder, or creates the folder with this
// single element. The recursion with CreerFichier climbs one level at a time.
void TSystemeFichiersVirtuel::AjouterRefElement(StringView AChemin, int32_t ANiveau, StringView ANom,
                                                int32_t AIdent) {
  TypeFichierSfv fichier;
  int32_t ident = 0, revision = 0;
  if (TryGetFichier(AChemin, ANiveau, true, fichier, ident, revision)) {
    bool trouve = false;
    auto it = ChercherParNomSfv(fichier.RefElements, ANom, trouve);
    fichier.RefElements.insert(it, TypeRefElementFichierSfv{String(ANom), AIdent});
    EcrireFichier(AChemin, ANiveau, fichier, ident, true, false, true);
  } else {
    fichier.RefElements.push_back(TypeRefElementFichierSfv{String(ANom), AIdent});
    CreerFichier(AChemin, ANiveau, fichier, true, ident, revision);
  }
}

void TSystemeFichiersVirtuel::SupprimerRefElement(StringView AChemin, int32_t ANiveau, StringView ANom) {
  TypeFichierSfv fichier;
  int32_t ident = 0, revision = 0;
  if (!TryGetFichier(AChemin, ANiveau, true, fichier, ident, revision)) return;
  bool trouve = false;
  auto it = ChercherParNomSfv(fichier.RefElements, ANom, trouve);
  if (!trouve) return;
  fichier.RefElements.erase(it);
  // Not kept in the cache, so EcrireFichier forgets the folder and the entries below it, which
  // covers the element just removed. Asking for deletion when empty makes the removal climb:
  // taking "/a/b" away from a "/a" that holds nothing else removes "/a" from the root too.
  EcrireFichier(AChemin, ANiveau, fichier, ident, false, true, false);
}

void TSystemeFichiersVirtuel::RetirerDuParent(StringView AChemin, int32_t ANiveau) {
  if (AChemin.empty()) return;
  StringView parent, nom;
  SeparerCheminSfv(AChemin, parent, nom);
  SupprimerRefElement(parent, ANiveau, nom);
}

void TSystemeFichiersVirtuel::SupprimerArborescence(StringView AChemin, int32_t ANiveau,
                                                    const TypeFichierSfv& AFichier, int32_t AIdent,
                                                    int AProfondeur) {
  if (AProfondeur > kProfondeurMaxArborescenceSfv) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  // Emptied before its elements are visited: in a tree damaged into a cycle, a reference back to
  // this identifier then reads as empty and is skipped. AFichier was decoded beforehand, so its
  // references are still at hand.
  EcrireContenu(AIdent, ANiveau, {});
  for (const auto& ref : AFichier.RefElements) {
    String cheminEnfant = String(AChemin) + u"/" + ref.Nom;
    TypeFichierSfv enfant;
    int32_t ident = 0, revision = 0;
    if (!FCacheFichiers.TryGetValeur(cheminEnfant, ANiveau, *this, ident, revision, enfant)) {
      const TBytesSfv contenu = LireContenu(ref.Ident, ANiveau);
      // An element without content has nothing below it to delete; its reference disappears with
      // the parent's content.
      if (contenu.empty()) continue;
      // Only its elements are needed.
      enfant = TCacheFichiersSfv::Deserialiser(FEncodeur, contenu, false);
    }
    SupprimerArborescence(cheminEnfant, ANiveau, enfant, ref.Ident, AProfondeur + 1);
  }
}

// AInfo is left as it was when the file does not exist. On success its lists are cleared first, so
// the caller may reuse one structure for several files.
bool TSystemeFichiersVirtuel::TryGetInfoFichier(StringView AChemin, TypeInfoFichierSfv& AInfo,
                                                bool AGarderEnCache) {
  std::lock_guard verrou(FSectionCritique);
  TypeFichierSfv fichier;
  int32_t ident = 0, revision = 0;
  if (!TryGetFichier(AChemin, GetNiveauIsolation(), AGarderEnCache, fichier, ident, revision)) return false;
  AInfo.InfoValeur = fichier.Valeur.GetInfo();
  AInfo.NomsElements.clear();
  for (const auto& ref : fichier.RefElements) AInfo.NomsElements.push_back(ref.Nom);
  AInfo.InfoAttributs.clear();
  for (const auto& attribut : fichier.Attributs) AInfo.InfoAttributs.push_back(attribut.GetInfo());
  return true;
}

// A path that does not exist is not an error. The subtree is emptied first and only then is the
// name taken out of the parent, which may delete that parent if it becomes empty.
void TSystemeFichiersVirtuel::SupprimerFichier(StringView AChemin) {
  std::lock_guard verrou(FSectionCritique);
  const int32_t niveau = GetNiveauIsolation();
  TypeFichierSfv fichier;
  int32_t ident = 0, revision = 0;
  if (!TryGetFichier(AChemin, niveau, false, fichier, ident, revision)) return;
  SupprimerArborescence(AChemin, niveau, fichier, ident, 0);
  RetirerDuParent(AChemin, niveau);
}

bool TSystemeFichiersVirtuel::EstVide() {
  TypeInfoFichierSfv info;
  // The root has no content until a first file is created, and loses it again when its last
  // element goes. TryGetInfoFichier takes the lock, so it is not taken here.
  return !TryGetInfoFichier(u"", info, true);
}

bool TSystemeFichiersVirtuel::TryGetValeurBrute(StringView AChemin, int32_t ANiveau, bool AGarderEnCache,
                                                TypeValeurSfv& AValeur, int32_t& AIdent, int32_t& ARevision) {
  StringView cheminFichier, nomAttribut;
  const bool estAttribut = SeparerCheminAttributSfv(AChemin, cheminFichier, nomAttribut);
  TypeFichierSfv fichier;
  if (!TryGetFichier(estAttribut ? cheminFichier : AChemin, ANiveau, AGarderEnCache, fichier, AIdent, ARevision))
    return false;
  if (!estAttribut) {
    // A file that only holds elements or attributes exists without a value: asking for its value
    // answers false, like a missing file.
    if (fichier.Valeur.EstVide()) return false;
    // fichier is a copy belonging to this call, so its content can be moved out without harming
    // the cache.
    AValeur = std::move(fichier.Valeur);
    return true;
  }
  bool trouve = false;
  auto it = ChercherParNomSfv(fichier.Attributs, nomAttribut, trouve);
  if (!trouve) return false;
  AValeur = std::move(it->Valeur);
  return true;
}

// Replaces or adds either the file's value or one attribute and leaves the rest of the file, its
// elements included, as stored. AIdent and ARevision are those of the file, also for an attribute,
// so each cached attribute value is checked against the revision of its file.
void TSystemeFichiersVirtuel::SetValeurBrute(StringView AChemin, int32_t ANiveau, TypeValeurSfv AValeur,
                                             bool AGarderEnCache, int32_t& AIdent, int32_t& ARevision) {
  StringView cheminFichier, nomAttribut;
  const bool estAttribut = SeparerCheminAttributSfv(AChemin, cheminFichier, nomAttribut);
  if (!estAttribut) cheminFichier = AChemin;
  // The file's value is replaced: only an attribute's change needs it read.
  TypeFichierSfv fichier;
  if (!TryGetFichier(cheminFichier, ANiveau, AGarderEnCache, fichier, AIdent, ARevision, estAttribut)) {
    fichier = TypeFichierSfv{};
    if (estAttribut)
      fichier.Attributs.push_back(TypeAttributFichierSfv{String(nomAttribut), std::move(AValeur)});
    else
      fichier.Valeur = std::move(AValeur);
    CreerFichier(cheminFichier, ANiveau, fichier, AGarderEnCache, AIdent, ARevision);
    return;
  }
  bool insere = false;
  if (estAttribut) {
    bool trouve = false;
    auto it = ChercherParNomSfv(fichier.Attributs, nomAttribut, trouve);
    if (trouve)
      it->Valeur = std::move(AValeur);
    else
      fichier.Attributs.insert(it, TypeAttributFichierSfv{String(nomAttribut), std::move(AValeur)});
    // Only a new attribute allows the update in place, because no decoded value of it can be
    // cached yet.
    insere = !trouve;
  } else {
    fichier.Valeur = std::move(AValeur);
  }
  // A replaced value must leave the value caches; an inserted one cannot be there.
  ARevision = EcrireFichier(cheminFichier, ANiveau, fichier, AIdent, AGarderEnCache, false, insere);
}

namespace {
// The position of T among the value types, as the constructor lists their caches.
template <ValeurTypeeSfv T>
constexpr size_t PositionTypeSfv() {
  // These numbers index FCachesTypes. CacheTypeSfv casts without a check, so a mismatch with the
  // constructor's list would treat one cache as another type.
  if constexpr (std::same_as<T, TBytesSfv>) return 0;
  else if constexpr (std::same_as<T, String>) return 1;
  else if constexpr (std::same_as<T, int32_t>) return 2;
  else if constexpr (std::same_as<T, double>) return 3;
  else return 4;
}

template <ValeurTypeeSfv T>
TCacheSfv<T>& CacheTypeSfv(const std::array<TCustomCacheSfv*, 5>& ACaches) {
  return static_cast<TCacheSfv<T>&>(*ACaches[PositionTypeSfv<T>()]);
}
}  // namespace

// Goes from the cheapest source to the dearest: the decoded value, then the file from the cache or
// the store. A stored value of another kind raises and does not answer false, which is kept for a
// value that is absent.
template <ValeurTypeeSfv T>
bool TSystemeFichiersVirtuel::TryLireValeur(StringView AChemin, T& AValeur, bool AGarderEnCache) {
  std::lock_guard verrou(FSectionCritique);
  const int32_t niveau = GetNiveauIsolation();
  TCacheSfv<T>& cache = CacheTypeSfv<T>(FCachesTypes);
  int32_t ident = 0, revision = 0;
  if (cache.TryGetValeur(AChemin, niveau, *this, ident, revision, AValeur)) return true;
  TypeValeurSfv brute;
  if (!TryGetValeurBrute(AChemin, niveau, AGarderEnCache, brute, ident, revision)) return false;
  if constexpr (std::same_as<T, TBytesSfv>) {
    // A byte array is its raw value's content: taken, not copied.
    ExigerGenreBytesSfv(brute);
    AValeur = std::move(brute.Contenu);
  } else {
    AValeur = cache.Deserialiser(FEncodeur, brute);
  }
  // The failed lookup above has removed any outdated entry, so SetValeur finds the place free.
  if (AGarderEnCache) cache.SetValeur(AChemin, niveau, ident, revision, AValeur);
  return true;
}

// For a value that must exist: absence raises here, where TryLireValeur answers false.
template <ValeurTypeeSfv T>
T TSystemeFichiersVirtuel::LireValeur(StringView AChemin, bool AGarderEnCache) {
  T valeur{};
  if (!TryLireValeur(AChemin, valeur, AGarderEnCache))
    throw EListError(ChargerChaineRessource(TextesBibliotheque_RS_ElementIntrouvable));
  return valeur;
}

// The value is encoded to its raw form and stored through SetValeurBrute, which also creates the
// file and its parents when needed. The typed cache is filled last, with the identifier and
// revision that the write produced.
template <ValeurTypeeSfv T>
void TSystemeFichiersVirtuel::EcrireValeur(StringView AChemin, const T& AValeur, bool AGarderEnCache) {
  std::lock_guard verrou(FSectionCritique);
  const int32_t niveau = GetNiveauIsolation();
  TCacheSfv<T>& cache = CacheTypeSfv<T>(FCachesTypes);
  int32_t ident = 0, revision = 0;
  SetValeurBrute(AChemin, niveau, cache.Serialiser(FEncodeur, AValeur), AGarderEnCache, ident, revision);
  // Replaces an entry left from a file deleted and created again since.
  if (AGarderEnCache) cache.MajValeur(AChemin, niveau, ident, revision, AValeur);
}

void TSystemeFichiersVirtuel::EcrireValeur(StringView AChemin, TBytesSfv&& AValeur, bool AGarderEnCache) {
  // The cache keeps a copy of its own.
  if (AGarderEnCache) {
    // The type is named to select the template taking a const reference. It takes the lock itself,
    // so it is called before this method does.
    EcrireValeur<TBytesSfv>(AChemin, AValeur, true);
    return;
  }
  std::lock_guard verrou(FSectionCritique);
  const int32_t niveau = GetNiveauIsolation();
  int32_t ident = 0, revision = 0;
  SetValeurBrute(AChemin, niveau, TypeValeurSfv{kGenreSfvBytes, std::move(AValeur)}, false, ident, revision);
}

// The version for a store that cannot read a part by itself: it reads the whole and cuts. The
// bounds are clamped, never refused: from a content of 10 bytes, 5 bytes asked at 8 give the last
// 2, and a start past the end gives none. ATaille is the size of the whole content in each case.
TBytesSfv TSousSystemeSfv::LirePartieContenu(int32_t AIdent, int32_t ANiveauIsolation, int64_t ADebut,
                                             int64_t AOctets, int64_t& ATaille) {
  TBytesSfv contenu = LireContenu(AIdent, ANiveauIsolation);
  ATaille = static_cast<int64_t>(contenu.size());
  const int64_t debut = std::clamp<int64_t>(ADebut, 0, ATaille);
  const int64_t octets = std::clamp<int64_t>(AOctets, 0, ATaille - debut);
  return TBytesSfv(contenu.begin() + debut, contenu.begin() + debut + octets);
}

// The version for a store without direct access to its blocks: the content is encoded into a
// buffer, then written as usual. For a size of 0 AEcrire is not called and an empty content is
// written.
void TSousSystemeSfv::EcrireContenuEncode(int32_t AIdent, int32_t ANiveauIsolation, int64_t AOctets,
                                          const std::function<void(uint8_t*)>& AEcrire) {
  TBytesSfv contenu(static_cast<size_t>(AOctets));
  if (AOctets > 0) AEcrire(contenu.data());
  EcrireContenu(AIdent, ANiveauIsolation, contenu);
}

void TSystemeFichiersVirtuel::PurgerCaches(int64_t ADelaiInactivite) {
  std::lock_guard verrou(FSectionCritique);
  // The delay becomes a limit in ticks: at tick 100000 with a delay of 60000, entries stamped
  // before 40000 are dropped. A delay of 0 empties the caches, including entries stamped at this
  // very tick.
  const int64_t tickMin = ADelaiInactivite == 0 ? std::numeric_limits<int64_t>::max()
                                                : TCustomCacheSfv::TickcountCourant() - ADelaiInactivite;
  FCacheFichiers.PurgerEntreesInactives(tickMin);
  FCachesValeurs.PurgerEntreesInactives(tickMin);
}

// The template members are defined in this file, so the five types of ValeurTypeeSfv are
// instantiated here for the other files. A further type also needs its cache in the constructor
// and its place in PositionTypeSfv.
#define QL_INSTANCIER_VALEUR_SFV(T)                                                       \
  template bool TSystemeFichiersVirtuel::TryLireValeur<T>(StringView, T&, bool);           \
  template T TSystemeFichiersVirtuel::LireValeur<T>(StringView, bool);                    \
  template void TSystemeFichiersVirtuel::EcrireValeur<T>(StringView, const T&, bool);
QL_INSTANCIER_VALEUR_SFV(TBytesSfv)
QL_INSTANCIER_VALEUR_SFV(String)
QL_INSTANCIER_VALEUR_SFV(int32_t)
QL_INSTANCIER_VALEUR_SFV(double)
QL_INSTANCIER_VALEUR_SFV(bool)
#undef QL_INSTANCIER_VALEUR_SFV

}  // namespace ql
