#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"

#include <cstring>
#include <utility>

#include "framework/base/Format.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"

namespace ql {

namespace {

// "Article inexistant <class>", or "Table inexistante" without a table.
String TexteTableReferencee(const TXiClientServeur_* ATable) {
  return ATable != nullptr ? Format(NetXiBaseUtilisateurs_RS_ArticleInexistant, ATable->ClassName())
                           : ChargerChaineRessource(NetXiBaseUtilisateurs_RS_TableInexistante);
}

// The class of the table a body holds, or "Table obsolète et supprimée".
String NomClasseTableCorps(const TXiClientServeur_* ATable) {
  return ATable != nullptr ? ATable->ClassName() : ChargerChaineRessource(NetXiBaseUtilisateurs_RS_TableObsolete);
}

// The allocator of the byte blocks of the stored records.
TSerialisateurParametreTableauDynamique& SerialisateurOctetsEnregistrementNet() {
  static const IPtr<TSerialisateurParametreTableauDynamique> serialisateur = [] {
    IPtr<TSerialisateurParametreTableauDynamique> tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
    tableau->DefinirSerialisateurElements(CreerSerialisateurParametre(TypeInfo<uint8_t>()));
    return tableau;
  }();
  return *serialisateur;
}

}  // namespace

const TTypeInfo* QlTypeInfo(const TOctetsEnregistrementNet*) {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkDynArray;
    i.Name = "TBytes";
    i.ElementType = TypeInfo<uint8_t>();
    return i;
  }();
  return &info;
}

std::vector<uint8_t> OctetsDepuisEnregistrementNet(const TOctetsEnregistrementNet& AOctets) {
  const auto* debut = static_cast<const uint8_t*>(AOctets.Bloc);
  return std::vector<uint8_t>(debut, debut + NombreElementsTableauDynamique(AOctets.Bloc));
}

void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets) {
  TSerialisateurParametreTableauDynamique& serialisateur = SerialisateurOctetsEnregistrementNet();
  void* bloc = serialisateur.AllouerTableau(static_cast<int64_t>(AValeur.size()));
  if (!AValeur.empty()) std::memcpy(bloc, AValeur.data(), AValeur.size());
  serialisateur.ChangerCompteur(AOctets.Bloc, -1, false);
  AOctets.Bloc = bloc;
}

uint32_t TNetXiBaseUtilisateurs::NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                                                 IPtr<IResultat>& AErreur) const {
  if (AIdent == 0 && AOptionnelle) return 0;
  const uint32_t numero = ATable != nullptr ? ATable->ChercherNumeroParIdent(AIdent) : 0;
  if (numero != 0) return numero;
  AjouterErreurFormateeResultat(
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ReferenceIdent, TexteTableReferencee(ATable), AIdent)), AErreur,
      ChargerChaineRessource(NetXiBaseUtilisateurs_RS_ErreurDeserialisation), {NomClasseTableCorps(GetTable())});
  return 0;
}

uint32_t TNetXiBaseUtilisateurs::IdentReference(const TXiClientServeur_* ATable, uint32_t ANumero, bool AOptionnelle,
                                                IPtr<IResultat>& AErreur) const {
  if (ANumero == 0 && AOptionnelle) return 0;
  const uint32_t ident = ATable != nullptr && ANumero != 0 ? ATable->GetIdent(ANumero) : 0;
  if (ident != 0) return ident;
  AjouterErreurFormateeResultat(
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ReferenceNumero, TexteTableReferencee(ATable), ANumero)), AErreur,
      ChargerChaineRessource(NetXiBaseUtilisateurs_RS_ErreurSerialisation), {NomClasseTableCorps(GetTable())});
  return 0;
}

TXiClientServeur_* TNetXiBaseUtilisateurs::TableDuGenre(TypeGenreFamilleBU AGenre) const {
  if (GetBaseXi() == nullptr) return nullptr;
  const std::vector<TXiClientServeur_*> tables = GetBaseXi()->GetAssocGenres().GetTables(TypeInfo<TypeGenreFamilleBU>());
  const auto indice = static_cast<size_t>(AGenre);
  return indice < tables.size() ? tables[indice] : nullptr;
}

void TNetXiBaseUtilisateurs::AjouterErreurGenre(IPtr<IResultat>& AErreur) const {
  AjouterErreurFormateeResultat(Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ArticleInexistantPourGenre,
                                                      String(u"FamilleBU"))),
                                AErreur, ChargerChaineRessource(NetXiBaseUtilisateurs_RS_ErreurDeserialisationGenre),
                                {TCustomNetDonnee::GetNom(), NomClasseTableCorps(GetTable())});
}

// ---- Families

