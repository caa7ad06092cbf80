#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"

#include <cstring>
#include <utility>

#include "data/tables/XiCS.h"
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

TOctetsEnregistrementNet::TOctetsEnregistrementNet(const TOctetsEnregistrementNet& AAutre) : FBloc(AAutre.FBloc) {
  SerialisateurOctetsEnregistrementNet().ChangerCompteur(FBloc, +1, false);
}

TOctetsEnregistrementNet& TOctetsEnregistrementNet::operator=(const TOctetsEnregistrementNet& AAutre) {
  // Counted before the former block is dropped: right when both share it.
  SerialisateurOctetsEnregistrementNet().ChangerCompteur(AAutre.FBloc, +1, false);
  SerialisateurOctetsEnregistrementNet().ChangerCompteur(std::exchange(FBloc, AAutre.FBloc), -1, false);
  return *this;
}

TOctetsEnregistrementNet& TOctetsEnregistrementNet::operator=(TOctetsEnregistrementNet&& AAutre) noexcept {
  if (this != &AAutre) {
    SerialisateurOctetsEnregistrementNet().ChangerCompteur(std::exchange(FBloc, std::exchange(AAutre.FBloc, nullptr)),
                                                           -1, false);
  }
  return *this;
}

TOctetsEnregistrementNet::~TOctetsEnregistrementNet() {
  if (FBloc != nullptr) SerialisateurOctetsEnregistrementNet().ChangerCompteur(FBloc, -1, false);
}

std::vector<uint8_t> OctetsDepuisEnregistrementNet(const TOctetsEnregistrementNet& AOctets) {
  const auto* debut = static_cast<const uint8_t*>(AOctets.Bloc());
  return std::vector<uint8_t>(debut, debut + NombreElementsTableauDynamique(AOctets.Bloc()));
}

void OctetsVersEnregistrementNet(const std::vector<uint8_t>& AValeur, TOctetsEnregistrementNet& AOctets) {
  TSerialisateurParametreTableauDynamique& serialisateur = SerialisateurOctetsEnregistrementNet();
  void* bloc = serialisateur.AllouerTableau(static_cast<int64_t>(AValeur.size()));
  if (!AValeur.empty()) std::memcpy(bloc, AValeur.data(), AValeur.size());
  serialisateur.ChangerCompteur(std::exchange(AOctets.FBloc, bloc), -1, false);
}

uint32_t TNetXiBaseUtilisateurs::NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                                                 IPtr<IResultat>& AErreur) const {
  if (AIdent == 0 && AOptionnelle) return 0;
  const uint32_t numero = ATable != nullptr ? ATable->ChercherNumeroParIdent(AIdent) : 0;
  if (numero != 0) return numero;
  AjouterErreurFormateeResultat(
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ReferenceIdent, TexteTableReferencee(ATable), AIdent)), AErreur,
      NetXiBaseUtilisateurs_RS_ErreurDeserialisation, NomClasseTableCorps(GetTable()));
  return 0;
}

uint32_t TNetXiBaseUtilisateurs::IdentReference(const TXiClientServeur_* ATable, uint32_t ANumero, bool AOptionnelle,
                                                IPtr<IResultat>& AErreur) const {
  if (ANumero == 0 && AOptionnelle) return 0;
  const uint32_t ident = ATable != nullptr && ANumero != 0 ? ATable->GetIdent(ANumero) : 0;
  if (ident != 0) return ident;
  AjouterErreurFormateeResultat(
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ReferenceNumero, TexteTableReferencee(ATable), ANumero)), AErreur,
      NetXiBaseUtilisateurs_RS_ErreurSerialisation, NomClasseTableCorps(GetTable()));
  return 0;
}

void TNetXiBaseUtilisateurs::AjouterErreurGenre(IPtr<IResultat>& AErreur) const {
  AjouterErreurFormateeResultat(Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ArticleInexistantPourGenre,
                                                      String(u"FamilleBU"))),
                                AErreur, NetXiBaseUtilisateurs_RS_ErreurDeserialisationGenre, TCustomNetDonnee::GetNom(),
                                NomClasseTableCorps(GetTable()));
}

bool TNetXiBaseUtilisateurs::TableReference(const TReferencement* AReferencement, const void* AArticle,
                                            const TXiClientServeur_*& ATable, IPtr<IResultat>& AErreur) const {
  ATable = AReferencement != nullptr ? AReferencement->GetTableDest(AArticle) : nullptr;
  if (ATable != nullptr || AReferencement == nullptr) return true;
  AjouterErreurGenre(AErreur);
  return false;
}

void TNetXiBaseUtilisateurs::LireReference(const TReferencement* AReferencement, const void* AArticle,
                                           uint32_t AIdent, uint32_t& ANumero, IPtr<IResultat>& AErreur) const {
  const TXiClientServeur_* table = nullptr;
  if (TableReference(AReferencement, AArticle, table, AErreur))
    ANumero = NumeroReference(table, AIdent, AReferencement != nullptr && AReferencement->GetNullAutorise(), AErreur);
}

void TNetXiBaseUtilisateurs::EcrireReference(const TReferencement* AReferencement, const void* AArticle,
                                             uint32_t ANumero, uint32_t& AIdent, IPtr<IResultat>& AErreur) const {
  const TXiClientServeur_* table = nullptr;
  if (TableReference(AReferencement, AArticle, table, AErreur))
    AIdent = IdentReference(table, ANumero, AReferencement != nullptr && AReferencement->GetNullAutorise(), AErreur);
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
