// Serializable parameters: a named holder of one value of a simple type
// (Boolean, byte, byte array, Cardinal, date-time, Double, Int64, Integer,
// array of Integer, string), which also says whether it releases its value.
//
// TCustomParametre is the common base; each typed class is a
// TParametreValeur over the value methods of its type and its own interface:
//
//   struct IParametreString : virtual ICustomParametre { ... GetValeur, SetValeur };
//   class TParametreString : public TParametreValeur<TMethodesString, IParametreString> {
//     QL_CLASSE(TParametreString, TCustomParametre)
//    public:
//     using TParametreValeur::TParametreValeur;
//   };
//
// Each parameter class's metadata entry is linked with its value type's entry
// in both directions (IAvecMetaInfoTypeDonnee on the class's entry,
// IAvecClasseParametre on the value type's), so that code holding only a
// value type can find the parameter class that wraps it and create one.
#pragma once

#include <type_traits>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct ICustomParametre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}");

  virtual String GetNom() = 0;
  virtual void SetNom(StringView ANom) = 0;
  virtual bool GetLibererValeur() = 0;
  virtual void SetLibererValeur(bool ALibererValeur) = 0;
  // Copies the name and the flag of ASource, then its value read through the
  // typed interface of this parameter's kind. A source of another kind
  // raises EInvalidCast, the name and the flag being copied by then.
  virtual void Assigner(const IPtr<ICustomParametre>& ASource) = 0;
};

// Extension of a parameter class's entry: the entry of its value type.
struct IAvecMetaInfoTypeDonnee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{562E19EB-E9DE-4043-8C4C-C79148289B61}");

  virtual IPtr<IMetaInfo> GetMetaInfoTypeDonnee() = 0;
  virtual void SetMetaInfoTypeDonnee(const IPtr<IMetaInfo>& AMetaInfo) = 0;
};

// Extension of a value type's entry: the entry of the parameter class that
// wraps the type.
struct IAvecClasseParametre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C4474EA3-44F0-4A50-B99A-5DFF3744F4F9}");

  // Nil when no class is linked (any more).
  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasseParametre() = 0;
  // Kept uncounted: the class's entry holds the value type's entry, and
  // clears this link when it goes (see TAvecMetaInfoTypeDonnee).
  virtual void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) = 0;
  // Does nothing.
  virtual void MethodeReservee() = 0;
};

class TAvecMetaInfoTypeDonnee : public TImplemente<TObjetInterfacable, IAvecMetaInfoTypeDonnee> {
  QL_CLASSE(TAvecMetaInfoTypeDonnee, TObjetInterfacable)

 public:
  // AEntreeDetentrice: the class entry this extension is attached to (not
  // counted: the extension lives inside it).
  TAvecMetaInfoTypeDonnee(IPtr<IMetaInfo> AMetaInfoTypeDonnee, const IMetaInfoClasse* AEntreeDetentrice);

  IPtr<IMetaInfo> GetMetaInfoTypeDonnee() override { return FMetaInfoTypeDonnee; }
  void SetMetaInfoTypeDonnee(const IPtr<IMetaInfo>& AMetaInfo) override { FMetaInfoTypeDonnee = AMetaInfo; }

 protected:
  // Clears the value type's link to the class entry when it designates the
  // entry holding this extension, which is being destroyed.
  ~TAvecMetaInfoTypeDonnee() override;

 private:
  IPtr<IMetaInfo> FMetaInfoTypeDonnee;
  const IMetaInfoClasse* FEntreeDetentrice;
};

class TAvecClasseParametre : public TImplemente<TObjetInterfacable, IAvecClasseParametre> {
  QL_CLASSE(TAvecClasseParametre, TObjetInterfacable)

 public:
  explicit TAvecClasseParametre(IMetaInfoClasse* AMetaInfoClasse);

  IPtr<IMetaInfoClasse> GetMetaInfoClasseParametre() override { return IPtr<IMetaInfoClasse>(FMetaInfoClasse); }
  void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) override { FMetaInfoClasse = AMetaInfo; }
  void MethodeReservee() override {}

  // Compares addresses only, without touching the entry: usable while that
  // entry is being destroyed.
  bool Designe(const IMetaInfoClasse* AMetaInfoClasse) const { return FMetaInfoClasse == AMetaInfoClasse; }

 private:
  IMetaInfoClasse* FMetaInfoClasse;
};

class TCustomParametre : public TImplemente<TObjetSerialisable, ICustomParametre, IFSPourTrace, IFSElements> {
  QL_CLASSE(TCustomParametre, TObjetSerialisable)

 public:
  // A parameter always goes at its last release, whatever the caller asks.
  explicit TCustomParametre(bool ALibererALaDerniereReference);