template <class TNetLu>
IPtr<IResultat> TNetFamilleBU::NetLuEnArticle(TNetLu&& ANet, TypeFamilleBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.Nom = std::forward<TNetLu>(ANet).Nom;
  for (uint8_t bit = 0; bit < 8; ++bit)
    if ((ANet.GenresFamilles.Bits & (1u << bit)) != 0) AArticle.GenresFamilles.Inclure(static_cast<TypeGenreFamilleBU>(bit));
  return nullptr;
}

IPtr<IResultat> TNetFamilleBU::NetEnArticle(const TypeNetFamilleBU& ANet, TypeFamilleBU& AArticle) {
  return NetLuEnArticle(ANet, AArticle);
}

bool TNetFamilleBU::NetLuEnNouvelArticle(TypeNetFamilleBU&& ANet, void* AStockage) {
  NetLuEnArticle(std::move(ANet), *::new (AStockage) TypeFamilleBU());
  return true;
}

IPtr<IResultat> TNetFamilleBU::ArticleEnNet(const TypeFamilleBU& AArticle, TypeNetFamilleBU& ANet, uint32_t) {
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.Nom = AArticle.Nom;
  for (uint8_t bit = 0; bit < 8; ++bit)
    if (AArticle.GenresFamilles.Contient(static_cast<TypeGenreFamilleBU>(bit)))
      ANet.GenresFamilles.Bits = static_cast<uint8_t>(ANet.GenresFamilles.Bits | (1u << bit));
  return nullptr;
}

template <class TNetLu>
IPtr<IResultat> TNetSousFamilleBU::NetLuEnArticle(TNetLu&& ANet, TypeSousFamilleBU& AArticle) {
  IPtr<IResultat> erreur;
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.Nom = std::forward<TNetLu>(ANet).Nom;
  AArticle.NumeroFamille = NumeroReference(TableBase<TXiFamilleBU>(), ANet.IdentFamille, false, erreur);
  return erreur;
}

IPtr<IResultat> TNetSousFamilleBU::NetEnArticle(const TypeNetSousFamilleBU& ANet, TypeSousFamilleBU& AArticle) {
  return NetLuEnArticle(ANet, AArticle);
}

IPtr<IResultat> TNetSousFamilleBU::NetEnArticleEnDeplacant(TypeNetSousFamilleBU&& ANet, TypeSousFamilleBU& AArticle) {
  return NetLuEnArticle(std::move(ANet), AArticle);
}

IPtr<IResultat> TNetSousFamilleBU::ArticleEnNet(const TypeSousFamilleBU& AArticle, TypeNetSousFamilleBU& ANet,
                                                uint32_t) {
  IPtr<IResultat> erreur;
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.Nom = AArticle.Nom;
  ANet.IdentFamille = IdentReference(TableBase<TXiFamilleBU>(), AArticle.NumeroFamille, false, erreur);
  return erreur;
}

IPtr<IResultat> TNetRelationFamilleBU::NetEnArticle(const TypeNetRelationFamilleBU& ANet,
                                                    TypeRelationFamilleBU& AArticle) {
  IPtr<IResultat> erreur;
  AArticle.Ident = ANet.Ident;
  AArticle.GenreElement = ANet.GenreElement;
  if (TXiClientServeur_* tableElement = TableDuGenre(ANet.GenreElement))
    AArticle.NumeroElement = NumeroReference(tableElement, ANet.IdentElement, false, erreur);
  else
    AjouterErreurGenre(erreur);
  AArticle.NumeroFamille = NumeroReference(TableBase<TXiFamilleBU>(), ANet.IdentFamille, false, erreur);
  AArticle.NumeroSousFamille = NumeroReference(TableBase<TXiSousFamilleBU>(), ANet.IdentSousFamille, false, erreur);
  return erreur;
}

IPtr<IResultat> TNetRelationFamilleBU::ArticleEnNet(const TypeRelationFamilleBU& AArticle,
                                                    TypeNetRelationFamilleBU& ANet, uint32_t) {
  IPtr<IResultat> erreur;
  ANet.Ident = AArticle.Ident;
  ANet.GenreElement = AArticle.GenreElement;
  if (TXiClientServeur_* tableElement = TableDuGenre(AArticle.GenreElement))
    ANet.IdentElement = IdentReference(tableElement, AArticle.NumeroElement, false, erreur);
  else
    AjouterErreurGenre(erreur);
  ANet.IdentFamille = IdentReference(TableBase<TXiFamilleBU>(), AArticle.NumeroFamille, false, erreur);
  ANet.IdentSousFamille = IdentReference(TableBase<TXiSousFamilleBU>(), AArticle.NumeroSousFamille, false, erreur);
  return erreur;
}

// ---- Profiles and assignment models

