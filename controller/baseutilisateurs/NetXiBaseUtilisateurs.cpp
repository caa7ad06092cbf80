/*
 * Converts the references between the user base's tables to and from their stored form, keeps
 * stored arrays in counted blocks, and builds the bodies of the reference tables. LireReference
 * and EcrireReference work alike: TableReference finds the destination table, then NumeroReference
 * or IdentReference translates the value through it. A failed translation does not throw; it adds
 * to the caller's AErreur and yields 0, so one pass can gather several errors. Check words do
 * throw, because a shifted stream cannot be read further. They compare the stored count with the
 * table's, so the table must hold its articles before they are read.
 */
#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"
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

// What opens the check words.
constexpr int32_t kMotControleBaseUtilisateurs = 0x01020304;

// The allocator of the blocks of the stored arrays of T.
template <class T>
TSerialisateurParametreTableauDynamique& SerialisateurTableauEnregistrementNet() {
  // Built on first use and shared by every array of the same T, so the allocation of a block and
  // the drop of its last reference go through one element description.
  static const IPtr<TSerialisateurParametreTableauDynamique> serialisateur = [] {
    IPtr<TSerialisateurParametreTableauDynamique> tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
    tableau->DefinirSerialisateurElements(CreerSerialisateurParametre(TypeInfo<T>()));
    return tableau;
  }();
  return *serialisateur;
}

template <class T>
TTypeInfo InfoTableauEnregistrementNet(const char* ANom) {
  TTypeInfo i;
  i.Kind = TTypeKind::tkDynArray;
  i.Name = ANom;
  i.ElementType = TypeInfo<T>();
  return i;
}

}  // namespace

// The description is static because its address is returned and has to stay valid after the call.
const TTypeInfo* QlTypeInfo(const TOctetsEnregistrementNet*) {
  static const TTypeInfo info = InfoTableauEnregistrementNet<uint8_t>("TBytes");
  return &info;
}

const TTypeInfo* QlTypeInfo(const TTextesEnregistrementNet*) {
  static const TTypeInfo info = InfoTableauEnregistrementNet<String>("TArray<String>");
  return &info;
}

template <class T>
TTableauEnregistrementNet<T>::TTableauEnregistrementNet(const TTableauEnregistrementNet& AAutre) : FBloc(AAutre.FBloc) {
  // Copying shares the block instead of duplicating its elements: a block counted once is counted
  // twice afterwards.
  if (FBloc != nullptr) SerialisateurTableauEnregistrementNet<T>().ChangerCompteur(FBloc, +1, false);
}

template <class T>
TTableauEnregistrementNet<T>& TTableauEnregistrementNet<T>::operator=(const TTableauEnregistrementNet& AAutre) {
  // Counted before the former block is dropped: right when both share it.
  SerialisateurTableauEnregistrementNet<T>().ChangerCompteur(AAutre.FBloc, +1, false);
  // The field takes the new address before the former block loses its reference. Assigning an
  // array to itself takes a count of 1 to 2 and back to 1, so the block is not freed in between.
  SerialisateurTableauEnregistrementNet<T>().ChangerCompteur(std::exchange(FBloc, AAutre.FBloc), -1, false);
  return *this;
}

template <class T>
TTableauEnregistrementNet<T>& TTableauEnregistrementNet<T>::operator=(TTableauEnregistrementNet&& AAutre) noexcept {
  if (this != &AAutre) {
    // The source's reference changes hands, so its count does not move; the source is left nil and
    // the one decrement is for the block this array held before.
    SerialisateurTableauEnregistrementNet<T>().ChangerCompteur(
        std::exchange(FBloc, std::exchange(AAutre.FBloc, nullptr)), -1, false);
  }
  return *this;
}

template <class T>
TTableauEnregistrementNet<T>::~TTableauEnregistrementNet() {
  // A moved-from array is nil here and has no reference to drop.
  if (FBloc != nullptr) SerialisateurTableauEnregistrementNet<T>().ChangerCompteur(FBloc, -1, false);
}

template <class T>
std::span<const T> TTableauEnregistrementNet<T>::Elements() const {
  // The field holds only an address, so the length is asked of the block. The span owns nothing:
  // it is valid only while a reference keeps that block alive, and a Definir on this array may end
  // that.
  return {static_cast<const T*>(FBloc), static_cast<size_t>(NombreElementsTableauDynamique(FBloc))};
}