  String GetNom() override { return FNom; }
  void SetNom(StringView ANom) override { FNom = String(ANom); }
  bool GetLibererValeur() override { return FLibererValeur; }
  void SetLibererValeur(bool ALibererValeur) override { FLibererValeur = ALibererValeur; }
  // Copies the name and the flag; each typed class then copies the value.
  void Assigner(const IPtr<ICustomParametre>& ASource) override;

  // The one implementation of the parameter's three format interfaces,
  // told apart by the format asked (formats fall back along
  // their class hierarchy, so the asked format's class says which interface
  // was reached):
  // - TFSElements and its descendants (IFSElements): the value alone;
  // - TFSPourTrace and its descendants (IFSPourTrace): the sections "Nom",
  //   "LibererValeur" and "Valeur";
  // - any other format (IFSTout): the name, the flag, then the value.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The same orders; with TFSElements only the value is read and the name
  // stays as it was.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The value alone.
  virtual void SerialiserValeur(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserValeur(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;

  // The metadata entry of the value type: each typed class declares its
  // own; deleted here so that a class without one cannot be declared.
  static IPtr<IMetaInfo> GetMetaInfoTypeDonnee() = delete;

  // The entry of the parameter class T with its instantiators, linked with
  // its value type's entry (QL_DECLARER_META_INFO_CLASSE(T) calls it).
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    static_assert(std::is_base_of_v<TCustomParametre, T>, "not a parameter class");
    TSectionMetaInfo section;
    IPtr<IMetaInfoClasse> entree = TObjetSerialisable::DeclarerMetaInfoClasse<T>();
    LierMetaInfoTypeDonnee(entree, &T::GetMetaInfoTypeDonnee);
    return entree;
  }

  using TFonctionMetaInfoTypeDonnee = IPtr<IMetaInfo> (*)();
  // Links a parameter class's entry with its value type's entry, once: when
  // the class's entry has no IAvecMetaInfoTypeDonnee yet, it gets one holding
  // the value type's entry (asked of AMetaInfoTypeDonnee), and the value
  // type's entry gets an IAvecClasseParametre pointing back, unless it
  // already has one: the first class declared for a value type stays its
  // parameter class.
  static void LierMetaInfoTypeDonnee(const IPtr<IMetaInfoClasse>& AEntree,
                                     TFonctionMetaInfoTypeDonnee AMetaInfoTypeDonnee);

 private:
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);

  String FNom;
  bool FLibererValeur = false;
};

// A typed parameter: one value of TMethodes::TValeur, handled by the value
// methods TMethodes, reached through the typed interface IParametre
// (ICustomParametre plus GetValeur and SetValeur).
template <class TMethodes, class IParametre>
class TParametreValeur : public TImplemente<TCustomParametre, IParametre> {
 public:
  using TValeur = typename TMethodes::TValeur;
  // Small values are handed out by copy; strings and arrays as the stored
  // value itself.
  using TValeurLue = std::conditional_t<std::is_scalar_v<TValeur>, TValeur, const TValeur&>;

  explicit TParametreValeur(bool ALibererALaDerniereReference = true)
      : TImplemente<TCustomParametre, IParametre>(ALibererALaDerniereReference) {}
  TParametreValeur(StringView ANom, TValeur AValeur, bool ALibererValeur = false) : TParametreValeur(true) {
    this->SetNom(ANom);
    this->SetLibererValeur(ALibererValeur);
    FValeur = std::move(AValeur);
  }

  TValeurLue GetValeur() override { return FValeur; }
  // Empties the current value (Vider, with the LibererValeur flag), then
  // stores AValeur.
  void SetValeur(TValeur AValeur) override {
    TMethodes::Vider(FValeur, this->GetLibererValeur());
    FValeur = std::move(AValeur);
  }

  void Assigner(const IPtr<ICustomParametre>& ASource) override {
    TCustomParametre::Assigner(ASource);
    SetValeur(TValeur(InterfaceExigee<IParametre>(ASource)->GetValeur()));
  }

  void SerialiserValeur(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TMethodes::Serialiser(FValeur, AFormateur, AFormat);
  }
  // The value read replaces the current one, which is not emptied first.
  void DeserialiserValeur(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FValeur = TMethodes::Deserialiser(AFormateur, AFormat);
  }

  static IPtr<IMetaInfo> GetMetaInfoTypeDonnee() { return TMethodes::DeclarerMetaInfo(); }

 protected:
  ~TParametreValeur() override { TMethodes::Vider(FValeur, this->GetLibererValeur()); }

 private:
  TValeur FValeur{};
};

}  // namespace ql
