// A tree of small named files laid over a store that only knows numbered
// contents. Each file holds an optional typed value, sorted child references
// (name and identifier) and sorted named attributes; it is stored encoded
// under its own identifier, the root under a fixed one. Values are addressed
// by path: "/a/b" is a file's own value, "/a/@x" the attribute x of /a and
// "/@x" an attribute of the root. Decoded files and typed values are cached
// per path and isolation level, each entry dropped as soon as the store
// answers another revision for the identifier it came from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <typeindex>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/EncodeurDecodeurSfv.h"

namespace ql {

QL_RESOURCESTRING(SystemeFichiersVirtuel_RS_NomCheminMalForme, u"Nom de chemin mal formé.")

using TBytesSfv = std::vector<uint8_t>;

// Value kinds (Genre) and the bytes of their content.
inline constexpr int32_t kGenreSfvAucun = 0;    // empty
inline constexpr int32_t kGenreSfvBytes = 1;    // the bytes themselves
inline constexpr int32_t kGenreSfvString = 2;   // UTF-8
inline constexpr int32_t kGenreSfvInteger = 3;  // 4 bytes, little-endian
inline constexpr int32_t kGenreSfvDouble = 4;   // 8 bytes, IEEE 754, little-endian
inline constexpr int32_t kGenreSfvBoolean = 5;  // 1 byte, 0 or 1

struct TypeInfoValeurSfv {
  int32_t Genre = 0;
  int64_t TailleContenu = 0;
  bool operator==(const TypeInfoValeurSfv&) const = default;
};

struct TypeValeurSfv {
  int32_t Genre = kGenreSfvAucun;
  TBytesSfv Contenu;
  bool EstVide() const { return Genre == kGenreSfvAucun; }
  TypeInfoValeurSfv GetInfo() const { return {Genre, static_cast<int64_t>(Contenu.size())}; }
  bool operator==(const TypeValeurSfv&) const = default;
};

struct TypeRefElementFichierSfv {
  String Nom;
  int32_t Ident = 0;
  bool operator==(const TypeRefElementFichierSfv&) const = default;
};

struct TypeInfoAttributFichierSfv {
  String Nom;
  TypeInfoValeurSfv InfoValeur;
  bool operator==(const TypeInfoAttributFichierSfv&) const = default;
};

struct TypeAttributFichierSfv {
  String Nom;
  TypeValeurSfv Valeur;
  TypeInfoAttributFichierSfv GetInfo() const { return {Nom, Valeur.GetInfo()}; }
  bool operator==(const TypeAttributFichierSfv&) const = default;
};

struct TypeFichierSfv {
  TypeValeurSfv Valeur;
  std::vector<TypeRefElementFichierSfv> RefElements;  // sorted by name
  std::vector<TypeAttributFichierSfv> Attributs;      // sorted by name
  bool EstVide() const { return Valeur.EstVide() && RefElements.empty() && Attributs.empty(); }
  bool operator==(const TypeFichierSfv&) const = default;
};

struct TypeInfoFichierSfv {
  TypeInfoValeurSfv InfoValeur;
  std::vector<String> NomsElements;
  std::vector<TypeInfoAttributFichierSfv> InfoAttributs;
};

struct TypeEntreeCacheSfv {
  String Chemin;
  int32_t NiveauIsolation = 0;
  int32_t Ident = 0;
  int32_t Revision = 0;
  int64_t TickcountDernierAcces = 0;  // when stored or last updated; reads leave it

