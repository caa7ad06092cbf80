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
#include <new>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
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

// A byte array as a stored record holds it while it is converted: the
// address of a counted block of bytes (nil when empty), which the record
// releases when it is cleared.
struct TOctetsEnregistrementNet {
  void* Bloc = nullptr;
};
const TTypeInfo* QlTypeInfo(const TOctetsEnregistrementNet*);
std::vector<uint8_t> OctetsDepuisEnregistrementNet(const TOctetsEnregistrementNet& AOctets);
// Replaces AOctets's block (releasing the former one) by a new block
// holding AValeur.
void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets);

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

struct TypeNetModeleServeurDonnees {
  uint32_t Ident = 0;
  String NomModeleServeurDonnees;
};
QL_ARTICLE(TypeNetModeleServeurDonnees, Ident, NomModeleServeurDonnees)

struct TypeNetPaysBU {
  uint32_t Ident = 0;
  String Code;
  String Nom;
  String Nationalite;
};
QL_ARTICLE(TypeNetPaysBU, Ident, Code, Nom, Nationalite)

// Regions and cities share one layout.
struct TypeNetLieuBU {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TypeNetLieuBU, Ident, Nom)
using TypeNetRegionBU = TypeNetLieuBU;
using TypeNetVilleBU = TypeNetLieuBU;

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

// The common base of the user base's table bodies: reaches the other tables
// of the base to convert references.
class TNetXiBaseUtilisateurs : public TNetXiTrans {
  QL_CLASSE(TNetXiBaseUtilisateurs, TNetXiTrans)

 public:
  using TNetXiTrans::TNetXiTrans;

 protected:
  // The table of class T in the body's base; nil without a base.
  template <class T>
  T* TableBase() const {
    return GetBaseXi() != nullptr ? GetBaseXi()->GetTable<T>() : nullptr;
  }
  // Reading: the number of the article of AIdent in ATable. 0 for 0 when
  // the reference is optional; otherwise, for 0 or an Ident ATable does
  // not know, an error added to AErreur and 0.
  uint32_t NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                           IPtr<IResultat>& AErreur) const;
  // Writing: the Ident of article ANumero of ATable, as NumeroReference.
  uint32_t IdentReference(const TXiClientServeur_* ATable, uint32_t ANumero, bool AOptionnelle,
                          IPtr<IResultat>& AErreur) const;
  // The table the base associates with AGenre (nil when none).
  TXiClientServeur_* TableDuGenre(TypeGenreFamilleBU AGenre) const;
  // Adds an element-kind error, under the heading that names the table.
  void AjouterErreurGenre(IPtr<IResultat>& AErreur) const;
};

template <class TContenu, class TNet>
using TNetXiBaseUtilisateursType = TNetXiType<TNetXiBaseUtilisateurs, TContenu, TNet>;

class TNetFamilleBU : public TNetXiBaseUtilisateursType<TypeFamilleBU, TypeNetFamilleBU> {
  QL_CLASSE(TNetFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetFamilleBU& ANet, TypeFamilleBU& AArticle) override;
  // The conversion cannot fail: a record read is converted where its
  // article is built.
  bool NetLuEnNouvelArticle(TypeNetFamilleBU&& ANet, void* AStockage) override;
  IPtr<IResultat> ArticleEnNet(const TypeFamilleBU& AArticle, TypeNetFamilleBU& ANet, uint32_t ANumero) override;

 private:
  // Copies from a const record, moves from one read from the file.
  template <class TNetLu>
  IPtr<IResultat> NetLuEnArticle(TNetLu&& ANet, TypeFamilleBU& AArticle);
};

class TNetGroupeUtilisateurs : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TypeNetGroupeUtilisateurs> {
  QL_CLASSE(TNetGroupeUtilisateurs, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  // Keeps the low byte of Autorisations; Synchronise is set.
  IPtr<IResultat> NetEnArticle(const TypeNetGroupeUtilisateurs& ANet, TypeGroupeUtilisateurs& AArticle) override;
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetGroupeUtilisateurs&& ANet, TypeGroupeUtilisateurs& AArticle) override;
  IPtr<IResultat> ArticleEnNet(const TypeGroupeUtilisateurs& AArticle, TypeNetGroupeUtilisateurs& ANet,
                               uint32_t ANumero) override;

 private:
  // Copies from a const record, moves from one read from the file.
  template <class TNetLu>
  IPtr<IResultat> NetLuEnArticle(TNetLu&& ANet, TypeGroupeUtilisateurs& AArticle);
};

class TNetModeleServeurDonnees
    : public TNetXiBaseUtilisateursType<TypeModeleServeurDonnees, TypeNetModeleServeurDonnees> {
  QL_CLASSE(TNetModeleServeurDonnees, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetModeleServeurDonnees& ANet, TypeModeleServeurDonnees& AArticle) override;
  // As for the families.
  bool NetLuEnNouvelArticle(TypeNetModeleServeurDonnees&& ANet, void* AStockage) override;
  IPtr<IResultat> ArticleEnNet(const TypeModeleServeurDonnees& AArticle, TypeNetModeleServeurDonnees& ANet,
                               uint32_t ANumero) override;

 private:
  // Copies from a const record, moves from one read from the file.
  template <class TNetLu>
  IPtr<IResultat> NetLuEnArticle(TNetLu&& ANet, TypeModeleServeurDonnees& AArticle);
};

