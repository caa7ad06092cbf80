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
#include <type_traits>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/netbase/NetXiParNom.h"
#include "data/netbase/NetXiTrans.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/SetOfOctet.h"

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

// ---- Stored layouts (the file's format: fields in this order)

// A byte array as a stored record holds it: the address of a counted block
// of bytes (nil when empty), the one pointer the record's serializer reads
// and writes in place. The value owns one reference on its block, as the
// serializer's copies do: a copy counts the block once more, a move takes
// the reference over, the destruction drops it, and the last reference frees
// the block. Main thread (the counts are plain arithmetic).
class TOctetsEnregistrementNet {
 public:
  TOctetsEnregistrementNet() = default;
  TOctetsEnregistrementNet(const TOctetsEnregistrementNet& AAutre);
  TOctetsEnregistrementNet(TOctetsEnregistrementNet&& AAutre) noexcept : FBloc(std::exchange(AAutre.FBloc, nullptr)) {}
  TOctetsEnregistrementNet& operator=(const TOctetsEnregistrementNet& AAutre);
  TOctetsEnregistrementNet& operator=(TOctetsEnregistrementNet&& AAutre) noexcept;
  ~TOctetsEnregistrementNet();

  const void* Bloc() const { return FBloc; }

 private:
  friend void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets);

  void* FBloc = nullptr;
};
// The serializer sees the field as the block's address alone.
static_assert(sizeof(TOctetsEnregistrementNet) == sizeof(void*) &&
              std::is_standard_layout_v<TOctetsEnregistrementNet>);
const TTypeInfo* QlTypeInfo(const TOctetsEnregistrementNet*);
std::vector<uint8_t> OctetsDepuisEnregistrementNet(const TOctetsEnregistrementNet& AOctets);
// Replaces AOctets's reference (dropping the former one) by a new block
// holding AValeur.
void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets);

template <>
struct TConversionChampNet<TOctetsEnregistrementNet, std::vector<uint8_t>> {
  static void Lire(const TOctetsEnregistrementNet& ANet, std::vector<uint8_t>& AArticle) {
    AArticle = OctetsDepuisEnregistrementNet(ANet);
  }
  static void Ecrire(const std::vector<uint8_t>& AArticle, TOctetsEnregistrementNet& ANet) {
    OctetsVersEnregistrementNet(AArticle, ANet);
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

// Autorisations is stored as a Cardinal; Synchronise is not stored.
struct TypeNetGroupeUtilisateurs {
  uint32_t Ident = 0;
  String Nom;
  uint32_t Autorisations = 0;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee{};
  TOctetsEnregistrementNet Droits;
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;
  TypeOrigineCreationGroupeUtilisateur OrigineCreation = OCGU_Utilisateur;
};
QL_ARTICLE(TypeNetGroupeUtilisateurs, Ident, Nom, Autorisations, ConnexionAutorisee, Droits, DeconnexionAuto,
           DelaiDeconnexion, OrigineCreation)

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
// (data/netbase/NetXiParNom.h).
class TNetXiBaseUtilisateurs : public TNetXiTrans {
  QL_CLASSE(TNetXiBaseUtilisateurs, TNetXiTrans)

 public:
  using TNetXiTrans::TNetXiTrans;

 protected:
  // Reading: ANumero receives the number of the article of AIdent in the
  // table AReferencement designates for AArticle (the record being read).
  // 0 for 0 when the reference is optional; otherwise, for 0 or an Ident
  // that table does not know, an error added to AErreur and 0. A reference
  // by kind whose kind designates no table adds an element-kind error and
  // leaves ANumero; a field the table declares no reference on (nil) reads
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
  // without a reference); false, after an element-kind error, when the
  // reference's kind designates no table.
  bool TableReference(const TReferencement* AReferencement, const void* AArticle, const TXiClientServeur_*& ATable,
                      IPtr<IResultat>& AErreur) const;
  // The number of the article of AIdent in ATable, as LireReference; nil
  // ATable: "Table inexistante".
  uint32_t NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                           IPtr<IResultat>& AErreur) const;
  // The Ident of article ANumero of ATable, as NumeroReference.
  uint32_t IdentReference(const TXiClientServeur_* ATable, uint32_t ANumero, bool AOptionnelle,
                          IPtr<IResultat>& AErreur) const;
  // Adds an element-kind error, under the heading that names the table.
  void AjouterErreurGenre(IPtr<IResultat>& AErreur) const;
};

template <class TContenu, class TNet>
using TNetXiBaseUtilisateursType = TNetXiParNom<TNetXiBaseUtilisateurs, TContenu, TNet>;

class TNetFamilleBU : public TNetXiBaseUtilisateursType<TypeFamilleBU, TypeNetFamilleBU> {
  QL_CLASSE(TNetFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetGroupeUtilisateurs : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TypeNetGroupeUtilisateurs> {
  QL_CLASSE(TNetGroupeUtilisateurs, TNetXiBaseUtilisateurs)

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
// average record size.
std::vector<TObjetPossede<TNetXi>> CreerCorpsTablesReferenceBU(IInterface* ANetBase, TBaseXiUTI* ABase,
                                                               IPtr<ISignalModificationBase> ASignal,
                                                               const TypeInfosArticle& AInfos);

}  // namespace ql
