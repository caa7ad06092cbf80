// Property trees: named, typed values addressed by dotted paths ("A.B.C"),
// the in-memory form of small settings (column layouts, saved formats,
// options), and the base of the savers that store a whole tree.
//
// A tree belongs to one owner and one thread; it has no lock. Names compare
// without regard to case; each level is kept in name order.
//
// Values travel as TypeValeurProp records. A record made by conversion is
// transient: its sub-tree or blob passes to whoever stores it (or is freed
// by Finaliser). A record read from a tree is owned by the tree: its reader
// must not finalise it, and it stays valid only while the tree is unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/base/ListeChaines.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(SauvegardeurProprietes_RS_SeparateurMalPlace_SS, u"Séparateur \"%s\" mal placé dans \"%s\"")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_TypeMismatch_DD, u"Type mismatch : %d attendu %d trouvé")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, u"Propriété non trouvée : %s")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_IndexHorsLimites_D, u"Index propriété hors limites (%d)")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalideEcriture_DD,
                  u"Path invalide : sous-propriete de type %d et non %d (tvProprietes)")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalideLecture_DD,
                  u"Path invalide : sous-propriété de type %d et non %d (tvProprietes)")
QL_RESOURCESTRING(SauvegardeurProprietes_RS_SousArbreDejaRange,
                  u"Sous-arbre de propriétés déjà rangé dans un arbre : il ne peut l'être sous un second chemin")

QL_DECLARER_EXCEPTION(EExceptionPropriete, Exception)
QL_DECLARER_EXCEPTION(EExceptionProprieteTypeMismatch, EExceptionPropriete)
QL_DECLARER_EXCEPTION(EExceptionProprieteInexistante, EExceptionPropriete)
QL_DECLARER_EXCEPTION(EExceptionProprietePathInvalide, EExceptionPropriete)
// The base of the savers' errors.
QL_DECLARER_EXCEPTION(EExceptionSauvegardeur, EExceptionPropriete)

class TProprietes : public TObject {
  QL_CLASSE(TProprietes, TObject)

 public:
  // The kinds of values; the numbers are stored in files and shown in
  // messages.
  enum TypeTypeProp : uint8_t {
    tvInteger, tvCardinal, tvInt64, tvDouble, tvString, tvBoolean, tvProprietes, tvSet, tvBlob, tvTDateTime,
  };

  // A set of up to 256 elements: bit b of byte i is element 8 × i + b.
  using TypeByteSet = std::array<uint8_t, 32>;

  // One value. The conversions from C++ values make transient values; the
  // conversions to them check the kind and raise
  // EExceptionProprieteTypeMismatch when it differs. TDateTime is a double
  // in C++, so its two conversions are named (DepuisDateTime, EnDateTime).
  struct TypeValeurProp {
    std::string VString;  // the text of a tvString value, in UTF-8
    // True for a value owned by a holder in a tree, false for a transient one.
    bool SeraFinalise = false;
    TypeTypeProp TypeProp = tvInteger;
    union {
      int32_t VInteger;
      uint32_t VCardinal;
      int64_t VInt64;
      double VDouble;
      TDateTime VTDateTime;
      bool VBoolean;
      TProprietes* VProprietes;
      TypeByteSet VSet{};
      struct {
        uint8_t* VBuffer;  // nil for an empty blob
        int32_t VTaille;
      };
    };

    TypeValeurProp() = default;
    TypeValeurProp(int32_t AValeur);
    TypeValeurProp(uint32_t AValeur);
    TypeValeurProp(int64_t AValeur);
    TypeValeurProp(double AValeur);
    TypeValeurProp(const String& AValeur);
    TypeValeurProp(StringView AValeur);
    TypeValeurProp(const char16_t* AValeur);
    TypeValeurProp(bool AValeur);
    // The transient value takes AValeur over.
    TypeValeurProp(TProprietes* AValeur);
    // Any other pointer would silently become a Boolean.
    template <class T>
    TypeValeurProp(T*) = delete;
    static TypeValeurProp DepuisDateTime(TDateTime AValeur);

    operator int32_t() const;
    operator uint32_t() const;
    operator int64_t() const;
    operator double() const;
    operator String() const;
    operator bool() const;
    // The sub-tree, still owned by the value.
    operator TProprietes*() const;
    operator TypeByteSet() const;
    TDateTime EnDateTime() const;