  static TypeEntreeCacheSfv Create(StringView AChemin, int32_t ANiveauIsolation);
  // Same level, and the path begins with AChemin followed by "/".
  bool SousCheminDe(StringView AChemin, int32_t ANiveauIsolation) const;
};

// The order of names in a file and of cache paths: the user's locale,
// case-sensitive. Child references and attributes by Nom, cache entries by
// level then path.
int ComparerNomsSfv(StringView A, StringView B);
int ComparerEntreesCachesSfv(const TypeEntreeCacheSfv& A, const TypeEntreeCacheSfv& B);

// The store below the file system: one byte string (empty: absent) and one
// revision per identifier, and the isolation level of the calling thread.
class TSousSystemeSfv {
 public:
  virtual ~TSousSystemeSfv() = default;
  virtual int32_t GetNiveauIsolation() { return 0; }
  virtual TBytesSfv LireContenu(int32_t AIdent, int32_t ANiveauIsolation) = 0;
  // The content's bytes from ADebut on, AOctets of them at most (fewer at
  // its end, none past it), and its whole size in ATaille (0: absent): by
  // default cut from the whole content; a store may read only that part.
  virtual TBytesSfv LirePartieContenu(int32_t AIdent, int32_t ANiveauIsolation, int64_t ADebut, int64_t AOctets,
                                      int64_t& ATaille);
  // An empty content deletes the identifier's content.
  virtual void EcrireContenu(int32_t AIdent, int32_t ANiveauIsolation, std::span<const uint8_t> AContenu) = 0;
  // The same for a content of AOctets bytes that AEcrire writes, whole,
  // where it is told: by default into bytes of its own, then given to
  // EcrireContenu; a store may have it written straight where it keeps it.
  virtual void EcrireContenuEncode(int32_t AIdent, int32_t ANiveauIsolation, int64_t AOctets,
                                   const std::function<void(uint8_t*)>& AEcrire);
  virtual int32_t GetRevision(int32_t AIdent, int32_t ANiveauIsolation) = 0;
  virtual int32_t NouvelIdent(int32_t ANiveauIsolation) = 0;
};

// Entries sorted by (level, path) in the order of ComparerEntreesCachesSfv,
// which the walk over an entry's sub-paths follows. Beside them, an exact
// index of (level, path) answers the lookup of a path spelled as it was
// stored without comparing in that order; another spelling the order takes
// as the same path is found by binary search, as a new entry's place is.
class TCustomCacheSfv {
 public:
  TCustomCacheSfv();
  virtual ~TCustomCacheSfv();
  TCustomCacheSfv(const TCustomCacheSfv&) = delete;
  TCustomCacheSfv& operator=(const TCustomCacheSfv&) = delete;
  // Removes the entry of AChemin and the run of its sub-paths that follows it.
  void Oublier(StringView AChemin, int32_t ANiveauIsolation);
  // INT64_MAX removes every entry; otherwise those stored before ATickcountMin.
  void PurgerEntreesInactives(int64_t ATickcountMin);
  size_t NbEntrees() const { return FEntreesCache.size(); }
  // The system's tick count in ms, which entries record.
  static int64_t TickcountCourant();

 protected:
  virtual void SupprimerEntrees(size_t APremier, size_t ANombre);
  // The position of (level, path), or where it would be inserted.
  bool Chercher(StringView AChemin, int32_t ANiveauIsolation, size_t& AIndice) const;
  // Places AEntree at AIndice, where Chercher would insert it.
  void InsererEntree(size_t AIndice, TypeEntreeCacheSfv AEntree);

  // An entry's level and path change only through InsererEntree and
  // SupprimerEntrees, which keep the index.
  std::vector<TypeEntreeCacheSfv> FEntreesCache;

 private:
  struct TIndexExactSfv;
  // The position of each entry, by level and path as stored.
  std::unique_ptr<TIndexExactSfv> FIndex;
};

template <class T>
class TCacheSfv_ : public TCustomCacheSfv {
 public:
  // A valid entry answers its identifier, revision and a copy of its value;
  // an entry whose identifier has another revision in the store is removed.
  bool TryGetValeur(StringView AChemin, int32_t ANiveauIsolation, TSousSystemeSfv& ASousSysteme, int32_t& AIdent,
                    int32_t& ARevision, T& AValeur);
  // Inserts; an entry already present raises "Doublons non autorisés".
  void SetValeur(StringView AChemin, int32_t ANiveauIsolation, int32_t AIdent, int32_t ARevision, const T& AValeur);
  // Replaces the entry's revision, tick count and value, or inserts it.
  void MajValeur(StringView AChemin, int32_t ANiveauIsolation, int32_t AIdent, int32_t ARevision, const T& AValeur);