template <class TNetLu>
IPtr<IResultat> TNetGroupeUtilisateurs::NetLuEnArticle(TNetLu&& ANet, TypeGroupeUtilisateurs& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Nom = std::forward<TNetLu>(ANet).Nom;
  AArticle.Autorisations = static_cast<TypeGenreAutorisation>(ANet.Autorisations & 0xFFu);
  AArticle.ConnexionAutorisee = ANet.ConnexionAutorisee;
  AArticle.Droits = OctetsDepuisEnregistrementNet(ANet.Droits);
  AArticle.DeconnexionAuto = ANet.DeconnexionAuto;
  AArticle.DelaiDeconnexion = ANet.DelaiDeconnexion;
  AArticle.Synchronise = true;
  AArticle.OrigineCreation = ANet.OrigineCreation;
  return nullptr;
}

IPtr<IResultat> TNetGroupeUtilisateurs::NetEnArticle(const TypeNetGroupeUtilisateurs& ANet, TypeGroupeUtilisateurs& AArticle) {
  return NetLuEnArticle(ANet, AArticle);
}

IPtr<IResultat> TNetGroupeUtilisateurs::NetEnArticleEnDeplacant(TypeNetGroupeUtilisateurs&& ANet, TypeGroupeUtilisateurs& AArticle) {
  return NetLuEnArticle(std::move(ANet), AArticle);
}

IPtr<IResultat> TNetGroupeUtilisateurs::ArticleEnNet(const TypeGroupeUtilisateurs& AArticle,
                                                     TypeNetGroupeUtilisateurs& ANet, uint32_t) {
  ANet.Ident = AArticle.Ident;
  ANet.Nom = AArticle.Nom;
  ANet.Autorisations = static_cast<uint32_t>(AArticle.Autorisations);
  ANet.ConnexionAutorisee = AArticle.ConnexionAutorisee;
  OctetsVersEnregistrementNet(AArticle.Droits, ANet.Droits);
  ANet.DeconnexionAuto = AArticle.DeconnexionAuto;
  ANet.DelaiDeconnexion = AArticle.DelaiDeconnexion;
  ANet.OrigineCreation = AArticle.OrigineCreation;
  return nullptr;
}

template <class TNetLu>
IPtr<IResultat> TNetModeleServeurDonnees::NetLuEnArticle(TNetLu&& ANet, TypeModeleServeurDonnees& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Nom = std::forward<TNetLu>(ANet).NomModeleServeurDonnees;
  return nullptr;
}

IPtr<IResultat> TNetModeleServeurDonnees::NetEnArticle(const TypeNetModeleServeurDonnees& ANet, TypeModeleServeurDonnees& AArticle) {
  return NetLuEnArticle(ANet, AArticle);
}

bool TNetModeleServeurDonnees::NetLuEnNouvelArticle(TypeNetModeleServeurDonnees&& ANet, void* AStockage) {
  NetLuEnArticle(std::move(ANet), *::new (AStockage) TypeModeleServeurDonnees());
  return true;
}

IPtr<IResultat> TNetModeleServeurDonnees::ArticleEnNet(const TypeModeleServeurDonnees& AArticle,
                                                       TypeNetModeleServeurDonnees& ANet, uint32_t) {
  ANet.Ident = AArticle.Ident;
  ANet.NomModeleServeurDonnees = AArticle.Nom;
  return nullptr;
}

IPtr<IResultat> TNetModeleAffectationUtilisateur::NetEnArticle(const TypeNetModeleAffectationUtilisateur& ANet,
                                                               TypeModeleAffectationUtilisateur& AArticle) {
  IPtr<IResultat> erreur;
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroModeleServeurDonnees =
      NumeroReference(TableBase<TXiModeleServeurDonnees>(), ANet.IdentModeleServeurDonnees, false, erreur);
  AArticle.NumeroGroupeUtilisateurs =
      NumeroReference(TableBase<TXiGroupeUtilisateurs>(), ANet.IdentGroupeUtilisateurs, false, erreur);
  AArticle.NumeroUtilisateur = NumeroReference(TableBase<TXiUtilisateur>(), ANet.IdentUtilisateur, false, erreur);
  AArticle.Synchronise = ANet.Synchronise;
  return erreur;
}

IPtr<IResultat> TNetModeleAffectationUtilisateur::ArticleEnNet(const TypeModeleAffectationUtilisateur& AArticle,
                                                               TypeNetModeleAffectationUtilisateur& ANet, uint32_t) {
  IPtr<IResultat> erreur;
  ANet.Ident = AArticle.Ident;
  ANet.IdentModeleServeurDonnees =
      IdentReference(TableBase<TXiModeleServeurDonnees>(), AArticle.NumeroModeleServeurDonnees, false, erreur);
  ANet.IdentGroupeUtilisateurs =
      IdentReference(TableBase<TXiGroupeUtilisateurs>(), AArticle.NumeroGroupeUtilisateurs, false, erreur);
  ANet.IdentUtilisateur = IdentReference(TableBase<TXiUtilisateur>(), AArticle.NumeroUtilisateur, false, erreur);
  ANet.Synchronise = AArticle.Synchronise;
  return erreur;
}