    // Frees the sub-tree of a tvProprietes value (the reference becomes nil)
    // or the bytes of a tvBlob value (nil, length 0).
    void Finaliser();

    // False for different kinds (both operands left as they are). For the
    // same kind: Double within max(1e-12 × the smaller magnitude, 1e-12),
    // strings by the user's locale (case-sensitive), sub-trees by identity,
    // blobs by their bytes, the rest exactly; then each transient operand is
    // finalised (it is consumed).
    friend bool operator==(TypeValeurProp A, TypeValeurProp B);

    // Raises EExceptionProprieteTypeMismatch when the kind is not AAttendu.
    void VerifierType(TypeTypeProp AAttendu) const;
  };

  // The holder of one value in a tree: its value is owned (SeraFinalise
  // true) and finalised with the holder.
  class TValeurProp : public TObject {
    QL_CLASSE(TValeurProp, TObject)

   public:
    // A transient value is taken as it is; an owned one is copied, a blob
    // with its own copy of the bytes. An owned sub-tree is refused
    // (EExceptionPropriete): one tree cannot sit under two paths.
    explicit TValeurProp(const TypeValeurProp& AVal);
    TValeurProp(const TValeurProp&) = delete;
    TValeurProp& operator=(const TValeurProp&) = delete;
    ~TValeurProp() override;

    // A tvSet value: 32 zero bytes receiving the first ATaille (0 to 32)
    // bytes of ASet.
    static std::unique_ptr<TValeurProp> CreateSet(int32_t ATaille, const void* ASet);
    // A tvBlob value with its own copy of ATaille bytes.
    static std::unique_ptr<TValeurProp> CreateBlob(const void* ABuffer, int32_t ATaille);
    static std::unique_ptr<TValeurProp> CreateBlobVide();

    const TypeValeurProp& Valeur() const { return FValeur; }

   private:
    TValeurProp() = default;

    TypeValeurProp FValeur;
  };

  enum TypeSensLiaison : uint8_t { sLire, sEcrire };

  // One leaf met by the enumeration: its full dotted path and its value
  // (owned by the tree).
  struct TypeCoupleEnumere {
    String PathProp;
    TypeValeurProp ValeurProp;
  };

  // Walks the leaves depth first, in name order at each level; empty
  // sub-trees yield nothing. The tree must not change during the walk.
  //
  //   for (auto e = props.GetEnumerator(); e.MoveNext();) Use(e.Current());
  class TEnumerateurProprietes {
   public:
    TEnumerateurProprietes(const TProprietes& AProps, String APrefixe);

    bool MoveNext();
    TypeCoupleEnumere Current() const;

    const TProprietes& Props() const { return *FProps; }
    // The position at this level, -1 before the first.
    int32_t Indice() const { return FIndice; }
    // The dotted path of the tree walked, empty at the top.
    const String& Prefixe() const { return FPrefixe; }

   private:
    const TProprietes* FProps;
    int32_t FIndice = -1;
    String FPrefixe;
    std::unique_ptr<TEnumerateurProprietes> FEnfant;  // the sub-tree being walked
  };

  TProprietes();
  TProprietes(const TProprietes&) = delete;
  TProprietes& operator=(const TProprietes&) = delete;
  ~TProprietes() override;

  // ---- Writing ----

  // Stores AValeur at the path, creating the missing sub-trees. AModifiable
  // replaces an existing value; otherwise an existing name raises the
  // string list's duplicate error. A value that cannot be stored is freed.
  void SetValeur(StringView APathProp, std::unique_ptr<TValeurProp> AValeur, bool AModifiable);
  // A new holder of AVal, refusing an existing name.
  void Ajouter(StringView APathProp, const TypeValeurProp& AVal);
  // A new holder of AVal, replacing an existing value.
  void Affecter(StringView APathProp, const TypeValeurProp& AVal);
  // A set of ATaille (0 to 32) bytes; a copy of a memory block.
  void AjouterSet(StringView APathProp, const void* ASet, int32_t ATaille);
  void AjouterBlob(StringView APathProp, const void* ABuffer, int32_t ATaille);

  // ---- Reading ----