 protected:
  void SupprimerEntrees(size_t APremier, size_t ANombre) override;

  std::vector<T> FValeurs;  // FValeurs[i] belongs to FEntreesCache[i]
};

template <class T>
class TCacheSfv : public TCacheSfv_<T> {
 public:
  virtual TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const T& AValeur) = 0;
  // A value of another kind or content length raises "Erreur d'encodage.".
  virtual T Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) = 0;
};

class TCacheTBytesSfv : public TCacheSfv<TBytesSfv> {
 public:
  TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const TBytesSfv& AValeur) override;
  TBytesSfv Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) override;
};
class TCacheStringSfv : public TCacheSfv<String> {
 public:
  TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const String& AValeur) override;
  String Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) override;
};
class TCacheIntegerSfv : public TCacheSfv<int32_t> {
 public:
  TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const int32_t& AValeur) override;
  int32_t Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) override;
};
class TCacheDoubleSfv : public TCacheSfv<double> {
 public:
  TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const double& AValeur) override;
  double Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) override;
};
class TCacheBooleanSfv : public TCacheSfv<bool> {
 public:
  TypeValeurSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const bool& AValeur) override;
  bool Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeValeurSfv& AValeur) override;
};

class TCacheFichiersSfv : public TCacheSfv_<TypeFichierSfv> {
 public:
  // The encoded form: value (Genre, Contenu), child count and (Nom, Ident)
  // each, attribute count and (Nom, Genre, Contenu) each.
  static TBytesSfv Serialiser(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier);
  // Its exact size, and the form written into that many bytes at AOctets.
  static int64_t TailleSerialisee(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier);
  static void SerialiserDans(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierSfv& AFichier, uint8_t* AOctets,
                             int64_t ATaille);
  // Raises "Erreur d'encodage." for bytes that do not decode exactly; the
  // lists come back sorted whatever their order in the bytes. Without
  // AAvecValeur the value's bytes are checked and skipped, its content left
  // empty: for a caller that replaces the value or needs only the lists.
  static TypeFichierSfv Deserialiser(const TEncodeurDecodeurSfv& AEncodeur, std::span<const uint8_t> ABlob,
                                     bool AAvecValeur = true);
  // The same without the value's content, from its kind and the bytes that
  // follow the value (the two lists).
  static TypeFichierSfv DeserialiserListes(const TEncodeurDecodeurSfv& AEncodeur, int32_t AGenre,
                                           std::span<const uint8_t> AListes);
  void MajFichier(StringView AChemin, int32_t ANiveauIsolation, int32_t AIdent, int32_t ARevision,
                  const TypeFichierSfv& AFichier) {
    MajValeur(AChemin, ANiveauIsolation, AIdent, ARevision, AFichier);
  }
  // TryGetValeur without a copy: the valid entry's file, until the cache
  // changes; nullptr without one.
  const TypeFichierSfv* TrouverFichier(StringView AChemin, int32_t ANiveauIsolation, TSousSystemeSfv& ASousSysteme);
};

// The typed caches, by class; owns them.
class TCachesValeursSfv {
 public:
  void Oublier(StringView AChemin, int32_t ANiveauIsolation);
  void PurgerEntreesInactives(int64_t ATickcountMin);
  // Raises "Élément introuvable" for a class not registered.
  TCustomCacheSfv& GetCache(std::type_index AClasse) const;
  // Raises "Doublons non autorisés" for a class already registered.
  void AjouterCache(std::type_index AClasse, std::unique_ptr<TCustomCacheSfv> ACache);

 private:
  struct TypeElementListeCachesSfv {
    std::type_index Classe;
    std::unique_ptr<TCustomCacheSfv> Cache;
  };
  std::vector<TypeElementListeCachesSfv> FElements;  // sorted by class
};

// One of TBytesSfv, String, int32_t, double, bool.
template <class T>
concept ValeurTypeeSfv = std::same_as<T, TBytesSfv> || std::same_as<T, String> || std::same_as<T, int32_t> ||
                         std::same_as<T, double> || std::same_as<T, bool>;

