// The stored form of the user base's reference tables in the database file:
// each table's body converts its in-memory records to the stored layouts
// below and back. A reference between tables is stored as the Ident of the
// article it designates and held in memory as its number; a reference that
// cannot be converted leaves 0 in the field and becomes a conversion error,
// the record being kept.
//
//   std::vector<TObjetPossede<TNetXi>> corps = CreerCorpsTablesReferenceBU(netBase, base, signal, infos);
//   corps[0]->Serialiser(formateur, TFSTout::Classe());
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InterventionsBaseUtilisateurs.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/netbase/NetXiParNom.h"
#include "data/netbase/NetXiTrans.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/SetOfOctet.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ArticleInexistant, u"Article inexistant %s")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_TableInexistante, u"Table inexistante")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ReferenceIdent, u"%s - IDENT = %d")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ReferenceNumero, u"%s - Numero = %d")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ErreurDeserialisation, u"Erreur conversion désérialisation %s")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ErreurSerialisation, u"Erreur conversion sérialisation %s")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_TableObsolete, u"Table obsolète et supprimée")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ArticleInexistantPourGenre, u"Article %s inexistant pour le genre")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_ErreurDeserialisationGenre, u"Erreur conversion désérialisation %s (%s)")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_Decalage, u"décalage")
QL_RESOURCESTRING(NetXiBaseUtilisateurs_RS_DecalageNombreArticles, u"décalage entre nombre d'articles")

// ---- Stored layouts (the file's format: fields in this order)

// An array as a stored record holds it: the address of a counted block of
// elements (nil when empty), the one pointer the record's serializer reads
// and writes in place. The value owns one reference on its block, as the
// serializer's copies do: a copy counts the block once more, a move takes
// the reference over, the destruction drops it, and the last reference frees
// the block. Main thread (the counts are plain arithmetic). Elements:
// bytes (TOctetsEnregistrementNet) or texts.
template <class T>
class TTableauEnregistrementNet {
 public:
  TTableauEnregistrementNet() = default;
  TTableauEnregistrementNet(const TTableauEnregistrementNet& AAutre);
  TTableauEnregistrementNet(TTableauEnregistrementNet&& AAutre) noexcept : FBloc(std::exchange(AAutre.FBloc, nullptr)) {}
  TTableauEnregistrementNet& operator=(const TTableauEnregistrementNet& AAutre);
  TTableauEnregistrementNet& operator=(TTableauEnregistrementNet&& AAutre) noexcept;
  ~TTableauEnregistrementNet();

  const void* Bloc() const { return FBloc; }
  // The elements, in place in the block.
  std::span<const T> Elements() const;
  // Replaces the reference held (dropping the former one) by a new block
  // holding AValeur.
  void Definir(std::span<const T> AValeur);

 private:
  void* FBloc = nullptr;
};
using TOctetsEnregistrementNet = TTableauEnregistrementNet<uint8_t>;
using TTextesEnregistrementNet = TTableauEnregistrementNet<String>;
// The serializer sees the field as the block's address alone.
static_assert(sizeof(TOctetsEnregistrementNet) == sizeof(void*) &&
              std::is_standard_layout_v<TOctetsEnregistrementNet>);
const TTypeInfo* QlTypeInfo(const TOctetsEnregistrementNet*);
const TTypeInfo* QlTypeInfo(const TTextesEnregistrementNet*);
inline std::vector<uint8_t> OctetsDepuisEnregistrementNet(const TOctetsEnregistrementNet& AOctets) {
  const std::span<const uint8_t> octets = AOctets.Elements();
  return std::vector<uint8_t>(octets.begin(), octets.end());
}
inline void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets) {
  AOctets.Definir(AValeur);
}

template <class T>
struct TConversionChampNet<TTableauEnregistrementNet<T>, std::vector<T>> {
  static void Lire(const TTableauEnregistrementNet<T>& ANet, std::vector<T>& AArticle) {
    const std::span<const T> elements = ANet.Elements();
    AArticle.assign(elements.begin(), elements.end());
  }
  static void Ecrire(const std::vector<T>& AArticle, TTableauEnregistrementNet<T>& ANet) { ANet.Definir(AArticle); }
};

// An obfuscated login or password as stored: its block, then its comparison
// options as their 16-bit set (bit n for option n).
struct TypeNetValeurOffusquee {
  TOctetsEnregistrementNet ValeurOffusquee;
  uint16_t ModeComparaison = 0;
};
QL_ARTICLE(TypeNetValeurOffusquee, ValeurOffusquee, ModeComparaison)