// Fills a new block rather than changing the old one, so other arrays sharing the old block keep
// their contents. The old block is dropped last, which lets AValeur be a view of this array's own
// elements.
template <class T>
void TTableauEnregistrementNet<T>::Definir(std::span<const T> AValeur) {
  // Nothing held and nothing to hold: the field stays nil, as an empty
  // array's block is.
  if (AValeur.empty() && FBloc == nullptr) return;
  TSerialisateurParametreTableauDynamique& serialisateur = SerialisateurTableauEnregistrementNet<T>();
  void* bloc = nullptr;
  if constexpr (std::is_same_v<T, uint8_t>) {
    // Every byte is written next: the block is not cleared first.
    bloc = serialisateur.AllouerTableauAEcraser(static_cast<int64_t>(AValeur.size()));
    // The test keeps nil pointers away from memcpy, which does not allow them even for a size of
    // 0.
    if (!AValeur.empty()) std::memcpy(bloc, AValeur.data(), AValeur.size());
  } else {
    bloc = serialisateur.AllouerTableau(static_cast<int64_t>(AValeur.size()));
    // The block's elements are constructed empty: assigned one by one.
    T* elements = static_cast<T*>(bloc);
    for (size_t i = 0; i < AValeur.size(); ++i) elements[i] = AValeur[i];
  }
  // The new block's first reference becomes this field's, hence no increment; only the former
  // block is counted down.
  serialisateur.ChangerCompteur(std::exchange(FBloc, bloc), -1, false);
}

// The member bodies are defined in this unit alone, so other units link to these two
// instantiations. A further element type needs its own line here.
template class TTableauEnregistrementNet<uint8_t>;
template class TTableauEnregistrementNet<String>;

uint32_t TNetXiBaseUtilisateurs::NumeroReference(const TXiClientServeur_* ATable, uint32_t AIdent, bool AOptionnelle,
                                                 IPtr<IResultat>& AErreur) const {
  // Only an optional 0 passes silently. With an Ident of 12 that the table does not know, the
  // error reads "Article inexistant <class> - IDENT = 12", even for an optional reference, and the
  // result is 0.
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
  // Number 0 is kept from GetIdent, and an article whose Ident is 0 counts as not found.
  const uint32_t ident = ATable != nullptr && ANumero != 0 ? ATable->GetIdent(ANumero) : 0;
  if (ident != 0) return ident;
  AjouterErreurFormateeResultat(
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ReferenceNumero, TexteTableReferencee(ATable), ANumero)), AErreur,
      NetXiBaseUtilisateurs_RS_ErreurSerialisation, NomClasseTableCorps(GetTable()));
  return 0;
}

void TNetXiBaseUtilisateurs::AjouterErreurGenre(IPtr<IResultat>& AErreur, bool AEcriture) const {
  IPtr<TErreur> erreur =
      Creer<TErreur>(Format(NetXiBaseUtilisateurs_RS_ArticleInexistantPourGenre, String(u"FamilleBU")));
  if (AEcriture) {
    AjouterErreurFormateeResultat(erreur, AErreur, NetXiBaseUtilisateurs_RS_ErreurSerialisation,
                                  NomClasseTableCorps(GetTable()));
  } else {
    // The reading heading takes two texts, the item's name and then the table's class, where the
    // writing one takes the class alone.
    AjouterErreurFormateeResultat(erreur, AErreur, NetXiBaseUtilisateurs_RS_ErreurDeserialisationGenre,
                                  TCustomNetDonnee::GetNom(), NomClasseTableCorps(GetTable()));
  }
}

bool TNetXiBaseUtilisateurs::TableReference(const TReferencement* AReferencement, const void* AArticle,
                                            const TXiClientServeur_*& ATable, IPtr<IResultat>& AErreur,
                                            bool AEcriture) const {
  // Three outcomes: a table found gives true; no reference declared gives true with a nil table,
  // which the caller's lookup then reports as "Table inexistante"; a declared reference without a
  // table gives false with its error already added, so the caller skips the lookup and adds no
  // second one.
  ATable = AReferencement != nullptr ? AReferencement->GetTableDest(AArticle) : nullptr;
  if (ATable != nullptr || AReferencement == nullptr) return true;
  AjouterErreurGenre(AErreur, AEcriture);
  return false;
}