// ---- Places

template <class TNetLu>
IPtr<IResultat> TNetPaysBU::NetLuEnArticle(TNetLu&& ANet, TypePaysBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Code = std::forward<TNetLu>(ANet).Code;
  AArticle.Nom = std::forward<TNetLu>(ANet).Nom;
  AArticle.Nationalite = std::forward<TNetLu>(ANet).Nationalite;
  return nullptr;
}

IPtr<IResultat> TNetPaysBU::NetEnArticle(const TypeNetPaysBU& ANet, TypePaysBU& AArticle) {
  return NetLuEnArticle(ANet, AArticle);
}

bool TNetPaysBU::NetLuEnNouvelArticle(TypeNetPaysBU&& ANet, void* AStockage) {
  NetLuEnArticle(std::move(ANet), *::new (AStockage) TypePaysBU());
  return true;
}

IPtr<IResultat> TNetPaysBU::ArticleEnNet(const TypePaysBU& AArticle, TypeNetPaysBU& ANet, uint32_t) {
  ANet.Ident = AArticle.Ident;
  ANet.Code = AArticle.Code;
  ANet.Nom = AArticle.Nom;
  ANet.Nationalite = AArticle.Nationalite;
  return nullptr;
}

// ---- The bodies of a base

namespace {

template <class TCorps, class TTable>
void AjouterCorpsTableReferenceBU(std::vector<TObjetPossede<TNetXi>>& ACorps, IInterface* ANetBase,
                                  TBaseXiUTI* ABase, const IPtr<ISignalModificationBase>& ASignal,
                                  const TypeInfosArticle& AInfos, const char16_t* ANom,
                                  std::vector<uint32_t> AVersion, int32_t ATailleMoyenne) {
  ACorps.emplace_back(CreerPossede<TCorps>(ANetBase, ABase, ABase->GetTable<TTable>(), String(ANom), ASignal,
                                           std::move(AVersion), ATailleMoyenne, false, AInfos));
}

}  // namespace

std::vector<TObjetPossede<TNetXi>> CreerCorpsTablesReferenceBU(IInterface* ANetBase, TBaseXiUTI* ABase,
                                                               IPtr<ISignalModificationBase> ASignal,
                                                               const TypeInfosArticle& AInfos) {
  std::vector<TObjetPossede<TNetXi>> corps;
  const std::vector<uint32_t> v6{6, 0, 0, 0};
  AjouterCorpsTableReferenceBU<TNetFamilleBU, TXiFamilleBU>(corps, ANetBase, ABase, ASignal, AInfos, u"FAMILLEBU",
                                                            v6, 29);
  AjouterCorpsTableReferenceBU<TNetGroupeUtilisateurs, TXiGroupeUtilisateurs>(
      corps, ANetBase, ABase, ASignal, AInfos, u"GroupeUtilisateurs", {}, 50);
  AjouterCorpsTableReferenceBU<TNetModeleServeurDonnees, TXiModeleServeurDonnees>(
      corps, ANetBase, ABase, ASignal, AInfos, u"ModeleServeurDonnees", {4}, 50);
  AjouterCorpsTableReferenceBU<TNetPaysBU, TXiPaysBU>(corps, ANetBase, ABase, ASignal, AInfos, u"PAYSBU", v6, 37);
  AjouterCorpsTableReferenceBU<TNetRegionBU, TXiRegionBU>(corps, ANetBase, ABase, ASignal, AInfos, u"REGIONBU", v6,
                                                          15);
  AjouterCorpsTableReferenceBU<TNetSousFamilleBU, TXiSousFamilleBU>(corps, ANetBase, ABase, ASignal, AInfos,
                                                                    u"SOUSFAMILLEBU", v6, 33);
  AjouterCorpsTableReferenceBU<TNetVilleBU, TXiVilleBU>(corps, ANetBase, ABase, ASignal, AInfos, u"VILLEBU", v6, 31);
  AjouterCorpsTableReferenceBU<TNetModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur>(
      corps, ANetBase, ABase, ASignal, AInfos, u"ModeleAffectationUtilisateur", {4}, 16);
  AjouterCorpsTableReferenceBU<TNetRelationFamilleBU, TXiRelationFamilleBU>(corps, ANetBase, ABase, ASignal, AInfos,
                                                                            u"RELATIONFAMILLEBU", v6, 17);
  return corps;
}

}  // namespace ql