class TNetPaysBU : public TNetXiBaseUtilisateursType<TypePaysBU, TypeNetPaysBU> {
  QL_CLASSE(TNetPaysBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetPaysBU& ANet, TypePaysBU& AArticle) override;
  // As for the families.
  bool NetLuEnNouvelArticle(TypeNetPaysBU&& ANet, void* AStockage) override;
  IPtr<IResultat> ArticleEnNet(const TypePaysBU& AArticle, TypeNetPaysBU& ANet, uint32_t ANumero) override;

 private:
  // Copies from a const record, moves from one read from the file.
  template <class TNetLu>
  IPtr<IResultat> NetLuEnArticle(TNetLu&& ANet, TypePaysBU& AArticle);
};

// Regions and cities: the same copy of Ident and Nom.
template <class TContenu>
class TNetLieuBU : public TNetXiBaseUtilisateursType<TContenu, TypeNetLieuBU> {
 public:
  using TNetXiBaseUtilisateursType<TContenu, TypeNetLieuBU>::TNetXiBaseUtilisateursType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetLieuBU& ANet, TContenu& AArticle) override {
    AArticle.Ident = ANet.Ident;
    AArticle.Nom = ANet.Nom;
    return nullptr;
  }
  // A record read is the whole article: built from it, its name moved.
  bool NetLuEnNouvelArticle(TypeNetLieuBU&& ANet, void* AStockage) override {
    ::new (AStockage) TContenu{ANet.Ident, std::move(ANet.Nom)};
    return true;
  }
  IPtr<IResultat> ArticleEnNet(const TContenu& AArticle, TypeNetLieuBU& ANet, uint32_t) override {
    ANet.Ident = AArticle.Ident;
    ANet.Nom = AArticle.Nom;
    return nullptr;
  }
};

class TNetRegionBU : public TNetLieuBU<TypeRegionBU> {
  QL_CLASSE(TNetRegionBU, TNetXiBaseUtilisateurs)

 public:
  using TNetLieuBU::TNetLieuBU;
};

class TNetVilleBU : public TNetLieuBU<TypeVilleBU> {
  QL_CLASSE(TNetVilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetLieuBU::TNetLieuBU;
};

class TNetSousFamilleBU : public TNetXiBaseUtilisateursType<TypeSousFamilleBU, TypeNetSousFamilleBU> {
  QL_CLASSE(TNetSousFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetSousFamilleBU& ANet, TypeSousFamilleBU& AArticle) override;
  IPtr<IResultat> NetEnArticleEnDeplacant(TypeNetSousFamilleBU&& ANet, TypeSousFamilleBU& AArticle) override;
  IPtr<IResultat> ArticleEnNet(const TypeSousFamilleBU& AArticle, TypeNetSousFamilleBU& ANet,
                               uint32_t ANumero) override;

 private:
  // Copies from a const record, moves from one read from the file.
  template <class TNetLu>
  IPtr<IResultat> NetLuEnArticle(TNetLu&& ANet, TypeSousFamilleBU& AArticle);
};

class TNetModeleAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeModeleAffectationUtilisateur, TypeNetModeleAffectationUtilisateur> {
  QL_CLASSE(TNetModeleAffectationUtilisateur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetModeleAffectationUtilisateur& ANet,
                               TypeModeleAffectationUtilisateur& AArticle) override;
  IPtr<IResultat> ArticleEnNet(const TypeModeleAffectationUtilisateur& AArticle,
                               TypeNetModeleAffectationUtilisateur& ANet, uint32_t ANumero) override;
};

// The element is resolved through the table its kind designates.
class TNetRelationFamilleBU : public TNetXiBaseUtilisateursType<TypeRelationFamilleBU, TypeNetRelationFamilleBU> {
  QL_CLASSE(TNetRelationFamilleBU, TNetXiBaseUtilisateurs)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TypeNetRelationFamilleBU& ANet, TypeRelationFamilleBU& AArticle) override;
  IPtr<IResultat> ArticleEnNet(const TypeRelationFamilleBU& AArticle, TypeNetRelationFamilleBU& ANet,
                               uint32_t ANumero) override;
};

// The bodies of the reference tables of ABase and of the tables they refer
// to that this unit stores (sub-families, data-server models), in the order
// of the file's table list, each with its stored name, first version and
// average record size.
std::vector<TObjetPossede<TNetXi>> CreerCorpsTablesReferenceBU(IInterface* ANetBase, TBaseXiUTI* ABase,
                                                               IPtr<ISignalModificationBase> ASignal,
                                                               const TypeInfosArticle& AInfos);

}  // namespace ql