void TNetXiBaseUtilisateurs::LireReference(const TReferencement* AReferencement, const void* AArticle,
                                           uint32_t AIdent, uint32_t& ANumero, IPtr<IResultat>& AErreur) const {
  const TXiClientServeur_* table = nullptr;
  // The destination may depend on the record itself, so the field that selects it, such as the
  // element's kind, must be filled in AArticle before this call. An undeclared reference counts as
  // mandatory, so even an Ident of 0 is an error there.
  ANumero = TableReference(AReferencement, AArticle, table, AErreur, false)
                ? NumeroReference(table, AIdent, AReferencement != nullptr && AReferencement->GetNullAutorise(),
                                  AErreur)
                : 0;
}

void TNetXiBaseUtilisateurs::EcrireReference(const TReferencement* AReferencement, const void* AArticle,
                                             uint32_t ANumero, uint32_t& AIdent, IPtr<IResultat>& AErreur) const {
  const TXiClientServeur_* table = nullptr;
  // After a failure the 0 is what gets stored: an optional reference reads it back as no
  // reference, a mandatory one reports an error again.
  AIdent = TableReference(AReferencement, AArticle, table, AErreur, true)
               ? IdentReference(table, ANumero, AReferencement != nullptr && AReferencement->GetNullAutorise(),
                                AErreur)
               : 0;
}

void TNetXiBaseUtilisateurs::EcrireMotsControle(IFormatter& AFormateur) {
  AFormateur.EcrireInteger(kMotControleBaseUtilisateurs);
  // The count is the table's at this moment; a table of 3 articles writes 0x01020304, then 3. The
  // records that follow must match it.
  AFormateur.EcrireInteger(GetNbArticles());
}

int32_t TNetXiBaseUtilisateurs::LireMotsControle(IFormatter& AFormateur) {
  // The marker is checked before the count is read, so a shifted stream is reported as such and
  // not as a wrong count.
  if (AFormateur.LireInteger() != kMotControleBaseUtilisateurs)
    throw Exception(ChargerChaineRessource(NetXiBaseUtilisateurs_RS_Decalage));
  const int32_t nombre = AFormateur.LireInteger();
  // A stored 3 against a table holding 2 articles stops the reading here, before any record is
  // attached to the wrong article.
  if (nombre != GetNbArticles())
    throw Exception(ChargerChaineRessource(NetXiBaseUtilisateurs_RS_DecalageNombreArticles));
  return nombre;
}

// ---- The bodies of a base

namespace {

template <class TCorps, class TTable>
void AjouterCorpsTableReferenceBU(std::vector<TObjetPossede<TNetXi>>& ACorps, IInterface* ANetBase,
                                  TBaseXiUTI* ABase, const IPtr<ISignalModificationBase>& ASignal,
                                  const TypeInfosArticle& AInfos, const char16_t* ANom,
                                  std::vector<uint32_t> AVersion, int32_t ATailleMoyenne) {
  // ABase is dereferenced to find the table, so it must not be nil, whereas ANetBase is merely
  // passed on.
  ACorps.emplace_back(CreerPossede<TCorps>(ANetBase, ABase, ABase->GetTable<TTable>(), String(ANom), ASignal,
                                           std::move(AVersion), ATailleMoyenne, false, AInfos));
}

}  // namespace

// Callers can pick a body by position, from 0 for the families to 8 for the family relations, so
// inserting or moving an entry shifts the others.
std::vector<TObjetPossede<TNetXi>> CreerCorpsTablesReferenceBU(IInterface* ANetBase, TBaseXiUTI* ABase,
                                                               IPtr<ISignalModificationBase> ASignal,
                                                               const TypeInfosArticle& AInfos) {
  std::vector<TObjetPossede<TNetXi>> corps;
  // The first version shared by the six tables whose stored names end in BU; the two model tables
  // give 4 and the groups give none.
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
  // Last, after the families and sub-families it refers to: read in this order, their articles are
  // present when its Idents are looked up.
  AjouterCorpsTableReferenceBU<TNetRelationFamilleBU, TXiRelationFamilleBU>(corps, ANetBase, ABase, ASignal, AInfos,
                                                                            u"RELATIONFAMILLEBU", v6, 17);
  return corps;
}

}  // namespace ql