  // The value at the path converted to the default's type (kind checked), or
  // the default when there is none.
  int32_t Get(StringView APathProp, int32_t ADefault) const;
  String Get(StringView APathProp, const String& ADefault) const;
  String Get(StringView APathProp, const char16_t* ADefault) const;
  bool Get(StringView APathProp, bool ADefault) const;
  // True when a value exists: its first ATaille (0 to 32) bytes go to ASet.
  bool GetSet(StringView APathProp, void* ASet, int32_t ATaille) const;
  // A copy of the blob's bytes; empty when there is no value.
  std::vector<uint8_t> GetBlob(StringView APathProp) const;
  // The value, owned by the tree; EExceptionProprieteInexistante when absent.
  TypeValeurProp GetAvecException(StringView APathProp) const;
  // False also when an inner name of the path holds a value that is no
  // sub-tree.
  bool ProprieteExiste(StringView APathProp) const;
  // The number of names at the first level.
  int32_t NbProprietes() const;
  // The first-level entry of that number, in name order.
  void GetPropNumero(int32_t ANumero, String& ANom, TypeValeurProp& AValeur) const;
  TEnumerateurProprietes GetEnumerator() const;

  // ---- Binding a variable ----
  // sLire: the variable receives the value when there is one (kind checked);
  // sEcrire: its value is added with Ajouter.

  void Lier(StringView APathProp, int32_t& AVariable, TypeSensLiaison AMode);
  void Lier(StringView APathProp, uint32_t& AVariable, TypeSensLiaison AMode);
  void Lier(StringView APathProp, int64_t& AVariable, TypeSensLiaison AMode);
  void Lier(StringView APathProp, double& AVariable, TypeSensLiaison AMode);
  void LierDateTime(StringView APathProp, TDateTime& AVariable, TypeSensLiaison AMode);
  void Lier(StringView APathProp, String& AVariable, TypeSensLiaison AMode);
  void Lier(StringView APathProp, bool& AVariable, TypeSensLiaison AMode);
  // An enumeration one byte wide, stored as a tvInteger; reading takes the
  // low byte of the stored 32 bits without a kind check.
  template <class E>
  void LierEnum(StringView APathProp, E& AVariable, TypeSensLiaison AMode) {
    static_assert(std::is_enum_v<E> && sizeof(E) == 1, "an enumeration one byte wide");
    uint8_t octet = static_cast<uint8_t>(AVariable);
    LierOctet(APathProp, octet, AMode);
    AVariable = static_cast<E>(octet);
  }
  void LierSet(StringView APathProp, void* ASet, int32_t ATaille, TypeSensLiaison AMode);

  // ---- Removing ----

  // True when a value was removed. With ASupprimerPropsVide, the sub-trees
  // the removal leaves empty go too, at every level of the path.
  bool Supprimer(StringView APathProp, bool ASupprimerPropsVide);
  // Frees every value (and so every sub-tree).
  void Vider();

 private:
  TValeurProp* Detenteur(int32_t AIndice) const;
  void Stocker(StringView AChemin, std::unique_ptr<TValeurProp> AValeur, bool AModifiable);
  // The value at the path, owned by the tree; nil when there is none. An
  // inner name holding no sub-tree raises EExceptionProprietePathInvalide
  // unless ATolererFeuille, which answers nil.
  const TypeValeurProp* Chercher(StringView AChemin, StringView ACheminComplet, bool ATolererFeuille) const;
  bool SupprimerChemin(StringView AChemin, StringView ACheminComplet, bool ASupprimerPropsVide);
  template <class T>
  void LierValeur(StringView APathProp, T& AVariable, TypeSensLiaison AMode);
  void LierOctet(StringView APathProp, uint8_t& AVariable, TypeSensLiaison AMode);

  TStringList FProps;  // first-level names, objects the owned TValeurProp holders
};

// The saver of a tree on its own medium (binary stream, XML...).
class TSauvegardeur : public TObject {
  QL_CLASSE(TSauvegardeur, TObject)

 public:
  // Fills AProps from the medium; answers what the saver defines (the
  // binary store: the number of entries skipped).
  virtual int32_t Lire(TProprietes& AProps) = 0;
  // Writes the tree; nil writes nothing.
  virtual void Ecrire(const TProprietes* AProps) = 0;
  // Goes back to the start of the medium.
  virtual void Rewind() = 0;
};

}  // namespace ql