// The stored value read into AValeur's own block (no copy made and moved).
inline void LireValeurOffusqueeDepuisNet(const TypeNetValeurOffusquee& ANet, TypeValeurOffusquee& AValeur) {
  const std::span<const uint8_t> octets = ANet.ValeurOffusquee.Elements();
  AValeur.ValeurOffusquee.assign(octets.begin(), octets.end());
  AValeur.ModeComparaison = ModeComparaisonDepuisCodeProtocole(ANet.ModeComparaison);
}
template <class TValeur>
TValeur ValeurOffusqueeDepuisNet(const TypeNetValeurOffusquee& ANet) {
  TValeur valeur;
  LireValeurOffusqueeDepuisNet(ANet, valeur);
  return valeur;
}
inline void ValeurOffusqueeVersNet(const TypeValeurOffusquee& AValeur, TypeNetValeurOffusquee& ANet) {
  OctetsVersEnregistrementNet(AValeur.ValeurOffusquee, ANet.ValeurOffusquee);
  ANet.ModeComparaison = CodeProtocoleModeComparaison(AValeur.ModeComparaison);
}

template <>
struct TConversionChampNet<TypeNetValeurOffusquee, TypeLoginOffusque> {
  static void Lire(const TypeNetValeurOffusquee& ANet, TypeLoginOffusque& AArticle) {
    LireValeurOffusqueeDepuisNet(ANet, AArticle);
  }
  static void Ecrire(const TypeLoginOffusque& AArticle, TypeNetValeurOffusquee& ANet) {
    ValeurOffusqueeVersNet(AArticle, ANet);
  }
};

// The kinds are stored on one byte (bit n for kind n).
struct TypeNetFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  TSetOfOctet<TypeGenreFamilleBU> GenresFamilles;
};
QL_ARTICLE(TypeNetFamilleBU, Ident, GUID, Nom, GenresFamilles)

// Stored as they are held: the record is its own stored layout. A record
// that comes to differ from its file's layout gets a layout of its own here
// (the golden file of these tables holds their bytes).
using TypeNetModeleServeurDonnees = TypeModeleServeurDonnees;
using TypeNetPaysBU = TypePaysBU;
using TypeNetRegionBU = TypeRegionBU;
using TypeNetVilleBU = TypeVilleBU;

struct TypeNetSousFamilleBU {
  uint32_t Ident = 0;
  TGUID GUID;
  String Nom;
  uint32_t IdentFamille = 0;
};
QL_ARTICLE(TypeNetSousFamilleBU, Ident, GUID, Nom, IdentFamille)

// Synchronise is stored in this table.
struct TypeNetModeleAffectationUtilisateur {
  uint32_t Ident = 0;
  uint32_t IdentModeleServeurDonnees = 0;
  uint32_t IdentGroupeUtilisateurs = 0;
  uint32_t IdentUtilisateur = 0;
  bool Synchronise = false;
};
QL_ARTICLE(TypeNetModeleAffectationUtilisateur, Ident, IdentModeleServeurDonnees, IdentGroupeUtilisateurs,
           IdentUtilisateur, Synchronise)

struct TypeNetRelationFamilleBU {
  uint32_t Ident = 0;
  TypeGenreFamilleBU GenreElement = GFBU_Utilisateur;
  uint32_t IdentElement = 0;
  uint32_t IdentFamille = 0;
  uint32_t IdentSousFamille = 0;
};
QL_ARTICLE(TypeNetRelationFamilleBU, Ident, GenreElement, IdentElement, IdentFamille, IdentSousFamille)

// ---- Bodies

// The common base of the user base's table bodies: converts the references
// through the tables the base's tables declare them to, and reads a
// Synchronise flag that a stored layout does not hold as true. The
// conversions of each table come from its two records' declarations
// (data/netbase/NetXiParNom.h). It keeps the interventions the database
// hands the tables whose records they adapt while they are read, and
// frames what a table writes of its records outside its data block with
// check words.
class TNetXiBaseUtilisateurs : public TNetXiTrans {
  QL_CLASSE(TNetXiBaseUtilisateurs, TNetXiTrans)

 public:
  using TNetXiTrans::TNetXiTrans;

  // Nil: none.
  void SetInterventions(IPtr<IInterventionsBaseUtilisateurs> AInterventions) {
    FInterventions = std::move(AInterventions);
  }
  const IPtr<IInterventionsBaseUtilisateurs>& GetInterventions() const { return FInterventions; }

  // The check words: 0x01020304, then the table's article count (32-bit
  // integers).
  void EcrireMotsControle(IFormatter& AFormateur);
  // Reads them back: "décalage" for another first word, "décalage entre
  // nombre d'articles" for a count that is not the table's. Answers the
  // count, which is then the table's own: a loop over that many records
  // read is bounded by the table, and each read raises at the stream's end.
  int32_t LireMotsControle(IFormatter& AFormateur);