class TSystemeFichiersVirtuel : public TSousSystemeSfv {
 public:
  explicit TSystemeFichiersVirtuel(int32_t AIdentRacine);
  ~TSystemeFichiersVirtuel() override;

  bool TryGetInfoFichier(StringView AChemin, TypeInfoFichierSfv& AInfo, bool AGarderEnCache);
  // Deletes the file, its descendants and its reference in its parent.
  void SupprimerFichier(StringView AChemin);
  // True while the root file is absent.
  bool EstVide();

  template <ValeurTypeeSfv T>
  bool TryLireValeur(StringView AChemin, T& AValeur, bool AGarderEnCache);
  // Raises "Élément introuvable" when absent.
  template <ValeurTypeeSfv T>
  T LireValeur(StringView AChemin, bool AGarderEnCache);
  template <ValeurTypeeSfv T>
  void EcrireValeur(StringView AChemin, const T& AValeur, bool AGarderEnCache);
  // The same for bytes the caller gives up: kept out of the cache, they
  // become the file's value without a copy.
  void EcrireValeur(StringView AChemin, TBytesSfv&& AValeur, bool AGarderEnCache);

  // Drops the cache entries stored more than ADelaiInactivite ms ago; 0 all.
  void PurgerCaches(int64_t ADelaiInactivite);
  void EnregistrerCache(std::type_index AClasse, std::unique_ptr<TCustomCacheSfv> ACache);

 protected:
  int32_t IdentRacine() const { return FIdentRacine; }

 private:
  // Without AAvecValeur a file read from the store comes without its
  // value's content (Deserialiser) and is not kept in cache.
  bool TryGetFichier(StringView AChemin, int32_t ANiveau, bool AGarderEnCache, TypeFichierSfv& AFichier,
                     int32_t& AIdent, int32_t& ARevision, bool AAvecValeur = true);
  // AIdent's file, read in parts: a small one whole, a larger one as its
  // value's kind and size, the lists after the value, then the value itself
  // only when AAvecValeur; false when AIdent has no content.
  bool LireFichierParParties(int32_t AIdent, int32_t ANiveau, bool AAvecValeur, TypeFichierSfv& AFichier);
  int32_t EcrireFichier(StringView AChemin, int32_t ANiveau, const TypeFichierSfv& AFichier, int32_t AIdent,
                        bool AGarderEnCache, bool ASupprimerSiVide, bool AMajEnPlace);
  void CreerFichier(StringView AChemin, int32_t ANiveau, const TypeFichierSfv& AFichier, bool AGarderEnCache,
                    int32_t& AIdent, int32_t& ARevision);
  void AjouterRefElement(StringView AChemin, int32_t ANiveau, StringView ANom, int32_t AIdent);
  void SupprimerRefElement(StringView AChemin, int32_t ANiveau, StringView ANom);
  void RetirerDuParent(StringView AChemin, int32_t ANiveau);
  void SupprimerArborescence(StringView AChemin, int32_t ANiveau, const TypeFichierSfv& AFichier, int32_t AIdent,
                             int AProfondeur);
  void OublierCaches(StringView AChemin, int32_t ANiveau);
  bool TryGetValeurBrute(StringView AChemin, int32_t ANiveau, bool AGarderEnCache, TypeValeurSfv& AValeur,
                         int32_t& AIdent, int32_t& ARevision);
  void SetValeurBrute(StringView AChemin, int32_t ANiveau, TypeValeurSfv AValeur, bool AGarderEnCache,
                      int32_t& AIdent, int32_t& ARevision);

  int32_t FIdentRacine;
  TEncodeurDecodeurSfv FEncodeur;
  TCacheFichiersSfv FCacheFichiers;
  TCachesValeursSfv FCachesValeurs;
  // The caches of the five value types, registered by the constructor and
  // never replaced, by the position of the type in ValeurTypeeSfv.
  std::array<TCustomCacheSfv*, 5> FCachesTypes{};
  std::recursive_mutex FSectionCritique;
};

}  // namespace ql