 protected:
  // Reading: ANumero receives the number of the article of AIdent in the
  // table AReferencement designates for AArticle (the record being read).
  // 0 for 0 when the reference is optional; otherwise, for 0 or an Ident
  // that table does not know, an error added to AErreur and 0. A reference
  // by kind whose kind designates no table adds an element-kind error and
  // gives 0; a field the table declares no reference on (nil) reads
  // as a reference to no table.
  void LireReference(const TReferencement* AReferencement, const void* AArticle, uint32_t AIdent, uint32_t& ANumero,
                     IPtr<IResultat>& AErreur) const;
  // Writing: the Ident of article ANumero, as LireReference.
  void EcrireReference(const TReferencement* AReferencement, const void* AArticle, uint32_t ANumero,
                       uint32_t& AIdent, IPtr<IResultat>& AErreur) const;
  // The records' Synchronise flag, where a record has one and its stored
  // layout does not, is set on reading.
  template <class TNet, class TContenu>
  static void CompleterArticleLu(TContenu& AArticle) {
    if constexpr (requires { AArticle.Synchronise; } && !ChampArticleDeclare<TNet>("Synchronise"))
      AArticle.Synchronise = true;
  }

 private:
  // The table AReferencement designates for AArticle, into ATable (nil
  // without a reference); false, after an element-kind error (of writing
  // with AEcriture), when the reference's kind designates no table.
  bool TableReference(const TReferencement* AReferencement, const void* AArticle, const TXiClientServeur_*& ATable,
                      IPtr<IResultat>& AErreur, bool AEcriture) const;
  // The number of the article of AIdent in ATable, as LireReference; nil
  // ATable: "Table inexistante".
  uint32_t NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                           IPtr<IResultat>& AErreur) const;
  // The Ident of article ANumero of ATable, as NumeroReference.
  uint32_t IdentReference(const TXiClientServeur_* ATable, uint32_t ANumero, bool AOptionnelle,
                          IPtr<IResultat>& AErreur) const;
  // Adds an element-kind error, under the heading that names the table:
  // that of reading or, with AEcriture, of writing.
  void AjouterErreurGenre(IPtr<IResultat>& AErreur, bool AEcriture) const;

  IPtr<IInterventionsBaseUtilisateurs> FInterventions;
};

template <class TContenu, class TNet>
using TNetXiBaseUtilisateursType = TNetXiParNom<TNetXiBaseUtilisateurs, TContenu, TNet>;

class TNetFamilleBU : public TNetXiBaseUtilisateursType<TypeFamilleBU, TypeNetFamilleBU> {
  QL_CLASSE(TNetFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetModeleServeurDonnees
    : public TNetXiBaseUtilisateursType<TypeModeleServeurDonnees, TypeNetModeleServeurDonnees> {
  QL_CLASSE(TNetModeleServeurDonnees, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetPaysBU : public TNetXiBaseUtilisateursType<TypePaysBU, TypeNetPaysBU> {
  QL_CLASSE(TNetPaysBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetRegionBU : public TNetXiBaseUtilisateursType<TypeRegionBU, TypeNetRegionBU> {
  QL_CLASSE(TNetRegionBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetVilleBU : public TNetXiBaseUtilisateursType<TypeVilleBU, TypeNetVilleBU> {
  QL_CLASSE(TNetVilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetSousFamilleBU : public TNetXiBaseUtilisateursType<TypeSousFamilleBU, TypeNetSousFamilleBU> {
  QL_CLASSE(TNetSousFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetModeleAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeModeleAffectationUtilisateur, TypeNetModeleAffectationUtilisateur> {
  QL_CLASSE(TNetModeleAffectationUtilisateur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// The element is resolved through the table its kind designates.
class TNetRelationFamilleBU : public TNetXiBaseUtilisateursType<TypeRelationFamilleBU, TypeNetRelationFamilleBU> {
  QL_CLASSE(TNetRelationFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

// The bodies of the reference tables of ABase and of the tables they refer
// to that this unit stores (sub-families, data-server models), in the order
// of the file's table list, each with its stored name, first version and
// average record size, in clear and in their current layouts, without a
// database to ask (ANetBase may be nil): the database itself has each table
// choose its body through its instantiator (fichier/NetServeursGroupesBU.h).
std::vector<TObjetPossede<TNetXi>> CreerCorpsTablesReferenceBU(IInterface* ANetBase, TBaseXiUTI* ABase,
                                                               IPtr<ISignalModificationBase> ASignal,
                                                               const TypeInfosArticle& AInfos);

}  // namespace ql
